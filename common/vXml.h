#pragma once
// The system's own small XML reader and writer. It is no conforming XML parser: it knows elements, attributes,
// element text and four entities, skips "<?...>" and "<-...>" markup, and treats '^' as an escape that hides
// the next character from the search for '<' and '>' (both characters stay in the stored text).
//
// A parse builds a tree of vXMLNode: the first top-level element is the root, later top-level elements are
// its siblings; children hang from `child` along the `sibling` chain in document order. The parser owns the
// tree and frees it on Clear, on the next parse and in its destructor.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class vXMLParser;

// Parse error codes. A failed parse reports exactly one of them.
enum vXMLError {
    XML_ERR_SKIPPED_MARKUP = 100, // "<?" or "<-" markup without a '>' after it
    XML_ERR_TAG = 110,            // a tag without a '>' after it, or an empty tag ("<>", "< />")
    XML_ERR_CONTENT = 120,        // the text ends inside a start tag's content (no '<' follows)
    XML_ERR_CLOSING_NAME = 130,   // a closing tag's name differs from its element's name
    XML_ERR_ATTR_NO_EQUALS = 140, // an attribute without '='
    XML_ERR_ATTR_NO_VALUE = 150,  // nothing but blanks after an attribute's '='
    XML_ERR_ATTR_QUOTE = 160,     // a quoted attribute value without its closing double quote
    XML_ERR_UNCLOSED = 170,       // the text ends after an element's children, before its closing tag
};

// The attribute list of one element, in the order of the tag; duplicates stay.
class vXMLProperty {
public:
    void Add(std::string_view name, std::string_view value);
    int Count() const { return count; }
    // Name and value of entry i (0 <= i < Count()), as stored (entities not decoded).
    std::string_view Name(int i) const { return Piece(2 * static_cast<size_t>(i)); }
    std::string_view Value(int i) const { return Piece(2 * static_cast<size_t>(i) + 1); }

private:
    // One allocation for the whole list, as a parse makes one per element that has attributes: the text of
    // every piece (name 0, value 0, name 1, ...) back to back, followed by the end offset of each piece.
    std::string data;
    int count = 0;

    size_t TextSize() const { return data.size() - 2 * static_cast<size_t>(count) * sizeof(size_t); }
    size_t End(size_t piece) const;
    std::string_view Piece(size_t piece) const;
    // Replaces the list by names and values taken in turn from pieces.
    void Assign(const std::vector<std::string_view>& pieces);

    friend class vXMLParser;
};

// One element. It owns its name, value and attributes, not `child` or `sibling`: a tree is freed as a whole
// by FreeNodeTree (which the parser does for its own tree).
class vXMLNode {
public:
    vXMLNode() = default;
    vXMLNode(const vXMLNode&) = delete;
    vXMLNode& operator=(const vXMLNode&) = delete;

    vXMLNode* child = nullptr;   // first child element
    vXMLNode* sibling = nullptr; // next element at the same level

    int GetChildCount() const;
    vXMLNode* GetChild(int index) const; // 0-based; null at or past the count

    // This node or the first following sibling whose stored name equals name byte for byte.
    vXMLNode* FindSibling(std::string_view name);
    // FindSibling started at the first child; null without children.
    vXMLNode* FindChild(std::string_view name);
    // A path of names separated by '/' (a leading '/' optional). The first name is matched against this node
    // and its following siblings, each further name against the children of the previous match. A trailing
    // '/' adds an empty last name, which matches only an empty-named placeholder child. Empty path: null.
    vXMLNode* FindPath(std::string_view path);
    // The stored value of the node FindPath finds. When it finds nothing: an empty text of the calling
    // thread's own, emptied again on each such call.
    std::string& GetValueByPath(std::string_view path);

    // The first attribute named exactly name: value := its entity-decoded value, true. None: false and value
    // untouched.
    bool FindProperty(std::string_view name, std::string& value) const;
    bool GetAttribute(const char* name, std::string& value) const { return FindProperty(name, value); }

    // The name and the element text (trimmed). Both entity-decode the stored text in place on their first
    // call, so the node then holds the decoded text (and a later WriteNodeTree writes it); later calls return
    // it without decoding it again.
    std::string& GetName();
    std::string& GetValue();

    // The stored texts as they stand (decoded only once GetName/GetValue was called).
    const std::string& StoredName() const { return name; }
    const std::string& StoredValue() const { return value; }
    // Replace the stored texts; they count as not yet decoded.
    void SetName(std::string_view text);
    void SetValue(std::string_view text);

    vXMLProperty& Attributes() { return attributes; }
    const vXMLProperty& Attributes() const { return attributes; }

private:
    std::string name;
    std::string value;
    vXMLProperty attributes;
    bool nameDecoded = false;
    bool valueDecoded = false;

    friend class vXMLParser;
};

// Told of a parse error before the parse stops; it may read the parser's Line() and Column().
class vXMLErrorHandler {
public:
    virtual void OnError(vXMLParser* parser, int code) = 0;

protected:
    ~vXMLErrorHandler() = default;
};

class vXMLParser {
public:
    vXMLParser() = default;
    ~vXMLParser();
    vXMLParser(const vXMLParser&) = delete;
    vXMLParser& operator=(const vXMLParser&) = delete;

    // Reads the whole file (read-only) and parses it. False when the file cannot be read, is empty or is larger
    // than 100 MB (ErrorCode() stays 0, no tree), and when its text is damaged (ErrorCode() gives the code).
    // A NUL byte ends the text.
    bool ParseFile(const std::string& path);
    // Parses the text (a NUL byte ends it) after clearing any earlier tree. False on the first error: the parse
    // stops there (after telling the error handler, when one is set), ErrorCode() gives the code and the tree
    // built so far stays attached to the root until Clear. A text without any element still gives a root, with
    // an empty name.
    bool ParseText(std::string_view text);
    // Frees the tree and resets the state (the error handler stays).
    void Clear();

    vXMLNode* RootNode() const { return rootNode; }
    int ErrorCode() const { return errorCode; } // 100..170 after a failed parse, else 0
    int Line() const { return line; }           // where a failed parse stopped, counted from 0
    int Column() const { return column; }       // bytes since that line's start, counted from 0
    void SetErrorHandler(vXMLErrorHandler* handler) { errorHandler = handler; } // not owned

private:
    std::string_view text;                          // the text of the running parse only
    std::vector<std::string_view> attributeScratch; // a tag head's names and values before they are stored
    size_t position = 0;
    int line = 0;
    int column = 0;
    int errorCode = 0;
    vXMLNode* rootNode = nullptr;
    vXMLErrorHandler* errorHandler = nullptr;

    // Scanner: positions are byte indexes into text. A '^' makes a search step over the character after it.
    long FindChar(char c) const;
    bool SkipTo(char c);
    bool ReadTo(char c, std::string_view& out);
    char NextChar();
    static void Trim(std::string_view& s);

    bool ParseElement(vXMLNode* node);
    bool ParseTagHead(vXMLNode* node, std::string_view head);
    bool ReadClosingName(const vXMLNode* node);
    bool Fail(int code);
};

// The document: one parser and nothing else.
class vXML {
public:
    vXMLParser parser;

    bool LoadFile(const std::string& path) { return parser.ParseFile(path); }
    bool LoadText(std::string_view text) { return parser.ParseText(text); }
    vXMLNode* Root() const { return parser.RootNode(); }
    vXMLNode* FindPath(std::string_view path) const;
    // GetValueByPath on the root; without a root, the empty text GetValueByPath gives for a missing node.
    std::string& GetValue(std::string_view path);
};

// Frees node, all its descendants and all its following siblings with theirs.
void FreeNodeTree(vXMLNode* node);
// Appends that same set in post-order: the child's set, the sibling's set, then the node.
void CollectNodes(vXMLNode* node, std::vector<vXMLNode*>& out);
// Removes (and frees) the empty-named placeholder siblings the parser leaves behind each element chain.
void PruneEmptyNodes(vXMLNode* node);
// Appends node, its subtree and its following siblings: four blanks per depth, attributes as name="value",
// an element without children on one line, every end tag followed by a line feed. Texts are written as
// stored, without encoding.
void WriteNodeTree(const vXMLNode* node, std::string& out, int depth);

// The entity codec, in place. Decoding replaces "&lt;", "&gt;", "&quot;" and "&amp;" in one pass from left to
// right, each once; other '&' sequences stay. Encoding writes '&' as "&amp;" and '<', '>', '"' as entities.
void XmlDecode(std::string& s);
void XmlEncode(std::string& s);

// One step of a path: segment := the text from pos to the next '/' and pos := past that '/', result 1; at the
// path's end, segment := the rest, result 0.
int NextPathSegment(std::string_view path, size_t& pos, std::string& segment);
