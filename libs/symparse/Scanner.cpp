#include "Scanner.h"

#include "SymbolKinds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

enum class TScopeKind { File, Namespace, Class, Transparent };

struct TScope {
    TScopeKind kind;
    int entry;        // index of the scope's entry, -1 for the file and transparent scopes
    std::string qual; // qualified name that members get as host
    std::string className;
    int access;
    int depth;           // depth of the entries declared inside
    uint32_t headColumn; // indent of its head; a definition starting at or left of a class's ends the class if open
    size_t open = 0;     // its '{'
};

// An entry being made: its texts as strings until it is put into the unit.
struct TDraft : TEntry, TEntryTexts, TPositions {};

// A fixed set of words, asked about for nearly every token: open addressing on the length and the outer
// letters, which tell the words apart without hashing them whole.
class TWordSet {
public:
    TWordSet(std::initializer_list<std::string_view> words) {
        for (std::string_view w : words) {
            size_t at = Home(w);
            while (!slots[at].empty())
                at = (at + 1) % Slots;
            slots[at] = w;
        }
    }
    bool Has(std::string_view w) const {
        if (w.empty())
            return false;
        for (size_t at = Home(w); !slots[at].empty(); at = (at + 1) % Slots)
            if (slots[at] == w)
                return true;
        return false;
    }

private:
    static constexpr size_t Slots = 256;
    static size_t Home(std::string_view w) {
        return (w.size() * 31 + static_cast<unsigned char>(w[0]) * 7 + static_cast<unsigned char>(w.back()) * 3 +
                static_cast<unsigned char>(w[w.size() / 2])) %
               Slots;
    }
    std::string_view slots[Slots];
};

bool IsKeyword(std::string_view w) {
    static const TWordSet words = {"alignas",
                                   "alignof",
                                   "asm",
                                   "auto",
                                   "bool",
                                   "break",
                                   "case",
                                   "catch",
                                   "char",
                                   "char8_t",
                                   "char16_t",
                                   "char32_t",
                                   "class",
                                   "const",
                                   "consteval",
                                   "constexpr",
                                   "constinit",
                                   "const_cast",
                                   "continue",
                                   "co_await",
                                   "co_return",
                                   "co_yield",
                                   "decltype",
                                   "default",
                                   "delete",
                                   "do",
                                   "double",
                                   "dynamic_cast",
                                   "else",
                                   "enum",
                                   "explicit",
                                   "export",
                                   "extern",
                                   "false",
                                   "float",
                                   "for",
                                   "friend",
                                   "goto",
                                   "if",
                                   "inline",
                                   "int",
                                   "long",
                                   "mutable",
                                   "namespace",
                                   "new",
                                   "noexcept",
                                   "nullptr",
                                   "operator",
                                   "private",
                                   "protected",
                                   "public",
                                   "register",
                                   "reinterpret_cast",
                                   "return",
                                   "short",
                                   "signed",
                                   "sizeof",
                                   "static",
                                   "static_assert",
                                   "static_cast",
                                   "struct",
                                   "switch",
                                   "template",
                                   "this",
                                   "thread_local",
                                   "throw",
                                   "true",
                                   "try",
                                   "typedef",
                                   "typeid",
                                   "typename",
                                   "union",
                                   "unsigned",
                                   "using",
                                   "virtual",
                                   "void",
                                   "volatile",
                                   "wchar_t",
                                   "while",
                                   "_Bool",
                                   "_Complex",
                                   "_Noreturn",
                                   "_Static_assert",
                                   "_Thread_local",
                                   "__attribute__",
                                   "__declspec",
                                   "__extension__",
                                   "__inline",
                                   "__inline__",
                                   "__forceinline",
                                   "restrict",
                                   "__restrict",
                                   "__restrict__"};
    return words.Has(w);
}

bool IsBuiltinType(std::string_view w) {
    static const TWordSet words = {"auto",    "bool",  "char",     "char8_t", "char16_t", "char32_t", "double",
                                   "float",   "int",   "long",     "short",   "signed",   "unsigned", "void",
                                   "wchar_t", "_Bool", "_Complex", "const",   "volatile", "struct",   "class",
                                   "union",   "enum",  "typename", "decltype"};
    return words.Has(w);
}

// Storage and function specifiers: dropped from the type texts.
bool IsDeclSpecifier(std::string_view w) {
    static const TWordSet words = {"static",        "inline",     "virtual",       "explicit",  "constexpr",
                                   "consteval",     "constinit",  "thread_local",  "mutable",   "register",
                                   "__inline",      "__inline__", "__forceinline", "_Noreturn", "_Thread_local",
                                   "__extension__", "export"};
    return words.Has(w);
}

bool IsAllCapsMacroName(std::string_view w) {
    if (w.size() < 2)
        return false;
    bool letter = false;
    for (char c : w) {
        if (c >= 'A' && c <= 'Z')
            letter = true;
        else if (!(c == '_' || (c >= '0' && c <= '9')))
            return false;
    }
    return letter;
}

bool IsSkippableMacroBody(std::string_view body) {
    if (body.empty())
        return true;
    return body.starts_with("__attribute__") || body.starts_with("__declspec") || body.starts_with("[[") ||
           body == "static" || body == "inline" || body == "static inline" || body == "extern" ||
           body == "extern \"C\"";
}

class TScanner {
public:
    // ruleAt: the '{' of the one body that ends at its column-1 brace because the scopes around it lack their
    // braces (RuleSite() of a scan of the same text); SIZE_MAX: none, and the scan looks for that body.
    TScanner(TFileUnit& unit, std::string_view text, const TTokenizedText& tokens, const TNameSet& skipMacros,
             const int* stopWord, size_t ruleAt)
        : src(text), t(tokens.tokens), n(t.size()), tokens(tokens), unit(unit), out(unit.entries), stopWord(stopWord),
          skipMacros(skipMacros), ruleAt(ruleAt), punct(n) {
        // The scan asks whether a token is a given one-byte punctuator far more often than anything else.
        for (size_t i = 0; i < n; ++i)
            if (t[i].type == TTokenType::Punct && t[i].length == 1)
                punct[i] = src[t[i].offset];
    }

    bool Run() {
        scopes.push_back({TScopeKind::File, -1, "", "", AC_None, 0, 0});
        ScanScope(0, false);
        CloseOpenEntries();
        return !stopped;
    }

    // The '{' of the body that should end at its column-1 brace, SIZE_MAX when none is certain: the last body
    // whose brace the scopes around it seem to need, when nothing after it shows another unbalanced body (a definition
    // head inside a body, a body closed left of its head or of its own '{', a class ended early, the end of the text
    // inside a body).
    size_t RuleSite() const { return ruleSiteEnd == lastProof ? ruleSite : SIZE_MAX; }

private:
    std::string_view src;
    const std::vector<TToken>& t;
    size_t n;
    const TTokenizedText& tokens;
    TFileUnit& unit;
    TEntryList& out;
    const int* stopWord;
    bool stopped = false;
    size_t pollCount = 0;
    int anonymousCount = 0;
    std::vector<TScope> scopes;
    const TNameSet& skipMacros;
    const size_t ruleAt;
    size_t ruleSite = SIZE_MAX, ruleSiteEnd = 0; // the last body that RuleSite() may give, and where it closed
    std::vector<size_t> ruleSiteScopes;          // the '{' of the scopes around it
    size_t lastProof = 0;                        // where the scan last found code unbalanced
    std::vector<char> punct;                     // per token its byte when it is a one-byte punctuator, else 0
    std::string ops;                             // the operations of the text being put
    TNameSet namespaceNames;
    TNameSet tagNames; // the names of the classes, structs, unions and enums declared so far
    size_t cutAt = 0;  // where the current statement was cut short (n: not cut)
    // A body that never closed was scanned to the end of the text: later bodies end at a column-1 brace at once.
    bool braceRecoveryOnly = false;
    // The tokens of the current statement's "template <...>" heads, which name the parameters of its templates.
    std::pair<size_t, size_t> templateHeads{0, 0};

    // ---- token helpers ----
    std::string_view Text(size_t i) const { return i < n ? TokenText(src, t[i]) : std::string_view(); }
    bool Is(size_t i, std::string_view s) const { return i < n && Text(i) == s; }
    bool IsId(size_t i) const { return i < n && t[i].type == TTokenType::Identifier; }
    bool IsName(size_t i) const { return IsId(i) && !IsKeyword(Text(i)); }
    bool IsPunct(size_t i, char c) const { return i < n && punct[i] == c; }
    bool FirstOnLine(size_t i) const { return i == 0 || t[i - 1].line != t[i].line; }
    // The column a token shows at with tabs every 8 columns: the unbalanced-code rules compare indentation, and
    // code that mixes tabs and blanks only lines up visually.
    uint32_t Indent(size_t i) const {
        if (i >= n)
            return 0;
        const std::vector<uint32_t>& starts = tokens.lineStarts;
        size_t line = t[i].line;
        if (line == 0 || line > starts.size())
            return t[i].column;
        uint32_t visual = 1;
        for (size_t k = starts[line - 1]; k < t[i].offset && k < src.size(); ++k)
            visual = src[k] == '\t' ? ((visual - 1) / 8 + 1) * 8 + 1 : visual + 1;
        return visual;
    }

    // The indent of the line token i stands on.
    uint32_t LineIndent(size_t i) const {
        while (i > 0 && i < n && t[i - 1].line == t[i].line)
            --i;
        return Indent(i);
    }

    bool Poll() {
        if ((++pollCount & 1023) == 0 && StopRequested(stopWord))
            stopped = true;
        return stopped;
    }

    // Index of the bracket closing the one at i (same kind), or the limit when it does not close.
    // Angle brackets and parentheses are looked for over a bounded stretch, so that half-typed or hostile text
    // full of unclosed ones cannot make the scan quadratic; braces are matched to the end (long tables).
    size_t Match(size_t i, size_t limit) const {
        char open = src[t[i].offset];
        char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : '>';
        size_t span = open == '<' ? 256 : open == '{' ? n : 8192;
        size_t end = std::min(limit, i + span);
        int depth = 0;
        for (size_t j = i; j < end; ++j) {
            const char c = punct[j];
            if (c == 0)
                continue;
            if (c == open) {
                ++depth;
            } else if (c == close) {
                if (--depth == 0)
                    return j;
            } else if (open == '<' && (c == ';' || c == '{' || c == '}')) {
                return limit;
            }
        }
        return limit;
    }

    std::string Join(size_t from, size_t to) const { return JoinTokens(src, t, from, to); }
    // The pointer part of a declarator before its name, "*" or "* const ", so that the name joins it as a word.
    std::string PointerPart(size_t from, size_t to) const {
        std::string r = Join(from, to);
        if (!r.empty() && r.back() != '*' && r.back() != '&' && r.back() != '^' && r.back() != ':')
            r += ' ';
        return r;
    }

    // Positions of a draft.
    void SetStart(TPositions& e, size_t i) const {
        e.startLine = static_cast<int>(t[i].line);
        e.startColumn = static_cast<int>(t[i].column);
    }
    void SetEnd(TPositions& e, size_t i) const {
        if (i >= n) {
            SetEndAtFileEnd(e);
            return;
        }
        e.endLine = static_cast<int>(t[i].line);
        e.endColumn = static_cast<int>(t[i].column + t[i].length);
    }
    void SetEndAtFileEnd(TPositions& e) const {
        if (n == 0) {
            e.endLine = e.startLine;
            e.endColumn = e.startColumn;
            return;
        }
        e.endLine = static_cast<int>(t[n - 1].line);
        e.endColumn = static_cast<int>(t[n - 1].column + t[n - 1].length);
    }
    void SetName(TPositions& e, size_t i) const {
        e.line = static_cast<int>(t[i].line);
        e.column = static_cast<int>(t[i].column);
    }
    // The end of an entry already put.
    void EndAt(TEntry& e, size_t i) const {
        TPositions at = e.Positions();
        SetEnd(at, i);
        e.SetEnd(at.endLine, at.endColumn);
    }
    void EndAtFileEnd(TEntry& e) const {
        TPositions at = e.Positions();
        SetEndAtFileEnd(at);
        e.SetEnd(at.endLine, at.endColumn);
    }

    int Add(TDraft& e, const std::string* text = nullptr) {
        const TScope& sc = scopes.back();
        if (e.parent == -2)
            e.parent = sc.entry;
        e.depth = sc.depth;
        return Put(e, text);
    }

    // Puts the entry into the unit, its texts into the unit's store; text: the declaration text as operations
    // (Operations), when the draft's text is not made.
    int Put(const TDraft& e, const std::string* text = nullptr) {
        TEntry stored = e;
        unit.SetTexts(stored, e, e, text);
        out.push_back(stored);
        return static_cast<int>(out.size()) - 1;
    }

    // The operations of a declaration text made of literals and copies of the draft's other texts: a piece is
    // a string (a literal) or one of the Copy values.
    enum TCopy { CopyName = 0, CopyHost = 1, CopyType = 2, CopyArgs = 3 };
    template <typename... Pieces> const std::string* Operations(const Pieces&... pieces) {
        ops.clear();
        (OperationOf(pieces), ...);
        return &ops;
    }
    void OperationOf(TCopy piece) { TTextOperations::Copy(ops, piece); }
    void OperationOf(std::string_view literal) { TTextOperations::Literal(ops, literal); }

    // Changes texts (and the name's place) of an entry already put: its record is written anew.
    template <typename Change> void Retext(TEntry& e, Change change) {
        TEntryTexts texts = e.Texts();
        TPositions at = e.Positions();
        change(texts, at);
        unit.SetTexts(e, at, texts);
    }

    // ---- scopes ----
    bool IsAccessLabel(size_t i, int& access, size_t& next) const {
        std::string_view w = Text(i);
        int a = w == "public" ? AC_Public : w == "protected" ? AC_Protected : w == "private" ? AC_Private : 0;
        size_t j = i + 1;
        if (a == 0) {
            if (w == "signals" || w == "Q_SIGNALS")
                a = AC_Public;
            else
                return false;
        } else if (IsId(j) && (Text(j) == "slots" || Text(j) == "Q_SLOTS")) {
            ++j;
        }
        if (!IsPunct(j, ':'))
            return false;
        access = a;
        next = j + 1;
        return true;
    }

    // A macro call standing alone at a statement start (Q_OBJECT, DECLARE_X(y)) without a semicolon.
    bool SkipMacroLine(size_t i, size_t& next) const {
        if (!IsId(i) || !IsAllCapsMacroName(Text(i)) || skipMacros.Contains(Text(i)))
            return false;
        size_t j = i + 1;
        if (IsPunct(j, '(')) {
            size_t m = Match(j, n);
            if (m >= n)
                return false;
            j = m + 1;
        }
        if (j < n && t[j].line == t[i].line)
            return false;
        if (IsPunct(j, ';') || IsPunct(j, '{') || IsPunct(j, ':'))
            return false;
        next = j;
        return true;
    }

    size_t ScanScope(size_t i, bool braced) {
        while (i < n) {
            if (Poll())
                return n;
            if (IsPunct(i, '}')) {
                if (braced)
                    return i;
                ++i;
                continue;
            }
            if (IsPunct(i, ';')) {
                ++i;
                continue;
            }
            int access;
            size_t next;
            if (scopes.back().kind == TScopeKind::Class && IsAccessLabel(i, access, next)) {
                scopes.back().access = access;
                i = next;
                continue;
            }
            if (SkipMacroLine(i, next)) {
                i = next;
                continue;
            }
            // Half-typed code: a class whose '}' is missing ends where a definition starts at or left of its head.
            if (braced && scopes.back().kind == TScopeKind::Class && FirstOnLine(i) &&
                Indent(i) <= scopes.back().headColumn && LooksLikeDefinitionHead(i)) {
                // A class around the last body that seemed to lack its brace ends early because that body took
                // the class's brace: no sign of another unbalanced body.
                if (std::find(ruleSiteScopes.begin(), ruleSiteScopes.end(), scopes.back().open) == ruleSiteScopes.end())
                    Proof(i);
                return i;
            }
            size_t before = i;
            i = Statement(i);
            if (i <= before)
                i = before + 1;
        }
        return n;
    }

    // Scans the body whose '{' is at open as the scope inner; returns what ScanScope returns. Beyond MaxScopeDepth
    // the body is passed over to its '}' (the end when it has none), so that no input can exhaust the stack.
    size_t ScanNested(const TScope& inner, size_t open) {
        if (scopes.size() > MaxScopeDepth)
            return Match(open, n);
        scopes.push_back(inner);
        scopes.back().open = open;
        size_t close = ScanScope(open + 1, true);
        scopes.pop_back();
        return close;
    }

    // Finds the end of the statement starting at i: the index of its ';', its body's '{' or the '}' that
    // closes the scope (not consumed). Brace initialisers, lambdas and member brace-inits are passed over.
    size_t CollectStatement(size_t i, char& term) {
        int paren = 0;
        bool assign = false, ctorInit = false;
        uint32_t indent = 0; // the statement's, measured when first asked for
        auto statementIndent = [&] { return indent ? indent : (indent = Indent(StatementHead(i))); };
        for (size_t j = i; j < n; ++j) {
            if (Is(j, "template") && IsPunct(j + 1, '<')) {
                size_t m = Match(j + 1, n); // "template <int N = 4>": its '=' is no initialiser
                if (m < n)
                    j = m;
                continue;
            }
            // Half-typed code: inside an unclosed '(' a line that starts left of the statement, or a definition
            // at its column, begins something new.
            if (paren > 0 && j > i && FirstOnLine(j) &&
                (Indent(j) < statementIndent() || (Indent(j) == statementIndent() && LooksLikeDefinitionHead(j)))) {
                term = ';';
                cutAt = j;
                return j;
            }
            const char c = punct[j];
            if (c == 0)
                continue;
            if (c == '(' || c == '[') {
                ++paren;
            } else if (c == ')' || c == ']') {
                if (paren > 0)
                    --paren;
            } else if (c == ';') {
                term = ';';
                return j;
            } else if (c == '{') {
                bool memberInit = ctorInit && j > i && (IsId(j - 1) || IsPunct(j - 1, '>')) && !Is(j - 1, "const") &&
                                  !Is(j - 1, "override") && !Is(j - 1, "noexcept") && !Is(j - 1, "final");
                bool initBrace = paren > 0 || assign || memberInit;
                // A body brace at the start of a line and not right of the head, after an unclosed '('.
                if (paren > 0 && FirstOnLine(j) && Indent(j) <= statementIndent())
                    initBrace = false;
                if (initBrace) {
                    size_t m = Match(j, n);
                    if (m >= n) {
                        term = '{';
                        return j;
                    }
                    j = m;
                    continue;
                }
                term = '{';
                return j;
            } else if (c == '}') {
                term = '}';
                return j;
            } else if (c == '=' && paren == 0) {
                if (!(j > i && Is(j - 1, "operator")))
                    assign = true;
            } else if (c == ':' && paren == 0 && j > i &&
                       (IsPunct(j - 1, ')') || Is(j - 1, "const") || Is(j - 1, "noexcept") || Is(j - 1, "override"))) {
                ctorInit = true;
            }
        }
        term = '\0';
        return n;
    }

    // The first token of the statement at s that tells its indentation: an empty or attribute macro standing alone
    // on a line above the declaration ("  INIT1") is no part of its layout.
    size_t StatementHead(size_t s) const {
        while (s + 1 < n && t[s + 1].line != t[s].line && IsId(s) && skipMacros.Contains(Text(s)))
            ++s;
        return s;
    }

    // Skips a '{' block (unbalanced: to the end) and returns the index after its '}'.
    size_t SkipBlock(size_t open) const {
        size_t m = Match(open, n);
        return m >= n ? n : m + 1;
    }

    // After a statement that ended at end with term: where scanning goes on.
    size_t After(size_t end, char term) const {
        if (term == ';')
            return end + 1;
        if (term == '{')
            return SkipBlock(end);
        return end; // '}' or the end of the text: the scope handles it
    }

    // A statement cut short by CollectStatement resumes at the cut instead of after a ';' it does not have.
    size_t Statement(size_t s) {
        cutAt = n;
        size_t before = out.size();
        size_t r = StatementAt(s);
        if (cutAt < n && cutAt > 0) {
            for (size_t i = before; i < out.size(); ++i) // what the cut statement declared ends before the cut
                if (out[i].EndLine() == static_cast<int>(t[cutAt].line) &&
                    out[i].EndColumn() == static_cast<int>(t[cutAt].column + t[cutAt].length))
                    EndAt(out[i], cutAt - 1);
        }
        return r > cutAt ? cutAt : r;
    }

    size_t StatementAt(size_t s) {
        char term;
        size_t e = CollectStatement(s, term);
        size_t k = s;
        bool isTemplate = false, isTypedef = false, isFriend = false, isExtern = false;
        // A storage class or a specifier of the declared thing stands before the key: "static struct T v;" is never
        // a forward declaration. "extern template class ..." is an explicit instantiation, which has none.
        bool specified = false;
        templateHeads = {s, s};
        while (k < e) {
            std::string_view w = Text(k);
            if (w == "template") {
                isTemplate = true;
                specified = false;
                templateHeads.second = k + 1;
                ++k;
                if (IsPunct(k, '<')) {
                    size_t m = Match(k, e);
                    k = m >= e ? e : m + 1;
                    templateHeads.second = k;
                }
                continue;
            }
            if (w == "extern") {
                if (k + 1 < n && t[k + 1].type == TTokenType::String) {
                    if (k + 2 == e && term == '{') {
                        TScope inner = scopes.back();
                        inner.kind = TScopeKind::Transparent;
                        inner.headColumn = LineIndent(StatementHead(s));
                        size_t close = ScanNested(inner, e);
                        return close < n ? close + 1 : n;
                    }
                    k += 2;
                    specified = true; // "extern "C" struct T v;"
                    continue;
                }
                isExtern = true;
                specified = true;
                ++k;
                continue;
            }
            if (IsPunct(k, '[') && IsPunct(k + 1, '[')) {
                size_t m = Match(k, e);
                k = m >= e ? e : m + 1;
                continue;
            }
            if (w == "__attribute__" || w == "__declspec" || w == "alignas" || w == "__asm__") {
                ++k;
                if (IsPunct(k, '(')) {
                    size_t m = Match(k, e);
                    k = m >= e ? e : m + 1;
                }
                continue;
            }
            if (IsId(k) && skipMacros.Contains(w)) {
                ++k;
                continue;
            }
            if (w == "friend") {
                isFriend = true;
                ++k;
                continue;
            }
            if (w == "typedef") {
                isTypedef = true;
                ++k;
                continue;
            }
            if (IsDeclSpecifier(w) && IsId(k)) {
                if (w != "export" && w != "__extension__")
                    specified = true;
                ++k;
                continue;
            }
            break;
        }
        if (k >= e)
            return After(e, term);
        std::string_view w = Text(k);
        if (isFriend)
            return After(e, term);
        if (w == "namespace")
            return Namespace(s, k, e, term);
        if (w == "using")
            return Using(s, k, e, term);
        if (w == "static_assert" || w == "_Static_assert" || w == "asm" || w == "__asm")
            return After(e, term);
        // "const struct P {...} v[];": the qualifiers belong to the declarators' type, the body is the type's.
        size_t key = k;
        std::string_view keyWord = w;
        while ((keyWord == "const" || keyWord == "volatile") && key + 1 < e)
            keyWord = Text(++key);
        if (keyWord == "class" || keyWord == "struct" || keyWord == "union" || keyWord == "enum") {
            size_t r;
            if (ClassLike(s, key, e, term, isTemplate, isTypedef, specified || key > k, Join(k, key), r))
                return r;
        }
        return Declaration(s, k, e, term, isTemplate, isTypedef, isExtern);
    }

    size_t Namespace(size_t s, size_t k, size_t e, char term) {
        size_t j = k + 1;
        std::string name;
        size_t nameTok = j;
        // "namespace a::b", "namespace a::inline b"; a name after a name is an attribute macro and ends it.
        while (j < e && (IsName(j) || Is(j, "::") || Is(j, "inline"))) {
            if (IsName(j) && j > k + 1 && IsName(j - 1))
                break;
            if (!Is(j, "inline"))
                name.append(Text(j));
            if (IsName(j))
                nameTok = j;
            ++j;
        }
        if (term == ';' && IsPunct(j, '=') && !name.empty()) {
            TDraft a;
            a.kind = SK_NamespaceAlias;
            a.name = name;
            a.host = scopes.back().qual;
            a.type = Join(j + 1, e);
            a.text = "namespace " + name + " = " + a.type;
            a.parent = -2;
            SetName(a, nameTok);
            SetStart(a, s);
            SetEnd(a, e);
            a.definition = true;
            Add(a);
            namespaceNames.Insert(name);
            return e + 1;
        }
        if (term != '{')
            return After(e, term);
        TScope inner = scopes.back();
        inner.kind = TScopeKind::Namespace;
        // The line's indent: in "namespace a { namespace b {" both heads stand where the line starts.
        inner.headColumn = LineIndent(StatementHead(s));
        int index = -1;
        if (!name.empty()) {
            TDraft ns;
            ns.kind = SK_Namespace;
            ns.name = name;
            ns.host = scopes.back().qual;
            ns.text = "namespace " + name;
            ns.parent = -2;
            ns.definition = true;
            SetName(ns, nameTok);
            SetStart(ns, s);
            index = Add(ns);
            namespaceNames.Insert(name);
            size_t sep = name.rfind("::");
            namespaceNames.Insert(sep == std::string::npos ? name : name.substr(sep + 2));
            inner.entry = index;
            inner.qual = scopes.back().qual.empty() ? name : scopes.back().qual + "::" + name;
            inner.depth = scopes.back().depth + 1;
        } else {
            inner.kind = TScopeKind::Transparent;
        }
        size_t close = ScanNested(inner, e);
        if (index >= 0)
            EndAt(out[index], close);
        return close < n ? close + 1 : n;
    }

    size_t Using(size_t s, size_t k, size_t e, char term) {
        if (term != ';')
            return After(e, term);
        TDraft u;
        u.parent = -2;
        u.host = scopes.back().qual;
        SetStart(u, s);
        SetEnd(u, e);
        if (Is(k + 1, "namespace")) {
            u.kind = SK_UsingDirective;
            u.name = Join(k + 2, e);
            u.text = "using namespace " + u.name;
            if (k + 2 < e)
                SetName(u, k + 2);
            else
                SetName(u, k);
        } else {
            size_t eq = e;
            for (size_t j = k + 1; j < e; ++j)
                if (IsPunct(j, '=')) {
                    eq = j;
                    break;
                }
            if (eq < e && IsName(k + 1)) {
                u.kind = SK_Typedef;
                u.name = std::string(Text(k + 1));
                u.type = Join(eq + 1, e);
                u.text = "using " + u.name + " = " + u.type;
                u.definition = true;
                SetName(u, k + 1);
            } else {
                size_t last = e;
                for (size_t j = k + 1; j < e; ++j)
                    if (IsName(j) || (t[j].type == TTokenType::Identifier && Text(j) == "operator"))
                        last = j;
                if (last >= e)
                    return e + 1;
                u.kind = SK_UsingDeclaration;
                u.name = std::string(Text(last));
                u.type = Join(k + 1, e);
                u.text = "using " + u.type;
                SetName(u, last);
            }
        }
        if (scopes.back().kind == TScopeKind::Class)
            u.access = scopes.back().access;
        Add(u);
        return e + 1;
    }

    // Whether the name at j, followed by another before the statement's ';', is a macro that the forward
    // declaration "class EXPORT Foo;" names the class with, rather than the type of "struct T name;": a macro known
    // to stand for nothing, any word in a template's declaration or after "class", which C code does not hold, or
    // an all-capitals word that is no tag of the file before a name in mixed case that starts with a capital
    // ("struct U_HIDDEN Sink;", where members and variables start in lower case or are all capitals).
    bool ExportMacroBeforeName(std::string_view key, size_t j, size_t e, bool isTemplate) const {
        if (skipMacros.Contains(Text(j)) || isTemplate)
            return true;
        const size_t after = j + 2;
        if (after != e && !IsPunct(after, '<') && !Is(after, "::"))
            return false;
        if (key == "class")
            return true;
        if (!IsAllCapsMacroName(Text(j)) || tagNames.Contains(Text(j)))
            return false;
        const std::string_view name = Text(j + 1);
        const size_t letter = name.find_first_not_of('_');
        return letter != std::string_view::npos && name[letter] >= 'A' && name[letter] <= 'Z' &&
               !IsAllCapsMacroName(name);
    }

    // class/struct/union/enum definitions and forward declarations. False: an elaborated type of a declaration.
    // specified: a storage class, a specifier or a qualifier stands before the key, so that "static struct T Name;"
    // declares a variable whatever the words look like; qualifiers: "const" or "const volatile" before the key,
    // which the declarators' type takes.
    bool ClassLike(size_t s, size_t k, size_t e, char term, bool isTemplate, bool isTypedef, bool specified,
                   const std::string& qualifiers, size_t& resume) {
        std::string_view key = Text(k);
        bool isEnum = key == "enum";
        size_t j = k + 1;
        if (isEnum && (Is(j, "class") || Is(j, "struct")))
            ++j;
        // Attributes and export macros between the key and the name.
        while (j < e) {
            if (IsPunct(j, '[') && IsPunct(j + 1, '[')) {
                size_t m = Match(j, e);
                j = m >= e ? e : m + 1;
            } else if (Is(j, "__attribute__") || Is(j, "__declspec") || Is(j, "alignas")) {
                ++j;
                if (IsPunct(j, '(')) {
                    size_t m = Match(j, e);
                    j = m >= e ? e : m + 1;
                }
            } else if (IsName(j) && IsName(j + 1) && !Is(j + 1, "final") &&
                       (term == '{' || (!specified && ExportMacroBeforeName(key, j, e, isTemplate)))) {
                ++j; // EXPORT_MACRO Name
            } else {
                break;
            }
        }
        std::string name;
        size_t nameTok = k;
        std::string qualifier;
        size_t argsOpen = 0, argsClose = 0; // a specialisation's arguments: Name<int>
        while (j < e && IsName(j)) {
            if (!name.empty())
                qualifier += (qualifier.empty() ? "" : "::") + name;
            name = std::string(Text(j));
            nameTok = j;
            ++j;
            argsOpen = 0;
            if (IsPunct(j, '<')) {
                size_t m = Match(j, e);
                if (m < e)
                    argsOpen = j, argsClose = m;
                j = m >= e ? e : m + 1;
            }
            if (Is(j, "::"))
                ++j;
            else
                break;
        }
        // A specialisation is a class of its own, named with its arguments, so that its members are not taken for
        // the primary template's; its constructors still bear the bare name.
        const std::string bareName = name;
        if (!name.empty())
            tagNames.Insert(bareName);
        if (argsOpen != 0)
            AppendJoined(name, src, t, argsOpen, argsClose + 1);
        if (Is(j, "final"))
            ++j;
        if (term == ';' && j == e && !name.empty() && !isTypedef) {
            if (isEnum) {
                resume = e + 1;
                return true;
            }
            TDraft f;
            f.kind = key == "class" ? SK_ClassDecl : key == "struct" ? SK_StructDecl : SK_UnionDecl;
            f.name = name;
            f.host = scopes.back().qual;
            f.text = std::string(key) + " " + name;
            f.parent = -2;
            if (scopes.back().kind == TScopeKind::Class)
                f.access = scopes.back().access;
            SetName(f, nameTok);
            SetStart(f, s);
            SetEnd(f, e);
            Add(f);
            resume = e + 1;
            return true;
        }
        if (term != '{')
            return false;
        std::string bases;
        if (j < e && IsPunct(j, ':')) {
            bases = Join(j + 1, e);
            j = e;
        }
        if (j != e)
            return false; // "struct X* f() {": a function returning an elaborated type
        for (size_t q = k; q < e; ++q)
            if (IsPunct(q, '('))
                return false;

        TDraft c;
        c.kind = isEnum            ? SK_Enum
                 : key == "class"  ? (isTemplate ? SK_ClassTemplate : SK_Class)
                 : key == "struct" ? (isTemplate ? SK_StructTemplate : SK_Struct)
                                   : SK_Union;
        bool anonymous = name.empty();
        std::string hostQual = scopes.back().qual;
        if (!qualifier.empty())
            hostQual = hostQual.empty() ? qualifier : hostQual + "::" + qualifier;
        c.name = anonymous ? "__anon" + std::to_string(++anonymousCount) : name;
        c.host = hostQual;
        c.hidden = anonymous;
        c.type = bases;
        // A template's parameter names, which its arguments stand for when its bases and specialisations are met.
        if (isTemplate && !isEnum)
            c.args = TemplateParameterNames();
        c.definition = true;
        c.text = std::string(isEnum ? "enum" : key) + " " + (anonymous ? std::string() : name);
        if (!bases.empty())
            c.text += " : " + bases;
        c.parent = -2;
        if (scopes.back().kind == TScopeKind::Class)
            c.access = scopes.back().access;
        SetName(c, anonymous ? k : nameTok);
        SetStart(c, s);
        int index = Add(c);
        std::string className(out[index].Name());
        std::string qual = hostQual.empty() ? className : hostQual + "::" + className;
        size_t close;
        if (isEnum) {
            close = EnumBody(e, index, key != "enum" || Is(k + 1, "class") || Is(k + 1, "struct"), qual);
        } else {
            TScope inner{TScopeKind::Class,
                         index,
                         qual,
                         anonymous ? className : bareName,
                         key == "class" ? AC_Private : AC_Public,
                         scopes.back().depth + (anonymous ? 0 : 1),
                         Indent(StatementHead(s))};
            close = ScanNested(inner, e);
        }
        bool closed = close < n && IsPunct(close, '}');
        if (closed || close >= n)
            EndAt(out[index], close);
        else
            EndAt(out[index], close - 1); // never closed: it ends before the definition that follows
        // Declarators after the closing brace: "} a, *b;" or the names of a typedef.
        size_t r = closed ? close + 1 : close;
        size_t semi = r;
        bool initialiser = false; // "} v[] = {{1, 2}};": the initialiser's braces are passed over
        while (closed && semi < n && !IsPunct(semi, ';') && !IsPunct(semi, '}')) {
            if (IsPunct(semi, '=')) {
                initialiser = true;
            } else if (IsPunct(semi, '{')) {
                const size_t m = initialiser ? Match(semi, n) : n;
                if (m >= n)
                    break;
                semi = m;
            }
            ++semi;
        }
        std::vector<size_t> names;
        int depth = 0;
        bool inInit = false; // "} e = EB, f;": names in an initialiser are no declarators
        for (size_t q = r; q < semi; ++q) {
            if (IsPunct(q, '(') || IsPunct(q, '[') || IsPunct(q, '{'))
                ++depth;
            else if (IsPunct(q, ')') || IsPunct(q, ']') || IsPunct(q, '}'))
                --depth;
            else if (depth == 0 && (IsPunct(q, '=') || IsPunct(q, ',')))
                inInit = IsPunct(q, '=');
            else if (depth == 0 && !inInit && IsName(q) &&
                     (q + 1 >= semi || IsPunct(q + 1, ',') || IsPunct(q + 1, '[') || IsPunct(q + 1, '=') ||
                      IsPunct(q + 1, ';') || q + 1 == semi))
                names.push_back(q);
        }
        bool fixHosts = false;
        std::string newQual = qual;
        if (isTypedef && !names.empty()) {
            if (anonymous) {
                className = std::string(Text(names[0]));
                Retext(out[index], [&](TEntryTexts& texts, TPositions& at) {
                    texts.name = className;
                    texts.text += className;
                    SetName(at, names[0]);
                });
                out[index].hidden = false;
                newQual = hostQual.empty() ? className : hostQual + "::" + className;
                fixHosts = true;
            }
            for (size_t q : names) {
                if (anonymous && q == names[0])
                    continue;
                TDraft td;
                td.kind = SK_Typedef;
                td.name = std::string(Text(q));
                td.host = scopes.back().qual;
                td.type = (qualifiers.empty() ? "" : qualifiers + " ") + (isEnum ? "enum " : std::string(key) + " ") +
                          className;
                td.text = "typedef " + td.type + " " + td.name;
                td.parent = -2;
                td.definition = true;
                SetName(td, q);
                SetStart(td, s);
                SetEnd(td, semi);
                Add(td);
            }
        } else if (!names.empty()) {
            bool inClass = scopes.back().kind == TScopeKind::Class;
            for (size_t q : names) {
                TDraft v;
                v.kind = inClass ? SK_MemberVariable : SK_Variable;
                v.name = std::string(Text(q));
                v.host = scopes.back().qual;
                v.type = (qualifiers.empty() ? "" : qualifiers + " ") +
                         (out[index].hidden ? className : std::string(isEnum ? "enum" : key) + " " + className);
                v.text = v.type + " " + v.name;
                v.parent = -2;
                v.definition = true;
                if (inClass)
                    v.access = scopes.back().access;
                SetName(v, q);
                SetStart(v, s);
                SetEnd(v, semi);
                Add(v);
            }
        } else if (anonymous && !isEnum && scopes.back().kind == TScopeKind::Class) {
            newQual = scopes.back().qual; // members of an anonymous union belong to the enclosing class
            fixHosts = true;
        }
        if (fixHosts) {
            for (size_t q = index + 1; q < out.size(); ++q) {
                TEntry& m = out[q];
                if (m.Host() == qual)
                    Retext(m, [&](TEntryTexts& texts, TPositions&) { texts.host = newQual; });
                else if (m.Host().starts_with(qual + "::"))
                    Retext(m, [&](TEntryTexts& texts, TPositions&) {
                        texts.host = newQual + texts.host.substr(qual.size());
                    });
                if (m.parent == index && out[index].hidden)
                    m.parent = out[index].parent;
            }
        }
        resume = semi < n && IsPunct(semi, ';') ? semi + 1 : semi;
        return true;
    }

    size_t EnumBody(size_t open, int index, bool scoped, const std::string& qual) {
        size_t close = Match(open, n);
        size_t limit = close >= n ? n : close;
        bool expectName = true;
        int depth = 0;
        for (size_t j = open + 1; j < limit; ++j) {
            if (IsPunct(j, '(') || IsPunct(j, '{') || IsPunct(j, '['))
                ++depth;
            else if (IsPunct(j, ')') || IsPunct(j, '}') || IsPunct(j, ']'))
                --depth;
            else if (depth == 0 && IsPunct(j, ','))
                expectName = true;
            else if (depth == 0 && expectName && IsName(j)) {
                expectName = false;
                TDraft c;
                c.kind = SK_EnumConstant;
                c.name = std::string(Text(j));
                c.host = scoped ? qual : scopes.back().qual;
                std::string enumName(out[index].hidden ? std::string_view() : out[index].Name());
                c.type = enumName;
                size_t vEnd = j + 1;
                while (vEnd < limit && !IsPunct(vEnd, ','))
                    ++vEnd;
                std::string value = IsPunct(j + 1, '=') ? " = " + Join(j + 2, vEnd) : std::string();
                if (value == " = ")
                    value.clear();
                const std::string* text =
                    out[index].hidden ? Operations(CopyName, value) : Operations(CopyType, "{.", CopyName, value);
                c.parent = index;
                c.depth = scopes.back().depth + 1;
                c.definition = true;
                SetName(c, j);
                SetStart(c, j);
                SetEnd(c, vEnd > j + 1 ? vEnd - 1 : j);
                if (scopes.back().kind == TScopeKind::Class)
                    c.access = scopes.back().access;
                Put(c, text);
            }
        }
        return close >= n ? n : close;
    }

    // The qualified name that ends just before the '(' at p: its first token, simple name and qualifier.
    bool FunctionName(size_t k, size_t p, size_t& nameStart, std::string& name, std::string& qualifier,
                      size_t& nameTok) const {
        if (p == 0 || p <= k)
            return false;
        size_t j = p - 1;
        // operator forms: operator+, operator(), operator new, operator int*
        for (size_t o = (p > k + 4 ? p - 4 : k); o < p; ++o) {
            if (Is(o, "operator")) {
                name = "operator";
                for (size_t q = o + 1; q < p; ++q) {
                    if (IsId(q))
                        name += " ";
                    name.append(Text(q));
                }
                nameTok = o;
                j = o;
                goto qualifiers;
            }
        }
        if (!IsId(j) || (IsKeyword(Text(j)) && Text(j) != "operator"))
            return false;
        name = std::string(Text(j));
        nameTok = j;
        if (j > k && IsPunct(j - 1, '~')) {
            name = "~" + name;
            --j;
        }
    qualifiers:
        while (j >= k + 2 && Is(j - 1, "::")) {
            size_t q = j - 2;
            std::string part;
            if (IsPunct(q, '>')) { // A<T>::f
                const size_t argsClose = q;
                int depth = 0;
                while (q > k) {
                    if (IsPunct(q, '>'))
                        ++depth;
                    else if (IsPunct(q, '<') && --depth == 0)
                        break;
                    --q;
                }
                if (q == k)
                    break;
                if (!TemplateOwnArguments(q, argsClose)) // a member of a specialisation, A<bool>::f
                    AppendJoined(part, src, t, q, argsClose + 1);
                --q;
            }
            if (!IsName(q))
                break;
            part.insert(0, Text(q));
            qualifier = part + (qualifier.empty() ? "" : "::" + qualifier);
            j = q;
        }
        if (j > k && Is(j - 1, "::")) // ::f
            --j;
        nameStart = j;
        return true;
    }

    // Whether the template arguments at open..close (the '<' and '>') are the parameters of the statement's template
    // heads, each once, as a primary template's out-of-class members name their class ("A<T, N>::f"), rather than
    // those of a specialisation ("A<bool, T>::f", "A<T*>::f").
    bool TemplateOwnArguments(size_t open, size_t close) const {
        for (size_t a = open + 1; a < close; a += 2) {
            const size_t next = Is(a + 1, "...") ? a + 2 : a + 1;
            if (!IsName(a) || (next != close && !IsPunct(next, ',')))
                return false;
            for (size_t b = open + 1; b < a; ++b)
                if (Text(b) == Text(a))
                    return false;
            bool parameter = false;
            for (size_t h = templateHeads.first; h < templateHeads.second && !parameter; ++h)
                parameter = Text(h) == Text(a) && TemplateParameterAt(h);
            if (!parameter)
                return false;
            a = next - 1;
        }
        return true;
    }

    // Whether the token at h, within the statement's template heads, names a parameter ("T" of "typename T = int").
    bool TemplateParameterAt(size_t h) const {
        return h > templateHeads.first && h + 1 < templateHeads.second && IsName(h) &&
               (IsId(h - 1) || Is(h - 1, "...")) && (IsPunct(h + 1, ',') || IsPunct(h + 1, '>') || IsPunct(h + 1, '='));
    }

    // The parameter names of the statement's last template head, the one of the class it declares: "T, A".
    std::string TemplateParameterNames() const {
        size_t head = templateHeads.second;
        while (head > templateHeads.first && !Is(head - 1, "template"))
            --head;
        std::string names;
        for (size_t h = head; h < templateHeads.second; ++h)
            if (TemplateParameterAt(h))
                names += (names.empty() ? "" : ", ") + std::string(Text(h));
        return names;
    }

    // Parameters of the list at open..close as "(int a, int b)"; also their names and types for the locals.
    struct TParam {
        std::string type;
        std::string name;
        size_t nameTok;
    };
    std::string Params(size_t open, size_t close, std::vector<TParam>* params) const {
        std::string r = "(";
        size_t start = open + 1;
        int depth = 0;
        bool first = true;
        for (size_t j = open + 1; j <= close && j < n; ++j) {
            bool end = j == close;
            const char c = punct[j];
            if (!end) {
                if (c == '(' || c == '[' || c == '{' || c == '<')
                    ++depth;
                else if (c == ')' || c == ']' || c == '}' || c == '>')
                    --depth;
            }
            if (end || (depth == 0 && c == ',')) {
                if (j > start) {
                    if (!first)
                        r += ", ";
                    AppendJoined(r, src, t, start, j);
                    first = false;
                    if (params) {
                        size_t stop = j;
                        for (size_t q = start; q < j; ++q)
                            if (IsPunct(q, '=')) {
                                stop = q;
                                break;
                            }
                        size_t nameTok = stop;
                        for (size_t q = start; q < stop; ++q)
                            if (IsName(q) && q > start)
                                nameTok = q;
                        if (nameTok < stop && !(nameTok + 1 < stop && IsPunct(nameTok + 1, '('))) {
                            TParam& param = params->emplace_back(TParam{{}, std::string(Text(nameTok)), nameTok});
                            AppendJoined(param.type, src, t, start, nameTok);
                            AppendJoined(param.type, src, t, nameTok + 1, stop);
                        }
                    }
                }
                start = j + 1;
            }
        }
        r += ")";
        return r;
    }

    // The '{' of an old-style definition's body when the statement at open..e, which ends at the first ';', is the
    // head of one: a list of names only, then declarations up to a '{' that follows a ';'. n when it is none.
    size_t OldStyleBody(size_t open, size_t close, size_t e) const {
        if (close <= open + 1 || close + 1 >= e || !IsId(close + 1))
            return n;
        for (size_t q = open + 1; q < close; ++q)
            if ((q - open) % 2 == 1 ? !IsName(q) : !IsPunct(q, ','))
                return n;
        if (!IsName(close - 1))
            return n;
        // Each declaration names a parameter: the walk ends at the first that does not ("void f(T) const;"), at
        // anything no declaration holds, and after a stretch far longer than any real list of declarations.
        bool named = false;
        for (size_t j = close + 1, limit = std::min(n, e + 1024); j < limit; ++j) {
            const char c = punct[j];
            if (c == ';') {
                if (!named)
                    return n;
                if (IsPunct(j + 1, '{'))
                    return j + 1;
                named = false;
            } else if (c == '{' || c == '}' || c == '=' || t[j].type == TTokenType::String ||
                       t[j].type == TTokenType::Char || (IsName(j) && IsPunct(j + 1, '(') && !IsPunct(j + 2, '*'))) {
                return n; // "name(" begins the next head
            } else if (!named && IsName(j) && InNameList(open, close, j)) {
                named = true;
            }
        }
        return n;
    }

    // Whether the list of names at open..close holds the name at q.
    bool InNameList(size_t open, size_t close, size_t q) const {
        for (size_t l = open + 1; l < close; l += 2)
            if (Text(l) == Text(q))
                return true;
        return false;
    }

    // The parameters of an old-style definition as "(int a, long b)": each name of the list at open..close with its
    // declaration between close and the body's '{' at body ("int" when it has none), also as params.
    std::string OldStyleParams(size_t open, size_t close, size_t body, std::vector<TParam>& params) const {
        struct TDeclared {
            std::string shown;
            TParam param;
        };
        std::vector<TDeclared> declared;
        // "long b, *c;": a declaration's base type is what stands before its first declarator's name and pointers.
        std::string base;
        size_t declaration = close + 1, from = close + 1; // where the declaration and its declarator being read start
        int depth = 0;
        for (size_t j = close + 1; j < body; ++j) {
            const char c = punct[j];
            if (c == '(' || c == '[')
                ++depth;
            else if (c == ')' || c == ']')
                --depth;
            if (c != ';' && (c != ',' || depth > 0))
                continue;
            size_t nameTok = from;
            while (nameTok < j && !(IsName(nameTok) && InNameList(open, close, nameTok)))
                ++nameTok;
            if (nameTok < j) {
                size_t declStart = nameTok;
                while (declStart > from && (IsPunct(declStart - 1, '*') || IsPunct(declStart - 1, '(')))
                    --declStart;
                if (from == declaration)
                    base = Join(declaration, declStart);
                const std::string prefix = base + Join(declStart, nameTok);
                TDeclared& d = declared.emplace_back(TDeclared{{}, {prefix, std::string(Text(nameTok)), nameTok}});
                AppendJoined(d.param.type, src, t, nameTok + 1, j);
                d.shown = prefix.empty() ? d.param.name : prefix + " " + d.param.name;
                AppendJoined(d.shown, src, t, nameTok + 1, j);
            }
            from = j + 1;
            if (c == ';')
                declaration = from, depth = 0;
        }
        std::string r = "(";
        for (size_t l = open + 1; l < close; l += 2) {
            auto d = std::find_if(declared.begin(), declared.end(),
                                  [&](const TDeclared& x) { return x.param.name == Text(l); });
            TDeclared implicit{"int " + std::string(Text(l)), {"int", std::string(Text(l)), l}};
            const TDeclared& use = d == declared.end() ? implicit : *d;
            r += (l == open + 1 ? "" : ", ") + use.shown;
            params.push_back(use.param);
        }
        return r + ")";
    }

    size_t Declaration(size_t s, size_t k, size_t e, char term, bool isTemplate, bool isTypedef, bool isExtern) {
        TScope& sc = scopes.back();
        bool inClass = sc.kind == TScopeKind::Class;
        // First top-level '(' and '=' (template arguments passed over).
        size_t p = e, eq = e;
        int angle = 0;
        for (size_t j = k; j < e; ++j) {
            if (IsPunct(j, '<') && j > k && (IsId(j - 1) || Is(j - 1, "::")) && !Is(j - 1, "operator") && eq == e) {
                size_t m = Match(j, e);
                if (m < e) {
                    j = m;
                    continue;
                }
            }
            if (IsPunct(j, '(') && angle == 0) {
                p = j;
                break;
            }
            if (IsPunct(j, '=') && !Is(j - 1, "operator")) {
                eq = j;
                break;
            }
            if (IsPunct(j, '[') || IsPunct(j, '{'))
                break;
        }
        if (p < e && p < eq && p > k && Is(p - 1, "operator") && IsPunct(p + 1, ')') && IsPunct(p + 2, '('))
            p += 2; // operator()(...)
        if (p < e && p < eq) {
            size_t close = Match(p, e);
            if (close >= e)
                close = e;
            // "int (*pick(int c))(const void*, int)" is a function named pick whose result is a pointer: its own
            // parameters stand inside the parentheses, what follows them belongs to the result's type.
            TPointerResult result;
            const bool pointerResult = p > k && PointerResult(p, close, e, result);
            if (pointerResult) {
                p = result.params;
                close = result.paramsClose;
            } else if (IsPunct(p + 1, '*') || IsPunct(p + 1, '&') || IsPunct(p + 1, '^') ||
                       (IsName(p + 1) && Is(p + 2, "::") && IsPunct(p + 3, '*'))) {
                return FunctionPointer(s, k, p, close, e, term, isTypedef, inClass);
            }
            size_t nameStart = p, nameTok = p;
            std::string name, qualifier;
            if (!FunctionName(pointerResult ? result.nameFirst : k, p, nameStart, name, qualifier, nameTok))
                return After(e, term);
            // "int f(a, b) int a; long b; {": an old-style definition declares its parameters before its body.
            const size_t oldStyleBody = term == ';' && !isTypedef && !pointerResult ? OldStyleBody(p, close, e) : n;
            const size_t headEnd = oldStyleBody < n ? close + 1 : pointerResult ? result.close : e;
            if (oldStyleBody < n) {
                e = oldStyleBody;
                term = '{';
            }
            std::string ret = Join(k, nameStart);
            // The declaration text around "name(args)" of a pointer result: "int (*" and ")(const void*, int)".
            std::string head, tail;
            if (pointerResult) {
                head = Join(k, result.open) + " (" + PointerPart(result.open + 1, nameStart);
                tail = ")" + result.suffix;
                ret = Join(k, result.open) + " (" + Join(result.open + 1, result.nameFirst) + ")" + result.suffix;
            }
            if (ret.empty()) {
                std::string bare = name[0] == '~' ? name.substr(1) : name;
                const std::string_view last = LastScopePart(qualifier);
                bool ctor =
                    (inClass && bare == sc.className) || (!qualifier.empty() && bare == last.substr(0, last.find('<')));
                if (!ctor && !name.starts_with("operator") &&
                    !(term == '{' && sc.kind != TScopeKind::Class && nameStart == k && FirstOnLine(k)))
                    return After(e, term); // a macro call, not a declaration
            }
            bool literalArgs =
                close > p + 1 && (t[p + 1].type == TTokenType::Number || t[p + 1].type == TTokenType::String ||
                                  t[p + 1].type == TTokenType::Char || Is(p + 1, "this") || Is(p + 1, "nullptr") ||
                                  Is(p + 1, "true") || Is(p + 1, "false"));
            if (literalArgs && term == ';' && !ret.empty() && !isTypedef && !pointerResult)
                return Variables(s, k, e, term, isTypedef, isExtern, inClass);
            // The parameters become locals of a body only.
            std::vector<TParam> params;
            TDraft f;
            f.args = oldStyleBody < n ? OldStyleParams(p, close, e, params)
                                      : Params(p, close, term == '{' && !isTypedef ? &params : nullptr);
            f.name = name;
            std::string trailing;
            for (size_t q = close + 1; q < headEnd; ++q) {
                if (Is(q, "const") || Is(q, "volatile"))
                    trailing += " " + std::string(Text(q));
                if (Is(q, "->") && ret == "auto") {
                    size_t r = q + 1;
                    while (r < e && !IsPunct(r, '{') && !IsPunct(r, '=') && !Is(r, "override") && !Is(r, "final"))
                        ++r;
                    ret = Join(q + 1, r);
                    break;
                }
            }
            f.type = ret;
            f.host = sc.qual;
            if (!qualifier.empty())
                f.host = f.host.empty() ? qualifier : f.host + "::" + qualifier;
            bool body = term == '{';
            bool method = inClass || (!qualifier.empty() && !namespaceNames.Contains(LastScopePart(qualifier)));
            if (isTypedef) {
                f.kind = SK_FunctionTypedef;
                body = false;
            } else if (method) {
                f.kind = body ? SK_Method : SK_MethodPrototype;
            } else {
                f.kind = body ? SK_Function : (isTemplate ? SK_TemplatePrototype : SK_Prototype);
            }
            f.access = inClass ? sc.access : AC_None;
            f.definition = body;
            if (!qualifier.empty())
                f.label = qualifier + "::" + name;
            // "ret host::name(args) const", the host the class's own for a member.
            const std::string* text = &ops;
            if (isTypedef && pointerResult) {
                Operations("typedef ", head, CopyName, CopyArgs, tail);
            } else if (isTypedef) {
                Operations("typedef ", CopyType, " ", CopyName, CopyArgs);
            } else {
                ops.clear();
                if (pointerResult)
                    OperationOf(head);
                else if (!ret.empty())
                    OperationOf(CopyType), OperationOf(" ");
                if (inClass && !qualifier.empty())
                    OperationOf(sc.qual + "::");
                else if (inClass || !f.host.empty())
                    OperationOf(CopyHost), OperationOf("::");
                OperationOf(CopyName), OperationOf(CopyArgs), OperationOf(trailing), OperationOf(tail);
            }
            f.parent = -2;
            SetName(f, nameTok);
            SetStart(f, s);
            int index = Add(f, text);
            if (!body) {
                EndAt(out[index], e);
                return term == ';' ? e + 1 : After(e, term);
            }
            size_t end = Body(e, index, Indent(StatementHead(s)), params);
            EndAt(out[index], end);
            return end < n ? end + 1 : n;
        }
        if (term == '{' && p >= e) {
            // "Type name{...};" brace initialisation, or an unknown block: pass it over.
            size_t after = SkipBlock(e);
            size_t semi = after;
            while (semi < n && !IsPunct(semi, ';') && !IsPunct(semi, '}') && !IsPunct(semi, '{'))
                ++semi;
            Variables(s, k, e, ';', isTypedef, isExtern, inClass);
            return semi < n && IsPunct(semi, ';') ? semi + 1 : semi;
        }
        return Variables(s, k, e, term, isTypedef, isExtern, inClass);
    }

    // A function whose result is a pointer (or reference) to a function or an array: "(*name(params))(...)".
    struct TPointerResult {
        size_t open = 0;        // the '(' that holds the function's name
        size_t close = 0;       // its ')'
        size_t nameFirst = 0;   // the first token of the (qualified) name
        size_t params = 0;      // the '(' of the function's own parameters
        size_t paramsClose = 0; // and its ')'
        std::string suffix;     // the rest of the result's type: "(const void*, int)", "[4]"
    };
    bool PointerResult(size_t open, size_t close, size_t e, TPointerResult& r) const {
        size_t q = open + 1;
        while (q < close && (IsPunct(q, '*') || IsPunct(q, '&') || Is(q, "const") || Is(q, "volatile")))
            ++q;
        if (q == open + 1)
            return false;
        size_t nameLast = q;
        while (IsName(nameLast) && Is(nameLast + 1, "::"))
            nameLast += 2;
        if (!IsName(nameLast) || !IsPunct(nameLast + 1, '('))
            return false; // "(*fp)", "(*table[4])": the pointer's own name
        const size_t paramsClose = Match(nameLast + 1, close);
        if (paramsClose >= close)
            return false;
        for (size_t c = paramsClose + 1; c < close; ++c)
            if (!Is(c, "const") && !Is(c, "volatile") && !Is(c, "noexcept") && !IsPunct(c, '&'))
                return false;
        r.open = open;
        r.close = close;
        r.nameFirst = q;
        r.params = nameLast + 1;
        r.paramsClose = paramsClose;
        r.suffix.clear();
        for (size_t a = close + 1; a < e && (IsPunct(a, '(') || IsPunct(a, '['));) {
            const size_t m = Match(a, e);
            if (m >= e)
                break;
            if (IsPunct(a, '('))
                r.suffix += Params(a, m, nullptr);
            else
                AppendJoined(r.suffix, src, t, a, m + 1);
            a = m + 1;
        }
        return true;
    }

    // The name of the pointer declarator in the parentheses at open..close, their last name ("(*fp)", "(CALLBACK
    // *fp)"), or the name within the inner parentheses of a pointer whose target returns a pointer: "xDlSym" of
    // "(*(*xDlSym)(vfs*, const char* zSymbol))". close when it has none; nameClose: the ')' of the parentheses
    // that hold the name.
    size_t PointerDeclaratorName(size_t open, size_t close, size_t& nameClose) const {
        size_t name = close;
        nameClose = close;
        for (size_t q = open + 1; q < close; ++q) {
            if (IsPunct(q, '(')) {
                const size_t m = Match(q, close);
                if (m >= close)
                    return name;
                if (q == open + 1 || IsPunct(q - 1, '*') || IsPunct(q - 1, '&') || IsPunct(q - 1, '^')) {
                    open = q, close = m, name = m, nameClose = m; // a declarator within
                    continue;
                }
                q = m; // an attribute's parentheses, or the list the inner declarator takes
            } else if (IsName(q)) {
                name = q;
            }
        }
        return name;
    }

    size_t FunctionPointer(size_t s, size_t k, size_t p, size_t close, size_t e, char term, bool isTypedef,
                           bool inClass) {
        size_t nameClose = close;
        const size_t nameTok = PointerDeclaratorName(p, close, nameClose);
        if (nameTok >= close)
            return After(e, term);
        TDraft f;
        f.name = std::string(Text(nameTok));
        f.host = scopes.back().qual;
        // The pointer is called with the list that follows its name's parentheses. Within nested ones, what stands
        // after that list is the result's type: "void (*(*xDlSym)(vfs*))(void)" returns a "void (*)(void)".
        std::string args, result;
        if (nameClose < close) {
            size_t q = nameClose + 1;
            if (IsPunct(q, '(')) {
                const size_t m = Match(q, close);
                if (m < close) {
                    args = Params(q, m, nullptr);
                    q = m + 1;
                }
            }
            result = Join(q, close) + ")";
        }
        if (IsPunct(close + 1, '(')) {
            const size_t m = Match(close + 1, e);
            (nameClose < close ? result : args) += Params(close + 1, m >= e ? e : m, nullptr);
        }
        f.type = Join(k, p) + "(" + Join(p + 1, nameTok) + ")" + args + result;
        f.args = args;
        f.kind = isTypedef ? SK_FunctionTypedef : inClass ? SK_MemberFunctionPointer : SK_FunctionPointer;
        f.text = (isTypedef ? "typedef " : "") + Join(k, p) + " (" + PointerPart(p + 1, nameTok) + f.name + ")" + args +
                 result;
        f.access = inClass ? scopes.back().access : AC_None;
        f.definition = !isTypedef;
        f.parent = -2;
        SetName(f, nameTok);
        SetStart(f, s);
        SetEnd(f, e);
        Add(f);
        return After(e, term);
    }

    size_t Variables(size_t s, size_t k, size_t e, char term, bool isTypedef, bool isExtern, bool inClass) {
        // Split the declarators at top-level commas.
        std::vector<std::pair<size_t, size_t>> parts;
        size_t start = k;
        int depth = 0;
        bool inInit = false;
        for (size_t j = k; j < e; ++j) {
            if (IsPunct(j, '(') || IsPunct(j, '[') || IsPunct(j, '{'))
                ++depth;
            else if (IsPunct(j, ')') || IsPunct(j, ']') || IsPunct(j, '}'))
                --depth;
            else if (!inInit && IsPunct(j, '<') && j > k && IsId(j - 1) && !Is(j - 1, "operator")) {
                size_t m = Match(j, e);
                if (m < e)
                    j = m;
            } else if (IsPunct(j, '=') && depth == 0)
                inInit = true;
            else if (IsPunct(j, ',') && depth == 0) {
                parts.emplace_back(start, j);
                start = j + 1;
                inInit = false;
            }
        }
        parts.emplace_back(start, e);
        std::string base;
        for (size_t d = 0; d < parts.size(); ++d) {
            auto [a, b] = parts[d];
            size_t stop = b;
            int dd = 0;
            for (size_t j = a; j < b; ++j) {
                if (IsPunct(j, '<') && j > a && IsId(j - 1)) {
                    size_t m = Match(j, b);
                    if (m < b) {
                        j = m;
                        continue;
                    }
                }
                if (dd == 0 &&
                    (IsPunct(j, '=') || IsPunct(j, '[') || IsPunct(j, ':') || IsPunct(j, '{') || IsPunct(j, '('))) {
                    stop = j;
                    break;
                }
            }
            size_t nameTok = stop;
            for (size_t j = a; j < stop; ++j)
                if (IsName(j))
                    nameTok = j;
            if (nameTok >= stop)
                return After(e, term);
            size_t declStart = nameTok;
            while (declStart > a &&
                   (IsPunct(declStart - 1, '*') || IsPunct(declStart - 1, '&') || Is(declStart - 1, "&&") ||
                    (Is(declStart - 1, "const") && declStart - 1 > a && IsPunct(declStart - 2, '*'))))
                --declStart;
            if (d == 0) {
                base = Join(a, declStart);
                if (base.empty() || (IsKeyword(base) && !IsBuiltinType(base)))
                    return After(e, term);
                bool typeSeen = false;
                for (size_t j = a; j < declStart; ++j)
                    if (IsId(j) && (IsBuiltinType(Text(j)) || !IsKeyword(Text(j))))
                        typeSeen = true;
                if (!typeSeen)
                    return After(e, term);
            }
            std::string ptr = Join(declStart, nameTok);
            std::string arr = stop < b && IsPunct(stop, '[') ? "[]" : "";
            TDraft v;
            v.name = std::string(Text(nameTok));
            v.host = scopes.back().qual;
            v.type = base + ptr;
            if (v.type.find("auto") != std::string::npos && stop < b && IsPunct(stop, '='))
                v.type = DeduceAuto(stop + 1, b, v.type);
            v.kind = isTypedef ? SK_Typedef : inClass ? SK_MemberVariable : SK_Variable;
            v.access = inClass ? scopes.back().access : AC_None;
            v.definition = !isExtern && !isTypedef;
            const std::string_view prefix = isTypedef ? "typedef " : isExtern ? "extern " : "";
            const std::string* text = nullptr;
            if (arr.empty())
                text = Operations(prefix, CopyType, " ", CopyName);
            else
                v.text = std::string(prefix) + v.type + " " + v.name + arr;
            v.type += arr;
            v.parent = -2;
            SetName(v, nameTok);
            SetStart(v, d == 0 ? s : a);
            SetEnd(v, e);
            Add(v, text);
        }
        return After(e, term);
    }

    // The type an "auto" initialiser names: new T -> T*, T(...) or T{...} -> T, make_unique<T>() -> T*.
    std::string DeduceAuto(size_t a, size_t b, const std::string& fallback) const {
        if (a >= b)
            return fallback;
        if (Is(a, "new")) {
            size_t j = a + 1;
            std::string name;
            while (j < b && (IsName(j) || Is(j, "::"))) {
                name.append(Text(j));
                ++j;
            }
            return name.empty() ? fallback : name + "*";
        }
        size_t j = a;
        std::string name;
        while (j < b && (IsName(j) || Is(j, "::"))) {
            name.append(Text(j));
            ++j;
        }
        if (name.empty())
            return fallback;
        if (IsPunct(j, '<')) {
            size_t m = Match(j, b);
            if (m < b) {
                if (name.ends_with("make_unique") || name.ends_with("make_shared"))
                    return Join(j + 1, m) + "*";
                name += Join(j, m + 1);
                j = m + 1;
            }
        }
        if (IsPunct(j, '(') || IsPunct(j, '{'))
            return name;
        return fallback;
    }

    // ---- function bodies ----
    struct TBlock {
        size_t open;
        std::vector<int> locals;
    };

    // text: the declaration text when it is not "type name" ("void (*cb)(int)").
    void AddLocal(const std::string& type, size_t nameTok, int function, std::vector<TBlock>& blocks,
                  const std::string& text = {}) {
        TDraft l;
        l.kind = SK_Variable;
        l.name = std::string(Text(nameTok));
        l.type = type;
        l.local = true;
        l.hidden = true;
        l.parent = function;
        l.definition = true;
        SetName(l, nameTok);
        SetStart(l, nameTok);
        l.text = text;
        Put(l, text.empty() ? Operations(CopyType, " ", CopyName) : nullptr);
        blocks.back().locals.push_back(static_cast<int>(out.size()) - 1);
    }

    // Recognises "Type name [= ...], *name2 ..." at i; records the locals. "for (int i = 0; ...)" too.
    void LocalDeclaration(size_t i, size_t limit, int function, std::vector<TBlock>& blocks) {
        static const TWordSet notTypes = {
            "return", "delete",  "throw",     "goto",     "case",     "default",       "else",      "new",
            "sizeof", "using",   "typedef",   "break",    "continue", "co_return",     "co_yield",  "co_await",
            "if",     "for",     "while",     "switch",   "do",       "try",           "catch",     "this",
            "true",   "false",   "nullptr",   "operator", "template", "static_assert", "namespace", "friend",
            "public", "private", "protected", "asm",      "__asm__"};
        size_t j = i;
        while (j < limit && IsId(j) && (IsDeclSpecifier(Text(j)) || Text(j) == "const" || Text(j) == "volatile"))
            ++j;
        if (j >= limit || !IsId(j) || notTypes.Has(Text(j)))
            return;
        size_t typeStart = j;
        if (Is(j, "struct") || Is(j, "class") || Is(j, "union") || Is(j, "enum") || Is(j, "typename"))
            ++j;
        bool builtin = false;
        while (j < limit && IsId(j) && IsBuiltinType(Text(j)) && !Is(j, "struct") && !Is(j, "class")) {
            builtin = true;
            ++j;
        }
        if (!builtin) {
            if (Is(j, "::"))
                ++j;
            if (!IsName(j))
                return;
            ++j;
            while (true) {
                if (IsPunct(j, '<')) {
                    size_t m = Match(j, limit);
                    if (m >= limit)
                        return;
                    j = m + 1;
                }
                if (Is(j, "::") && IsName(j + 1)) {
                    j += 2;
                    continue;
                }
                break;
            }
            while (j < limit && IsId(j) && (Text(j) == "const" || Text(j) == "volatile"))
                ++j;
        }
        std::string base = Join(typeStart, j);
        bool first = true;
        while (j < limit) {
            size_t d = j;
            while (d < limit && (IsPunct(d, '*') || IsPunct(d, '&') || Is(d, "&&") || Is(d, "const")))
                ++d;
            if (IsPunct(d, '(') && (IsPunct(d + 1, '*') || IsPunct(d + 1, '&') || IsPunct(d + 1, '^'))) {
                // "void (*cb)(int) = f;": a pointer to a function
                const size_t close = Match(d, limit);
                size_t nameClose = close;
                const size_t name = close < limit ? PointerDeclaratorName(d, close, nameClose) : limit;
                const size_t list = close + 1;
                const size_t listClose =
                    name < close && nameClose == close && IsPunct(list, '(') ? Match(list, limit) : limit;
                const size_t after = listClose + 1;
                if (listClose >= limit ||
                    !(after >= limit || IsPunct(after, '=') || IsPunct(after, ',') || IsPunct(after, ';')))
                    return;
                const std::string params = Params(list, listClose, nullptr);
                std::string text = base + " " + Join(j, d) + "(" + PointerPart(d + 1, name);
                text.append(Text(name));
                AddLocal(base + Join(j, d) + "(" + Join(d + 1, name) + ")" + params, name, function, blocks,
                         text + ")" + params);
                first = false;
                d = SkipInitialiser(after, limit);
                if (d >= limit)
                    return;
                j = d + 1;
                continue;
            }
            if (!IsName(d))
                return;
            size_t after = d + 1;
            bool ok = after >= limit || IsPunct(after, '=') || IsPunct(after, ';') || IsPunct(after, ',') ||
                      IsPunct(after, '[') || IsPunct(after, '{') || IsPunct(after, ')') ||
                      (IsPunct(after, ':') && !Is(after, "::")) || (IsPunct(after, '(') && !first) ||
                      (IsPunct(after, '(') && first && (d > j || t[after].type == TTokenType::Punct));
            if (IsPunct(after, '(') && first) {
                // "T x(args);" is a variable only when the type is a real type word followed by a name.
                ok = !builtin || d > j;
            }
            if (!ok)
                return;
            std::string type = base + Join(j, d);
            if (base.find("auto") != std::string::npos && IsPunct(after, '=')) {
                size_t endInit = after + 1;
                while (endInit < limit && !IsPunct(endInit, ';') && !IsPunct(endInit, ','))
                    ++endInit;
                type = DeduceAuto(after + 1, endInit, type);
            }
            AddLocal(type, d, function, blocks);
            first = false;
            const size_t q = SkipInitialiser(after, limit);
            if (q >= limit)
                return;
            j = q + 1;
        }
    }

    // Passes a local declarator's initialiser from after its name: the index of the top-level ',' that begins the
    // next declarator, or limit when none follows.
    size_t SkipInitialiser(size_t q, size_t limit) const {
        int depth = 0;
        for (; q < limit; ++q) {
            if (IsPunct(q, '(') || IsPunct(q, '[') || IsPunct(q, '{')) {
                ++depth;
            } else if (IsPunct(q, ')') || IsPunct(q, ']') || IsPunct(q, '}')) {
                if (--depth < 0)
                    return limit;
            } else if (depth == 0 && (IsPunct(q, ';') || (IsPunct(q, ':') && !Is(q, "::")))) {
                return limit;
            } else if (depth == 0 && IsPunct(q, ',')) {
                return q;
            }
        }
        return limit;
    }

    void CloseBlock(std::vector<TBlock>& blocks, size_t closeTok) {
        for (int l : blocks.back().locals) {
            if (closeTok < n)
                EndAt(out[l], closeTok);
            else
                EndAtFileEnd(out[l]);
        }
        blocks.pop_back();
    }

    // Looks like the head of a new definition at the outer level: "Type name(...) {" or "class X {".
    bool LooksLikeDefinitionHead(size_t i) const {
        if (Is(i, "class") || Is(i, "struct") || Is(i, "namespace") || Is(i, "template") || Is(i, "typedef") ||
            Is(i, "enum") || Is(i, "union"))
            return true;
        size_t j = i;
        int names = 0;
        while (j < n && j < i + 12 && (IsId(j) || Is(j, "::") || IsPunct(j, '*') || IsPunct(j, '&'))) {
            if (IsId(j))
                ++names;
            ++j;
        }
        if (names < 2 || !IsPunct(j, '('))
            return false;
        size_t m = Match(j, n);
        if (m >= n)
            return false;
        size_t after = m + 1;
        while (after < n && IsId(after) && (Is(after, "const") || Is(after, "noexcept") || Is(after, "override")))
            ++after;
        return IsPunct(after, '{');
    }

    // Scans a function body from its '{' at open; returns the index of its closing '}' (or of the last token
    // of the body when the body is not closed).
    size_t Body(size_t open, int function, uint32_t headColumn, const std::vector<TParam>& params) {
        std::vector<TBlock> blocks;
        blocks.push_back({open, {}});
        for (const TParam& p : params) {
            TDraft l;
            l.kind = SK_Variable;
            l.name = p.name;
            l.type = p.type;
            l.local = true;
            l.hidden = true;
            l.parent = function;
            l.definition = true;
            SetName(l, p.nameTok);
            SetStart(l, open);
            Put(l, Operations(CopyType, " ", CopyName));
            blocks.back().locals.push_back(static_cast<int>(out.size()) - 1);
        }
        bool stmtStart = true;
        std::vector<size_t> controlCloses;
        int paren = 0;
        std::optional<TRecovery> recovery;
        for (size_t j = open + 1; j < n; ++j) {
            if (Poll())
                break;
            const TToken& tok = t[j];
            if (const char c = punct[j]; c != 0) {
                if (c == '{') {
                    blocks.push_back({j, {}});
                    stmtStart = true;
                    continue;
                }
                if (c == '}') {
                    // A brace at or left of the function's head column, with blocks open, ends the function in
                    // half-typed code, but closes a block in balanced code ("case 1: {" ... "}" at column 1). The
                    // scan goes on as if balanced and comes back to the brace when the body turns out not to be.
                    if (blocks.size() > 1 && FirstOnLine(j) && Indent(j) <= headColumn && !recovery) {
                        if (braceRecoveryOnly) {
                            while (blocks.size() > 1)
                                CloseBlock(blocks, j);
                        } else {
                            recovery.emplace(TRecovery{j, out.size(), {}, blocks.size() - 1});
                            for (const TBlock& b : blocks)
                                recovery->locals.insert(recovery->locals.end(), b.locals.begin(), b.locals.end());
                        }
                    }
                    CloseBlock(blocks, j);
                    if (blocks.empty()) {
                        // The brace of an enclosing scope left of the head.
                        if (recovery && FirstOnLine(j) && Indent(j) < headColumn) {
                            Proof(j);
                            return Recover(*recovery);
                        }
                        // Or one that the scopes around the function need ("}  // namespace detail" at the
                        // head's column): only the body that a first scan found certain goes back.
                        if (recovery && open == ruleAt)
                            return Recover(*recovery);
                        if (recovery && ruleAt == SIZE_MAX &&
                            ScopesLackBraceAfter(j, headColumn, recovery->blocksLeft)) {
                            ruleSite = open;
                            ruleSiteEnd = j;
                            ruleSiteScopes.clear();
                            for (const TScope& scope : scopes)
                                ruleSiteScopes.push_back(scope.open);
                            Proof(j);
                        } else if (FirstOnLine(j) &&
                                   (Indent(j) < headColumn || (FirstOnLine(open) && Indent(j) < Indent(open)))) {
                            Proof(j); // closed left of its head or of its own '{' on a line of its own
                        }
                        return j;
                    }
                    stmtStart = true;
                    paren = 0;
                    continue;
                }
                if (c == ';') {
                    stmtStart = paren == 0;
                    continue;
                }
                if (c == '(') {
                    ++paren;
                } else if (c == ')') {
                    if (paren > 0)
                        --paren;
                    if (!controlCloses.empty() && controlCloses.back() == j) {
                        controlCloses.pop_back();
                        stmtStart = true;
                        continue;
                    }
                } else if (c == ':' && paren == 0) {
                    stmtStart = true;
                    continue;
                }
                stmtStart = false;
                continue;
            }
            if (tok.type == TTokenType::Identifier) {
                std::string_view w = TokenText(src, tok);
                if (FirstOnLine(j) && Indent(j) <= headColumn && Indent(j) <= Indent(open) &&
                    LooksLikeDefinitionHead(j)) {
                    // Half-typed code: the body never closed; a new definition starts here.
                    Proof(j);
                    if (recovery)
                        return Recover(*recovery);
                    size_t last = j - 1;
                    while (!blocks.empty())
                        CloseBlock(blocks, last);
                    return last;
                }
                if (w == "for" || w == "while" || w == "if" || w == "switch" || w == "catch") {
                    if (IsPunct(j + 1, '(')) {
                        size_t m = Match(j + 1, n);
                        if (m < n) {
                            controlCloses.push_back(m);
                            if (w == "for" || w == "catch" || w == "if")
                                LocalDeclaration(j + 2, m, function, blocks);
                        }
                        ++paren;
                        ++j;
                        stmtStart = false;
                        continue;
                    }
                }
                if (w == "else" || w == "do" || w == "try") {
                    stmtStart = true;
                    continue;
                }
                if (stmtStart && paren == 0) {
                    size_t limit = j;
                    while (limit < n && !IsPunct(limit, ';') && !IsPunct(limit, '{') && !IsPunct(limit, '}'))
                        ++limit;
                    LocalDeclaration(j, limit, function, blocks);
                }
            }
            stmtStart = false;
        }
        if (recovery && !stopped) {
            // Never closed: the column-1 brace ends it after all. A later body is not scanned ahead again, so that
            // text of many unclosed bodies costs no more than one pass.
            braceRecoveryOnly = true;
            Proof(n);
            return Recover(*recovery);
        }
        if (!stopped)
            Proof(n);
        size_t last = n ? n - 1 : 0;
        while (!blocks.empty())
            CloseBlock(blocks, n);
        return last;
    }

    void Proof(size_t at) { lastProof = std::max(lastProof, at); }

    // Whether a body that closes at the brace at j, with open blocks (its own included) left at its column-1 brace,
    // reads right when it ends at that brace instead: its open braces up to j then close as many of the
    // namespaces, extern "C" blocks and classes around it, the last of them (j) no deeper than that scope's head,
    // and the text after j closes exactly the rest and opens nothing it leaves open. Counting only the braces of
    // statements that start at or left of the body's head and of the innermost scope's head, the scopes must lack
    // braces too, so that a block left open further down (in a half-typed later function) is not blamed on it.
    bool ScopesLackBraceAfter(size_t j, uint32_t headColumn, size_t open) {
        const size_t around = scopes.size() - 1; // the file's own scope has no brace
        if (open == 0 || open > around || LineIndent(j) > scopes[scopes.size() - open].headColumn)
            return false;
        const size_t rest = around - open;
        return ClosersFrom(j + 1, UINT32_MAX) == rest && NetClosersFrom(j + 1) == static_cast<int64_t>(rest) &&
               ClosersFrom(j + 1, std::min(headColumn, scopes.back().headColumn)) < around;
    }

    // The number of '}' from token from on that close no '{' opened from there on, counting only the braces of
    // statements that start at or left of column (a '}' first on its line where it stands): a head wrapped over
    // lines ("int f(int a,\n        int b) {", "auto f()\n    -> int {") counts its brace at the head's column.
    // The braces from the first place asked about on are listed once, and the counts for a column are made once
    // (for a few columns at most): the scan asks about later places as it goes on, so that a file of many such
    // bodies is read once, and a body near the end of a large file (the one being typed) costs little.
    std::vector<uint32_t> braces;       // their tokens; a text has fewer tokens than MaxTokenizedBytes
    std::vector<uint32_t> braceIndents; // the indent of each one's statement, made when a column is first asked for
    std::vector<int32_t> braceNet;      // per brace, the '}' less the '{' from it on; one more for the end
    size_t listedFrom = SIZE_MAX;       // the first token the list covers
    int relists = 0;
    struct TClosers {
        uint32_t column;
        std::vector<uint32_t> from; // per brace, the count from it on; one more for the end
    };
    std::vector<TClosers> closers;
    static constexpr size_t MaxCloserColumns = 8;

    void ListBraces(size_t from) {
        // A place before the list, after a body went back to its column-1 brace: past a few of them the list
        // covers the whole text, so that no text makes it again and again.
        if (listedFrom != SIZE_MAX && ++relists > 3)
            from = 0;
        listedFrom = from;
        braces.clear();
        braceIndents.clear();
        closers.clear();
        for (size_t i = from; i < n; ++i)
            if (punct[i] == '{' || punct[i] == '}')
                braces.push_back(static_cast<uint32_t>(i));
        braceNet.assign(braces.size() + 1, 0);
        for (size_t b = braces.size(); b-- > 0;)
            braceNet[b] = braceNet[b + 1] + (punct[braces[b]] == '}' ? 1 : -1);
    }

    int64_t NetClosersFrom(size_t from) {
        if (from < listedFrom)
            ListBraces(from);
        const auto at = std::lower_bound(braces.begin(), braces.end(), from);
        return braceNet[static_cast<size_t>(at - braces.begin())];
    }

    // Whether the ':' at colon ends a class head whose bases follow on the next line ("struct S :"), not a label.
    bool ClassHeadColon(size_t colon) const {
        for (size_t k = colon; k-- > 0 && t[k].line == t[colon].line;)
            if (IsId(k) && (Is(k, "class") || Is(k, "struct") || Is(k, "union") || Is(k, "enum")))
                return true;
        return false;
    }

    // A line goes on with the statement before it unless that ended, or ended in a label ("case 1:", "public:"; not
    // "K() :" before an initialiser list, nor "struct S :" before its bases). Each brace's line is walked back to
    // its statement's first line, which stops at the line of the brace before: every token is looked at once at
    // most. A statement after a label stands no further left than the label ("case 227:" / "{" / "  }", as
    // generated parsers write, is a block of the switch, not one at column 1).
    void MeasureBraceIndents() {
        braceIndents.reserve(braces.size());
        uint32_t knownLine = 0, knownIndent = 0; // the statement indent of the last brace's line
        for (const uint32_t brace : braces) {
            size_t first = brace;
            uint32_t indent = 0;
            for (;;) {
                const uint32_t line = t[first].line;
                if (line == knownLine) {
                    indent = knownIndent;
                    break;
                }
                while (first > listedFrom && t[first - 1].line == line)
                    --first;
                const char before = first > listedFrom ? punct[first - 1] : ';'; // the list starts after a body
                if (before == ';' || before == '{' || before == '}') {
                    indent = Indent(first);
                    break;
                }
                if (before == ':' && !(first >= 2 && punct[first - 2] == ')') && !ClassHeadColon(first - 1)) {
                    indent = std::max(Indent(first), LineIndent(first - 1));
                    break;
                }
                --first;
            }
            knownLine = t[brace].line;
            knownIndent = indent;
            braceIndents.push_back(FirstOnLine(brace) && punct[brace] == '}' ? Indent(brace) : indent);
        }
    }

    size_t ClosersFrom(size_t from, uint32_t column) {
        if (from < listedFrom)
            ListBraces(from);
        auto counts =
            std::find_if(closers.begin(), closers.end(), [&](const TClosers& c) { return c.column == column; });
        if (counts == closers.end()) {
            if (closers.size() >= MaxCloserColumns)
                return SIZE_MAX; // past a few head columns the body is taken as balanced, as it always was
            const bool every = column == UINT32_MAX;
            if (!every && braceIndents.empty() && !braces.empty())
                MeasureBraceIndents();
            TClosers made{column, std::vector<uint32_t>(braces.size() + 1, 0)};
            for (size_t b = braces.size(); b-- > 0;) {
                const uint32_t after = made.from[b + 1];
                if (!every && braceIndents[b] > column)
                    made.from[b] = after;
                else if (punct[braces[b]] == '}')
                    made.from[b] = after + 1;
                else
                    made.from[b] = after > 0 ? after - 1 : 0;
            }
            closers.push_back(std::move(made));
            counts = closers.end() - 1;
        }
        const auto at = std::lower_bound(braces.begin(), braces.end(), from);
        return counts->from[static_cast<size_t>(at - braces.begin())];
    }

    // Where a body went back to: the brace at or left of its head's column, what the unit held then, and the locals
    // of the blocks open there (the brace ends them).
    struct TRecovery {
        size_t brace;
        size_t entries;
        std::vector<int> locals;
        size_t blocksLeft; // the blocks still open after the brace, the body's own included
    };
    size_t Recover(const TRecovery& r) {
        out.Truncate(r.entries);
        for (int l : r.locals)
            EndAt(out[l], r.brace);
        return r.brace;
    }

    void CloseOpenEntries() {
        for (TEntry& e : out)
            if (e.EndLine() == 0 && e.StartLine() != 0)
                EndAtFileEnd(e);
    }
};

} // namespace

void AppendJoined(std::string& r, std::string_view text, const std::vector<TToken>& tokens, size_t from, size_t to) {
    to = std::min(to, tokens.size());
    if (from >= to)
        return;
    const size_t base = r.size(); // the joined text starts here: what stands before is not looked at
    size_t most = 0;              // each token and the blanks it may bring
    for (size_t i = from; i < to; ++i)
        most += tokens[i].length + 2;
    r.reserve(base + most);
    // Blanks are never doubled: a blank after a blank is dropped as it comes (also inside literals).
    auto blank = [&]() {
        if (r.size() == base || r.back() != ' ')
            r.push_back(' ');
    };
    // Only literals hold blanks: other tokens go in whole.
    auto put = [&](std::string_view piece, TTokenType type) {
        if (type != TTokenType::String && type != TTokenType::Char) {
            r.append(piece);
            return;
        }
        for (char c : piece)
            if (c != ' ' || r.size() == base || r.back() != ' ')
                r.push_back(c);
    };
    bool prevWord = false;
    for (size_t i = from; i < to; ++i) {
        const TToken& t = tokens[i];
        std::string_view w = TokenText(text, t);
        bool word = t.type != TTokenType::Punct;
        const bool any = r.size() > base;
        const char back = any ? r.back() : ' ';
        if (word && prevWord)
            blank();
        else if (word && any && (back == '*' || back == '&' || back == '>'))
            blank(); // "char* name", "vector<int> v"
        else if (any && t.type == TTokenType::Punct && (w == "=" || w == "&&" || w == "||"))
            blank();
        else if (any && word && (back == '=' || back == ','))
            blank();
        put(w, t.type);
        if (w == "=")
            blank(), word = false;
        prevWord = word;
        if (w == ",")
            blank();
    }
    while (r.size() > base && r.back() == ' ')
        r.pop_back();
}

std::string JoinTokens(std::string_view text, const std::vector<TToken>& tokens, size_t from, size_t to) {
    std::string r;
    AppendJoined(r, text, tokens, from, to);
    return r;
}

size_t TNameSet::Find(std::string_view name, uint32_t hash) const {
    const size_t mask = slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const TSlot& slot = slots[at];
        if (slot.at == 0 || (slot.hash == hash && std::string_view(bytes).substr(slot.at - 1, slot.size) == name))
            return at;
    }
}

bool TNameSet::Contains(std::string_view name) const {
    return used > 0 && slots[Find(name, TIdLists::Hash(name))].at != 0;
}

bool TNameSet::Insert(std::string_view name) {
    if ((used + 1) * 2 > slots.size()) {
        std::vector<TSlot> old(std::max<size_t>(slots.size() * 2, 64));
        old.swap(slots);
        for (const TSlot& slot : old) {
            if (slot.at == 0)
                continue;
            size_t at = slot.hash & (slots.size() - 1);
            while (slots[at].at != 0)
                at = (at + 1) & (slots.size() - 1);
            slots[at] = slot;
        }
    }
    const uint32_t hash = TIdLists::Hash(name);
    TSlot& slot = slots[Find(name, hash)];
    if (slot.at != 0)
        return false;
    slot = {hash, static_cast<uint32_t>(bytes.size() + 1), static_cast<uint32_t>(name.size())};
    bytes.append(name);
    ++used;
    return true;
}

// The entry of a directive at its name, spanning it whole: its texts are views of the directive's, its text
// one of the forms made for the file.
void TDirectiveEntries::Put(const TDirective& d, int kind, const TEntryTextViews& texts, const std::string& text) {
    TEntry e;
    e.kind = kind;
    e.definition = kind == SK_Macro;
    TPositions at;
    at.line = static_cast<int>(d.nameLine);
    at.column = static_cast<int>(d.nameColumn);
    at.startLine = static_cast<int>(d.line);
    at.startColumn = static_cast<int>(d.column);
    at.endLine = static_cast<int>(d.endLine);
    at.endColumn = static_cast<int>(d.endColumn);
    unit.SetTexts(e, at, texts, &text);
    unit.entries.push_back(e);
}

TDirectiveEntries::TDirectiveEntries(TFileUnit& unit) : unit(unit) {
    // The texts of directives come in six forms: made once per file rather than once per directive.
    for (bool angle : {false, true}) {
        std::string& ops = includeTexts[angle];
        TTextOperations::Literal(ops, angle ? "#include <" : "#include \"");
        TTextOperations::Copy(ops, 0);
        TTextOperations::Literal(ops, angle ? ">" : "\"");
    }
    for (int form = 0; form < 4; ++form) {
        std::string& ops = defineTexts[form];
        TTextOperations::Literal(ops, "#define ");
        TTextOperations::Copy(ops, 0);
        if (form & 1)
            TTextOperations::Copy(ops, 3); // the parameters
        if (form & 2) {
            TTextOperations::Literal(ops, " ");
            TTextOperations::Copy(ops, 2); // the body
        }
    }
}

void TDirectiveEntries::Take(const TDirective& d) {
    if (d.kind == TDirectiveKind::Include) {
        unit.includes.push_back({d.name, "", d.angle, static_cast<int>(d.line)});
        if (d.skipped || d.name.empty())
            return;
        Put(d, SK_Include, {d.name, {}, {}, {}, {}, {}}, includeTexts[d.angle]);
    } else if (d.kind == TDirectiveKind::Define && !d.name.empty()) {
        if (d.params.empty() && IsSkippableMacroBody(d.body))
            skipMacros.Insert(d.name);
        if (d.skipped && defined.Contains(d.name))
            return;
        defined.Insert(d.name);
        const std::string_view body = std::string_view(d.body).substr(0, 200);
        Put(d, SK_Macro, {d.name, {}, body, d.params, {}, {}},
            defineTexts[(d.params.empty() ? 0 : 1) + (body.empty() ? 0 : 2)]);
    }
}

bool ScanDeclarations(TFileUnit& unit, std::string_view text, const TTokenizedText& tokens,
                      const TDirectiveEntries& directives, const int* stopWord) {
    // The first scan reads every body as balanced where nothing proves otherwise; only when it finds one body
    // certain to lack its brace is the text scanned again with that body ending at its column-1 brace.
    const size_t entries = unit.entries.size(), texts = unit.texts.Size();
    size_t site = SIZE_MAX;
    {
        TScanner first(unit, text, tokens, directives.SkippedMacros(), stopWord, SIZE_MAX);
        if (!first.Run())
            return false;
        site = first.RuleSite();
    }
    if (site == SIZE_MAX)
        return true;
    unit.entries.Truncate(entries);
    unit.texts.Truncate(texts);
    return TScanner(unit, text, tokens, directives.SkippedMacros(), stopWord, site).Run();
}
