#include "vXml.h"

#include "AsciiText.h"
#include "TextFile.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Files above this size are refused unread.
constexpr size_t MaxFileBytes = 104857600;

// Separators inside a tag head: a carriage return is none, so it stays in a name before a line feed.
bool IsHeadSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Attribute names and values are short: a plain loop beats a library search call here.
size_t FindInHead(std::string_view head, char c, size_t i) {
    while (i < head.size() && head[i] != c)
        ++i;
    return i;
}

size_t SkipHeadSeparators(std::string_view head, size_t i) {
    while (i < head.size() && IsHeadSeparator(head[i]))
        ++i;
    return i;
}

// What a lookup of a missing element's value returns: an element absent from a file read from disk must not
// bring the program down.
std::string& MissingValue() {
    thread_local std::string missing;
    missing.clear();
    return missing;
}

// The index of the first a or b in text[i, n), or n. Whole files go through here, so it looks at 16 bytes a step.
size_t FindEither(const char* text, size_t n, size_t i, char a, char b) {
#ifdef __SSE2__
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    for (; i + 16 <= n; i += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, wantA), _mm_cmpeq_epi8(chunk, wantB)));
        if (mask)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < n; ++i)
        if (text[i] == a || text[i] == b)
            return i;
    return n;
}

} // namespace

// ---- vXMLProperty ----

size_t vXMLProperty::End(size_t piece) const {
    size_t end;
    std::memcpy(&end, data.data() + TextSize() + piece * sizeof(size_t), sizeof end);
    return end;
}

std::string_view vXMLProperty::Piece(size_t piece) const {
    size_t start = piece == 0 ? 0 : End(piece - 1);
    return std::string_view(data).substr(start, End(piece) - start);
}

void vXMLProperty::Add(std::string_view name, std::string_view value) {
    size_t textSize = TextSize();
    data.insert(textSize, name);
    data.insert(textSize + name.size(), value);
    size_t ends[2] = {textSize + name.size(), textSize + name.size() + value.size()};
    data.append(reinterpret_cast<const char*>(ends), sizeof ends);
    ++count;
}

void vXMLProperty::Assign(const std::vector<std::string_view>& pieces) {
    size_t textSize = 0;
    for (std::string_view piece : pieces)
        textSize += piece.size();
    data.clear();
    data.reserve(textSize + pieces.size() * sizeof(size_t));
    for (std::string_view piece : pieces)
        data.append(piece);
    size_t end = 0;
    for (std::string_view piece : pieces) {
        end += piece.size();
        data.append(reinterpret_cast<const char*>(&end), sizeof end);
    }
    count = static_cast<int>(pieces.size() / 2);
}

// ---- vXMLNode ----

int vXMLNode::GetChildCount() const {
    int count = 0;
    for (const vXMLNode* n = child; n; n = n->sibling)
        ++count;
    return count;
}

vXMLNode* vXMLNode::GetChild(int index) const {
    if (index < 0)
        return nullptr;
    vXMLNode* n = child;
    for (; n && index > 0; --index)
        n = n->sibling;
    return n;
}

vXMLNode* vXMLNode::FindSibling(std::string_view wanted) {
    for (vXMLNode* n = this; n; n = n->sibling)
        if (n->name == wanted)
            return n;
    return nullptr;
}

vXMLNode* vXMLNode::FindChild(std::string_view wanted) {
    return child ? child->FindSibling(wanted) : nullptr;
}

vXMLNode* vXMLNode::FindPath(std::string_view path) {
    if (path.empty())
        return nullptr;
    size_t pos = path[0] == '/' ? 1 : 0;
    std::string segment;
    int more = NextPathSegment(path, pos, segment);
    vXMLNode* found = FindSibling(segment);
    while (found && more) {
        more = NextPathSegment(path, pos, segment);
        found = found->FindChild(segment);
    }
    return found;
}

std::string& vXMLNode::GetValueByPath(std::string_view path) {
    if (vXMLNode* found = FindPath(path))
        return found->value;
    return MissingValue();
}

bool vXMLNode::FindProperty(std::string_view wanted, std::string& out) const {
    for (int i = 0; i < attributes.Count(); ++i) {
        if (attributes.Name(i) == wanted) {
            std::string decoded(attributes.Value(i));
            XmlDecode(decoded);
            out = std::move(decoded);
            return true;
        }
    }
    return false;
}

std::string& vXMLNode::GetName() {
    if (!nameDecoded) {
        XmlDecode(name);
        nameDecoded = true;
    }
    return name;
}

std::string& vXMLNode::GetValue() {
    if (!valueDecoded) {
        XmlDecode(value);
        valueDecoded = true;
    }
    return value;
}

void vXMLNode::SetName(std::string_view text) {
    name.assign(text);
    nameDecoded = false;
}

void vXMLNode::SetValue(std::string_view text) {
    value.assign(text);
    valueDecoded = false;
}

// ---- vXMLParser: scanner ----

long vXMLParser::FindChar(char c) const {
    const char* begin = text.data();
    size_t n = text.size();
    size_t i = position;
    while (i < n) {
        i = FindEither(begin, n, i, c, '^');
        if (i >= n)
            break;
        // The delimiter is tested before the escape, so searching for '^' finds a '^'.
        if (begin[i] == c)
            return static_cast<long>(i);
        i += 2;
    }
    return -1;
}

bool vXMLParser::SkipTo(char c) {
    long found = FindChar(c);
    if (found < 0)
        return false;
    position = static_cast<size_t>(found);
    return true;
}

bool vXMLParser::ReadTo(char c, std::string_view& out) {
    long found = FindChar(c);
    if (found < 0)
        return false;
    out = text.substr(position, static_cast<size_t>(found) - position);
    position = static_cast<size_t>(found);
    return true;
}

char vXMLParser::NextChar() {
    if (position >= text.size())
        return '\0';
    char c = text[position++];
    if (c == '^')
        c = position < text.size() ? text[position++] : '\0';
    return c;
}

void vXMLParser::Trim(std::string_view& s) {
    s = TrimView(s);
}

// ---- vXMLParser: parse ----

vXMLParser::~vXMLParser() {
    Clear();
}

void vXMLParser::Clear() {
    FreeNodeTree(rootNode);
    rootNode = nullptr;
    text = {};
    position = 0;
    line = 0;
    column = 0;
    errorCode = 0;
}

bool vXMLParser::ParseFile(const std::string& path) {
    Clear();
    std::string bytes;
    if (ReadFileBytes(path, bytes, MaxFileBytes) != TFileReadResult::Ok || bytes.empty())
        return false;
    return ParseText(bytes);
}

bool vXMLParser::ParseText(std::string_view source) {
    Clear();
    size_t nul = source.find('\0');
    text = nul == std::string_view::npos ? source : source.substr(0, nul);
    rootNode = new vXMLNode;
    bool ok = ParseElement(rootNode);
    text = {};
    return ok;
}

bool vXMLParser::Fail(int code) {
    errorCode = code;
    size_t at = std::min(position, text.size());
    std::string_view before = text.substr(0, at);
    line = static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    size_t lineStart = before.rfind('\n');
    column = static_cast<int>(lineStart == std::string_view::npos ? at : at - lineStart - 1);
    if (errorHandler)
        errorHandler->OnError(this, code);
    return false;
}

// Reads "name>" after a consumed "</" and compares the trimmed name with the element's; position ends on '>'.
bool vXMLParser::ReadClosingName(const vXMLNode* node) {
    std::string_view closing;
    if (!ReadTo('>', closing))
        return Fail(XML_ERR_TAG);
    Trim(closing);
    if (closing != node->name)
        return Fail(XML_ERR_CLOSING_NAME);
    return true;
}

// Fills node and the siblings that follow it, and all their descendants. Nesting is kept on an explicit stack
// of open elements rather than on the call stack, so hostile depth cannot overflow it. A node is made only
// when an element starts, so no empty placeholder sibling is left to prune; the one placeholder the tree keeps
// is the empty first child of an element whose content held only skipped markup.
bool vXMLParser::ParseElement(vXMLNode* node) {
    std::vector<vXMLNode*> open;
    vXMLNode** slot = nullptr; // where the next element hangs when node is null
    auto finished = [&](vXMLNode* done) {
        slot = &done->sibling;
        node = nullptr;
    };
    for (;;) {
        if (!SkipTo('<')) {
            if (!open.empty())
                return Fail(XML_ERR_UNCLOSED);
            return true;
        }
        char k = position + 1 < text.size() ? text[position + 1] : '\0';
        if (k == '?' || k == '-') {
            if (!SkipTo('>'))
                return Fail(XML_ERR_SKIPPED_MARKUP);
            continue;
        }
        if (k == '/') {
            // The closing tag of the innermost open element, or a stray one at the top level, which ends it all.
            if (open.empty())
                return true;
            vXMLNode* parent = open.back();
            open.pop_back();
            if (!parent->child)
                parent->child = new vXMLNode;
            NextChar();
            NextChar();
            if (!ReadClosingName(parent))
                return false;
            finished(parent);
            continue;
        }

        NextChar();
        std::string_view head;
        if (!ReadTo('>', head))
            return Fail(XML_ERR_TAG);
        Trim(head);
        bool empty = !head.empty() && head.back() == '/';
        if (empty) {
            head.remove_suffix(1);
            Trim(head);
        }
        if (head.empty())
            return Fail(XML_ERR_TAG);
        if (!node)
            node = *slot = new vXMLNode;
        if (!ParseTagHead(node, head))
            return false;
        if (empty) {
            // The '>' stays unconsumed; the next search for '<' passes it.
            node->value.clear();
            finished(node);
            continue;
        }

        NextChar();
        std::string_view content;
        if (!ReadTo('<', content))
            return Fail(XML_ERR_CONTENT);
        Trim(content);
        node->value.assign(content);
        // Only the text before the first markup inside the element is kept.
        if (position + 1 < text.size() && text[position + 1] == '/') {
            NextChar();
            NextChar();
            if (!ReadClosingName(node))
                return false;
            NextChar();
            finished(node);
            continue;
        }
        open.push_back(node);
        slot = &node->child;
        node = nullptr;
    }
}

bool vXMLParser::ParseTagHead(vXMLNode* node, std::string_view head) {
    size_t i = 1;
    while (i < head.size() && !IsHeadSeparator(head[i]))
        ++i;
    node->name.assign(head.substr(0, i));
    if (i == head.size())
        return true;
    i = SkipHeadSeparators(head, i);
    // Collected first, so that the node's list is allocated once at its final size.
    attributeScratch.clear();
    while (i < head.size()) {
        size_t equals = FindInHead(head, '=', i + 1);
        if (equals == head.size())
            return Fail(XML_ERR_ATTR_NO_EQUALS);
        std::string_view attrName = head.substr(i, equals - i);
        Trim(attrName);
        size_t v = SkipHeadSeparators(head, equals + 1);
        if (v == head.size())
            return Fail(XML_ERR_ATTR_NO_VALUE);
        std::string_view attrValue;
        if (head[v] == '"') {
            size_t quote = FindInHead(head, '"', v + 1);
            if (quote == head.size())
                return Fail(XML_ERR_ATTR_QUOTE);
            attrValue = head.substr(v + 1, quote - v - 1);
            i = quote + 1;
        } else {
            size_t end = v;
            while (end < head.size() && head[end] != ' ' && head[end] != '\t')
                ++end;
            attrValue = head.substr(v, end - v);
            i = end;
        }
        attributeScratch.push_back(attrName);
        attributeScratch.push_back(attrValue);
        i = SkipHeadSeparators(head, i);
    }
    node->attributes.Assign(attributeScratch);
    return true;
}

// ---- vXML ----

vXMLNode* vXML::FindPath(std::string_view path) const {
    vXMLNode* root = parser.RootNode();
    return root ? root->FindPath(path) : nullptr;
}

std::string& vXML::GetValue(std::string_view path) {
    if (vXMLNode* root = parser.RootNode())
        return root->GetValueByPath(path);
    return MissingValue();
}

// ---- Free functions ----

void CollectNodes(vXMLNode* node, std::vector<vXMLNode*>& out) {
    // Post-order (child's set, sibling's set, node) is the reverse of the pre-order node, sibling's set,
    // child's set; walking that with an explicit stack keeps long chains and deep nesting off the call stack.
    size_t first = out.size();
    std::vector<vXMLNode*> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty()) {
        vXMLNode* n = pending.back();
        pending.pop_back();
        out.push_back(n);
        if (n->child)
            pending.push_back(n->child);
        if (n->sibling)
            pending.push_back(n->sibling);
    }
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

void FreeNodeTree(vXMLNode* node) {
    if (!node)
        return;
    std::vector<vXMLNode*> nodes;
    nodes.reserve(100);
    CollectNodes(node, nodes);
    for (vXMLNode* n : nodes)
        delete n;
}

void PruneEmptyNodes(vXMLNode* node) {
    std::vector<vXMLNode*> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty()) {
        vXMLNode* n = pending.back();
        pending.pop_back();
        while (n->sibling && n->sibling->StoredName().empty()) {
            vXMLNode* placeholder = n->sibling;
            n->sibling = placeholder->sibling;
            placeholder->sibling = nullptr;
            FreeNodeTree(placeholder);
        }
        if (n->sibling)
            pending.push_back(n->sibling);
        if (n->child)
            pending.push_back(n->child);
    }
}

void WriteNodeTree(const vXMLNode* node, std::string& out, int depth) {
    struct TOpen {
        const vXMLNode* node;
        int depth;
    };
    auto indent = [&out](int d) { out.append(static_cast<size_t>(std::max(d, 0)) * 4, ' '); };
    auto writeEnd = [&out](const vXMLNode* n) {
        out += "</";
        out += n->StoredName();
        out += ">\n";
    };
    // Elements whose children are being written; kept off the call stack for long chains and deep nesting.
    std::vector<TOpen> open;
    while (node) {
        indent(depth);
        out += '<';
        out += node->StoredName();
        const vXMLProperty& attrs = node->Attributes();
        for (int i = 0; i < attrs.Count(); ++i) {
            out += ' ';
            out += attrs.Name(i);
            out += "=\"";
            out += attrs.Value(i);
            out += '"';
        }
        out += '>';
        out += node->StoredValue();
        if (node->child) {
            out += '\n';
            open.push_back({node, depth});
            node = node->child;
            ++depth;
            continue;
        }
        writeEnd(node);
        while (!node->sibling && !open.empty()) {
            node = open.back().node;
            depth = open.back().depth;
            open.pop_back();
            indent(depth);
            writeEnd(node);
        }
        node = node->sibling;
    }
}

void XmlDecode(std::string& s) {
    size_t amp = s.find('&');
    if (amp == std::string::npos)
        return;
    struct TEntity {
        std::string_view code;
        char c;
    };
    static constexpr TEntity entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    size_t out = amp;
    size_t in = amp;
    while (in < s.size()) {
        if (s[in] == '&') {
            std::string_view rest(s.data() + in, s.size() - in);
            bool replaced = false;
            for (const TEntity& e : entities) {
                if (rest.substr(0, e.code.size()) == e.code) {
                    s[out++] = e.c;
                    in += e.code.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        s[out++] = s[in++];
    }
    s.resize(out);
}

void XmlEncode(std::string& s) {
    if (s.find_first_of("&<>\"") == std::string::npos)
        return;
    std::string encoded;
    encoded.reserve(s.size() + s.size() / 4);
    for (char c : s) {
        switch (c) {
        case '&':
            encoded += "&amp;";
            break;
        case '<':
            encoded += "&lt;";
            break;
        case '>':
            encoded += "&gt;";
            break;
        case '"':
            encoded += "&quot;";
            break;
        default:
            encoded += c;
        }
    }
    s = std::move(encoded);
}

int NextPathSegment(std::string_view path, size_t& pos, std::string& segment) {
    size_t start = std::min(pos, path.size());
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) {
        segment.assign(path.substr(start));
        pos = path.size();
        return 0;
    }
    segment.assign(path.substr(start, slash - start));
    pos = slash + 1;
    return 1;
}
