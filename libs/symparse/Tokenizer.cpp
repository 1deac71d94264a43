/*
 * Turns a text into tokens, preprocessor directives and a list of line starts in one pass from
 * front to back. Run looks at the class of the byte at i and hands over to a scanner that moves i
 * past what it reads. A scanner that steps over a line break has to report it to NewLine, since
 * all lines and columns rest on that count. Directive gathers its logical line, reports it and
 * keeps the stack of conditional groups, which decides whether the tokens that follow are emitted.
 * A stop word, polled on the way, can end the pass early with what was found so far.
 */
#include "Tokenizer.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A null word means the work cannot be stopped, and values other than 1 do not stop it. The
// relaxed load is enough because only the word itself is read, and nothing else is ordered by it.
bool StopRequested(const int* stopWord) {
    return stopWord && __atomic_load_n(stopWord, __ATOMIC_RELAXED) == 1;
}

namespace {

// One conditional group: whether its current branch is taken and whether any branch was.
struct TCondGroup {
    // Copied from the enclosing group when this one opens, so that no branch inside skipped text
    // is ever taken.
    bool parentTaking;
    bool taking;
    bool anyTaken;
    bool zeroGroup; // "#if 0": a later branch is taken instead
};

// What a byte starts, looked up once per byte of the text.
enum TByteClass : uint8_t { BC_Punct, BC_Space, BC_Newline, BC_Ident, BC_Digit, BC_Special };

// Built at compile time. The identifier test comes first, so it wins for any byte that
// IsIdentStart accepts; bytes that match nothing become BC_Punct.
constexpr std::array<uint8_t, 256> ByteClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        classes[c] = IsIdentStart(ch)                                                         ? BC_Ident
                     : c >= '0' && c <= '9'                                                   ? BC_Digit
                     : c == '\n'                                                              ? BC_Newline
                     : c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'           ? BC_Space
                     : c == '\\' || c == '/' || c == '#' || c == '"' || c == '\'' || c == '.' ? BC_Special
                                                                                              : BC_Punct;
    }
    return classes;
}();

constexpr std::array<bool, 256> IdentBytes = [] {
    std::array<bool, 256> ident{};
    for (int c = 0; c < 256; ++c)
        ident[c] = IsIdentChar(static_cast<char>(c));
    return ident;
}();

// Bytes after which a directive's line is no longer plain text to copy.
constexpr std::array<bool, 256> LineSpecialBytes = [] {
    // The line break is not in the table: the loops that use it test for '\n' themselves.
    std::array<bool, 256> special{};
    for (unsigned char c : {'\\', '/', '"', '\'', '\r'})
        special[c] = true;
    return special;
}();

// The end of the identifier that goes on at i: the first place (up to n) of a byte no identifier holds.
size_t IdentEnd(std::string_view s, size_t i, size_t n) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: letters (either case), digits, '_' and every byte above 127 (negative here).
    auto within = [](__m128i v, char low, char high) {
        // The compares are strict and signed, so each bound is moved out by one, and bytes above
        // 127 fail the low bound.
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                             _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        // Setting bit 0x20 folds 'A' (0x41) onto 'a' (0x61), while '@' and '[' land on 0x60 and
        // 0x7B, just outside the range. '_' becomes 0x7F that way and so needs its own compare.
        const __m128i ident =
            _mm_or_si128(_mm_or_si128(within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z'), within(v, '0', '9')),
                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmplt_epi8(v, _mm_setzero_si128())));
        // A set bit marks a byte that ends the identifier. With "ab c" at i, bits 0 and 1 are
        // clear and bit 2 is the lowest one set, so the end is i + 2.
        if (const int other = ~_mm_movemask_epi8(ident) & 0xFFFF)
            return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(other)));
    }
#endif
    // Takes the last bytes, fewer than sixteen, or the whole identifier where SSE2 is not there.
    while (i < n && IdentBytes[static_cast<unsigned char>(s[i])])
        ++i;
    return i;
}

// Whether any of the eight bytes of w is c: a byte of w ^ c*0x01..01 is zero.
constexpr uint64_t HasByte(uint64_t w, unsigned char c) {
    const uint64_t x = w ^ (0x0101010101010101ULL * c);
    // A zero byte of x turns into 0xFF by the subtraction and keeps its high bit; ~x drops bytes
    // that had that bit before. A borrow can also mark a 0x01 byte above a zero one, so the result
    // tells whether there is a match, not where.
    return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
}

// The first place from i on (up to n) that holds a line break or a byte of LineSpecialBytes: sixteen or eight
// bytes are looked at together while none of them is one.
size_t PlainEnd(std::string_view s, size_t i, size_t n) {
#if defined(__SSE2__)
    auto same = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const __m128i found = _mm_or_si128(_mm_or_si128(_mm_or_si128(same(v, '\n'), same(v, '\\')), same(v, '/')),
                                           _mm_or_si128(_mm_or_si128(same(v, '"'), same(v, '\'')), same(v, '\r')));
        if (const int bits = _mm_movemask_epi8(found))
            return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(bits)));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        // The word only tells that one of the eight bytes matches; the loop below finds which.
        if (HasByte(w, '\n') | HasByte(w, '\\') | HasByte(w, '/') | HasByte(w, '"') | HasByte(w, '\'') |
            HasByte(w, '\r'))
            break;
    }
    while (i < n && s[i] != '\n' && !LineSpecialBytes[static_cast<unsigned char>(s[i])])
        ++i;
    return i;
}

class TTokenizer {
public:
    // The text is viewed and the rest is held by reference or pointer, so all of it has to outlive
    // the run.
    TTokenizer(std::string_view text, TTokenizedText& out, const int* stopWord, TDirectiveSink* sink)
        : s(text), n(text.size()), out(out), stopWord(stopWord), sink(sink) {}

    void Run() {
        // Dense code has a token in every four or five bytes: room for all of them at once, so that the vector
        // is not copied while it grows.
        out.tokens.reserve(n / 3 + 16);
        out.lineStarts.reserve(n / 30 + 16);
        out.lineStarts.push_back(0);
        // Blanks and comments leave this as it is, so a '#' after an indent or a block comment
        // still opens a directive.
        bool lineStart = true;
        size_t nextPoll = 1 << 16;
        while (i < n) {
            // Looked at about every 64 KiB and only between tokens; a text shorter than that never
            // reads the stop word. What was found before a stop stays in out.
            if (i >= nextPoll) {
                nextPoll = i + (1 << 16);
                if (StopRequested(stopWord)) {
                    out.stopped = true;
                    return;
                }
            }
            const char c = s[i];
            const size_t start = i;
            TTokenType type;
            switch (ByteClasses[static_cast<unsigned char>(c)]) {
            case BC_Space:
                // Indentation comes in runs: eight blanks at a time, then one by one.
                for (++i; i + 8 <= n; i += 8) {
                    uint64_t word;
                    std::memcpy(&word, s.data() + i, 8);
                    // Eight equal bytes read the same in either byte order. Tabs and shorter runs
                    // are left to the loop below.
                    if (word != 0x2020202020202020ULL)
                        break;
                }
                while (i < n && ByteClasses[static_cast<unsigned char>(s[i])] == BC_Space)
                    ++i;
                continue;
            case BC_Newline:
                NewLine(i + 1);
                ++i;
                lineStart = true;
                continue;
            case BC_Ident:
                i = IdentEnd(s, i + 1, n);
                // Raw and prefixed string literals: R"x(...)x", u8"...", L'x'.
                if (i < n && (s[i] == '"' || s[i] == '\'') && IsLiteralPrefix(s.substr(start, i - start))) {
                    // start still points at the prefix, so the token covers it together with the
                    // literal.
                    char q = s[i];
                    if (s[i - 1] == 'R' && q == '"')
                        RawString();
                    else
                        Quoted(q);
                    type = q == '\'' ? TTokenType::Char : TTokenType::String;
                } else {
                    type = TTokenType::Identifier;
                }
                break;
            case BC_Digit:
                Number();
                type = TTokenType::Number;
                break;
            case BC_Special:
                if (c == '\\' && i + 1 < n &&
                    (s[i + 1] == '\n' || (s[i + 1] == '\r' && i + 2 < n && s[i + 2] == '\n'))) {
                    // Steps to the line break itself, not past it: the newline case then counts
                    // the line.
                    i += s[i + 1] == '\n' ? 1 : 2;
                    continue;
                }
                if (c == '/' && i + 1 < n && s[i + 1] == '/') {
                    SkipLineComment();
                    continue;
                }
                if (c == '/' && i + 1 < n && s[i + 1] == '*') {
                    SkipBlockComment();
                    continue;
                }
                // A '#' further along the line is plain punctuation, so "##" gives two tokens.
                if (c == '#' && lineStart) {
                    Directive();
                    continue;
                }
                // ".5" is a number, while the dot in "a.b" goes on to PunctLength.
                if (c == '.' && i + 1 < n && s[i + 1] >= '0' && s[i + 1] <= '9') {
                    Number();
                    type = TTokenType::Number;
                } else if (c == '"' || c == '\'') {
                    Quoted(c);
                    type = c == '"' ? TTokenType::String : TTokenType::Char;
                } else {
                    i += PunctLength();
                    type = TTokenType::Punct;
                }
                break;
            default:
                i += PunctLength();
                type = TTokenType::Punct;
                break;
            }
            lineStart = false;
            // Skipped branches are scanned like any other text, because directives, quotes and
            // line breaks in them still have to be seen; only their tokens are dropped.
            if (Taking())
                Emit(start, i - start, type);
        }
    }

private:
    std::string_view s;
    size_t n;
    TTokenizedText& out;
    const int* stopWord;
    TDirectiveSink* sink;
    TDirective d;     // the directive being read, its room used again
    std::string rest; // its logical line
    size_t i = 0;
    uint32_t line = 1;
    size_t lineBegin = 0;
    std::vector<TCondGroup> groups;
    uint32_t countLine = 0;
    size_t countPos = 0;
    size_t continuations = 0;
    uint32_t plainLine = 0; // the line known to hold no byte above 127 (0: none)

    bool Taking() const { return groups.empty() || groups.back().taking; }

    // next is the offset just behind the line break. This has to be called once for each break
    // passed, or the lines after it are numbered wrongly.
    void NewLine(size_t next) {
        ++line;
        lineBegin = next;
        out.lineStarts.push_back(static_cast<uint32_t>(next));
    }

    // The continuation bytes of UTF-8 sequences in [from, to): eight bytes at a time where none is one. With
    // any, the count is only told apart from 0: a byte above 127 counts one.
    size_t Continuations(size_t from, size_t to, bool any = false) const {
        size_t count = 0;
        for (; from + 8 <= to; from += 8) {
            uint64_t word;
            std::memcpy(&word, s.data() + from, 8);
            // Eight ASCII bytes have no high bit set and add nothing.
            if ((word & 0x8080808080808080ULL) == 0)
                continue;
            if (any)
                return 1;
            // Continuation bytes have the form 10xxxxxx: in the two bytes C3 A9 of one character,
            // only A9 counts.
            for (size_t k = from; k < from + 8; ++k)
                count += (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
        }
        for (; from < to; ++from)
            count += any ? static_cast<unsigned char>(s[from]) >= 0x80
                         : (static_cast<unsigned char>(s[from]) & 0xC0) == 0x80;
        return count;
    }

    // Columns count characters as the editor does: the continuation bytes of UTF-8 sequences are not counted.
    // Tokens come in order, so the count is carried along the line.
    uint32_t TokenColumn(size_t start) {
        // A raw string that ran over lines starts before lineBegin, and the unsigned subtraction
        // below would wrap round.
        if (start < lineBegin)
            return 1;
        // Most lines are ASCII: looked at once, their columns are plain offsets.
        if (plainLine == line)
            return static_cast<uint32_t>(start - lineBegin + 1);
        // Only the first token of a line comes here to look the line over. Either the line is
        // plain and plainLine answers from then on, or countLine is set to it below.
        if (countLine != line) {
            const auto* nl = static_cast<const char*>(std::memchr(s.data() + lineBegin, '\n', n - lineBegin));
            if (Continuations(lineBegin, nl ? static_cast<size_t>(nl - s.data()) : n, true) == 0) {
                plainLine = line;
                return static_cast<uint32_t>(start - lineBegin + 1);
            }
        }
        // The carried count holds only for the same line and a place not behind the last one;
        // otherwise it starts again from the line's first byte.
        if (countLine != line || countPos < lineBegin || countPos > start) {
            countLine = line;
            countPos = lineBegin;
            continuations = 0;
        }
        // Adds just the bytes since the last token. If a two-byte character opens the line and a
        // token starts at offset 5, its column is 5 + 1 - 1 = 5.
        continuations += Continuations(countPos, start);
        countPos = start;
        return static_cast<uint32_t>(start - lineBegin + 1 - continuations);
    }
    // Counts from the start of the line each time and leaves the carried count alone; Directive
    // uses it for where a directive starts and ends.
    uint32_t Column(size_t pos) const {
        if (pos < lineBegin)
            return 1;
        return static_cast<uint32_t>(pos - lineBegin + 1 - Continuations(lineBegin, std::min(pos, n)));
    }

    void Emit(size_t start, size_t len, TTokenType type) {
        TToken t;
        // Offsets and lengths are kept in 32 bits, so a text has to be shorter than 4 GiB.
        t.offset = static_cast<uint32_t>(start);
        t.length = static_cast<uint32_t>(len);
        t.type = type;
        // A token may start after continuation lines: its line is the one holding its first byte.
        t.line = line;
        t.column = TokenColumn(start);
        out.tokens.push_back(t);
    }

    // The whole identifier has to be a prefix: in fooR"(x)" the name is a token of its own and an
    // ordinary string follows.
    static bool IsLiteralPrefix(std::string_view p) {
        return p == "L" || p == "u" || p == "U" || p == "u8" || p == "R" || p == "LR" || p == "uR" || p == "UR" ||
               p == "u8R";
    }

    // A line comment goes on over a backslash that ends its line; it stops before the line break.
    void SkipLineComment() {
        for (;;) {
            const auto* nl = static_cast<const char*>(std::memchr(s.data() + i, '\n', n - i));
            if (!nl) {
                i = n;
                return;
            }
            const size_t at = static_cast<size_t>(nl - s.data());
            // i stands on the comment's slashes at first and behind a counted line break later, so
            // there is a byte before at.
            if (s[at - 1] != '\\') {
                i = at;
                return;
            }
            i = at + 1;
            NewLine(i);
        }
    }

    void SkipBlockComment() {
        i += 2;
        while (i < n) {
            const auto* nl = static_cast<const char*>(std::memchr(s.data() + i, '\n', n - i));
            const size_t lineEnd = nl ? static_cast<size_t>(nl - s.data()) : n;
            // The search goes line by line, so each break inside the comment reaches NewLine. A
            // star not followed by '/' is passed and the search goes on behind it, within the same
            // line.
            for (const char* star = static_cast<const char*>(std::memchr(s.data() + i, '*', lineEnd - i)); star;) {
                const size_t at = static_cast<size_t>(star - s.data());
                if (at + 1 < n && s[at + 1] == '/') {
                    i = at + 2;
                    return;
                }
                star = static_cast<const char*>(std::memchr(star + 1, '*', lineEnd - at - 1));
            }
            // A comment that is never closed takes the rest of the text.
            if (lineEnd == n) {
                i = n;
                return;
            }
            i = lineEnd + 1;
            NewLine(i);
        }
    }

    // A quoted literal ends at its closing quote or, tolerantly, at the end of the line.
    void Quoted(char q) {
        // i stands on the opening quote, behind any prefix.
        ++i;
        while (i < n) {
            char c = s[i];
            if (c == '\\' && i + 1 < n) {
                if (s[i + 1] == '\n') {
                    i += 2;
                    NewLine(i);
                    continue;
                }
                i += 2;
                continue;
            }
            if (c == q) {
                ++i;
                return;
            }
            // The break is left for the caller to count; an unclosed quote spoils no more than its
            // own line.
            if (c == '\n')
                return;
            ++i;
        }
    }

    void RawString() {
        size_t open = i + 1;
        size_t paren = open;
        // Looks for the '(' that ends the delimiter and gives up after a few bytes, at a line
        // break or at a quote. Without it the literal is read as an ordinary string.
        while (paren < n && paren - open <= 16 && s[paren] != '(' && s[paren] != '\n' && s[paren] != '"')
            ++paren;
        if (paren >= n || s[paren] != '(') {
            Quoted('"');
            return;
        }
        // For R"x(a)b)x" the closing text is )x", so the first ')' does not end the literal.
        std::string closing = ")";
        closing.append(s.substr(open, paren - open));
        closing.push_back('"');
        size_t end = s.find(closing, paren + 1);
        size_t stop = end == std::string_view::npos ? n : end + closing.size();
        // The search jumped over the line breaks in the literal, so they are counted here. An
        // unclosed literal reaches to the end of the text.
        for (size_t k = i; k < stop; ++k)
            if (s[k] == '\n')
                NewLine(k + 1);
        i = stop;
    }

    // Takes the loose form of a preprocessing number without checking it: 1'000, 0x1p-3 and
    // 1.5e+10 are one token each. A sign belongs to it only right after an exponent letter, so 1+2
    // is three tokens.
    void Number() {
        ++i;
        while (i < n) {
            char c = s[i];
            if (IsIdentChar(c) || c == '.' || c == '\'') {
                ++i;
            } else if ((c == '+' || c == '-') &&
                       (s[i - 1] == 'e' || s[i - 1] == 'E' || s[i - 1] == 'p' || s[i - 1] == 'P')) {
                ++i;
            } else {
                break;
            }
        }
    }

    size_t PunctLength() const {
        char c = s[i];
        // Past the end of the text '\0' stands in, which matches none of the operators below.
        char d = i + 1 < n ? s[i + 1] : '\0';
        char e = i + 2 < n ? s[i + 2] : '\0';
        switch (c) {
        case ':':
            return d == ':' ? 2 : 1;
        case '-':
            if (d == '>')
                return e == '*' ? 3 : 2;
            return (d == '-' || d == '=') ? 2 : 1;
        case '.':
            return (d == '.' && e == '.') ? 3 : 1;
        case '<':
            if (d == '<')
                return e == '=' ? 3 : 2;
            return d == '=' ? 2 : 1;
        case '>':
            return d == '=' ? 2 : 1; // ">>" stays two tokens so that nested template arguments close
        case '&':
        case '|':
        case '+':
            // Either the doubled form or the one with '=': "&&" and "&=" take two bytes, "&|" only
            // one.
            return (d == c || d == '=') ? 2 : 1;
        case '=':
        case '!':
        case '*':
        case '/':
        case '%':
        case '^':
            return d == '=' ? 2 : 1;
        default:
            // A stray byte of a multi-byte sequence is taken as a one-byte token.
            return 1;
        }
    }

    // Reads the logical line of a directive (continuations joined, comments dropped) from i on into text.
    void LogicalLine(std::string& text) {
        // On return i stands on the line break that ends the directive, or at the end of the text;
        // Run counts that break. Breaks inside the directive are counted here.
        text.clear();
        while (i < n && s[i] != '\n') {
            char c = s[i];
            // Runs without continuations, comments, literals or CRs are copied whole: most lines are one.
            if (!LineSpecialBytes[static_cast<unsigned char>(c)]) {
                // The byte at i is known to be plain, so the search starts behind it. PlainEnd
                // also stops at a line break, which ends the outer loop.
                const size_t run = PlainEnd(s, i + 1, n);
                text.append(s.substr(i, run - i));
                i = run;
                continue;
            }
            if (c == '\\' && i + 1 < n && (s[i + 1] == '\n' || (s[i + 1] == '\r' && i + 2 < n && s[i + 2] == '\n'))) {
                i += s[i + 1] == '\n' ? 2 : 3;
                NewLine(i);
                text.push_back(' ');
                continue;
            }
            if (c == '/' && i + 1 < n && s[i + 1] == '/') {
                SkipLineComment();
                break;
            }
            if (c == '/' && i + 1 < n && s[i + 1] == '*') {
                SkipBlockComment();
                text.push_back(' ');
                continue;
            }
            if (c == '"' || c == '\'') {
                size_t start = i;
                // Literals are copied as they stand, so the slashes in "a//b" do not start a
                // comment.
                Quoted(c);
                text.append(s.substr(start, i - start));
                continue;
            }
            // A backslash or slash that opened nothing above is kept; a carriage return is
            // dropped, so CRLF lines give the same text.
            if (c != '\r')
                text.push_back(c);
            ++i;
        }
    }

    static std::string_view TrimSv(std::string_view v) {
        size_t a = 0, b = v.size();
        while (a < b && (v[a] == ' ' || v[a] == '\t'))
            ++a;
        while (b > a && (v[b - 1] == ' ' || v[b - 1] == '\t'))
            --b;
        return v.substr(a, b - a);
    }

    void Directive() {
        // The same object serves each directive, so whatever is not set on every path below has to
        // be cleared here.
        d.kind = TDirectiveKind::Other;
        d.name.clear();
        d.params.clear();
        d.body.clear();
        d.angle = false;
        d.nameLine = d.nameColumn = 0;
        d.line = line;
        d.column = Column(i);
        ++i; // '#'
        while (i < n && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        size_t wordStart = i;
        while (i < n && IsIdentChar(s[i]))
            ++i;
        std::string_view word = s.substr(wordStart, i - wordStart);
        // Taken before LogicalLine, which moves line and lineBegin when the directive has
        // continuations.
        uint32_t afterWordLine = line;
        size_t afterWordCol = i - lineBegin + 1;
        LogicalLine(rest);
        d.endLine = line;
        d.endColumn = Column(i);
        std::string_view r = TrimSv(rest);
        // Read before the groups change below, so it tells of the text in front of the directive.
        bool parentTaking = Taking();

        if (word == "if" || word == "ifdef" || word == "ifndef") {
            // Conditions are not evaluated: apart from a plain 0 or false the first branch is
            // taken, whatever its condition says.
            bool zero = word == "if" && (r == "0" || r.starts_with("0 ") || r == "false");
            // A group is pushed even inside skipped text, so that its #endif closes it and not the
            // one around it.
            groups.push_back({parentTaking, parentTaking && !zero, parentTaking && !zero, zero});
            d.kind = word == "if"      ? TDirectiveKind::If
                     : word == "ifdef" ? TDirectiveKind::Ifdef
                                       : TDirectiveKind::Ifndef;
            d.name.assign(r);
        } else if (word == "elif" || word == "else") {
            d.kind = word == "else" ? TDirectiveKind::Else : TDirectiveKind::Elif;
            if (!groups.empty()) {
                TCondGroup& g = groups.back();
                // After "#if 0" the first later branch is taken. After "#if X" the first branch
                // was, so its #else is skipped and only one version of the code gives tokens.
                bool take = g.parentTaking && g.zeroGroup && !g.anyTaken;
                if (word == "elif" && (r == "0" || r == "false"))
                    take = false;
                g.taking = take;
                g.anyTaken = g.anyTaken || take;
            }
        } else if (word == "endif") {
            d.kind = TDirectiveKind::Endif;
            // An #endif without a group changes nothing but is still reported.
            if (!groups.empty())
                groups.pop_back();
        } else if (word == "define") {
            d.kind = TDirectiveKind::Define;
            // Works on rest and not on the trimmed r, because the column needs the blanks before
            // the name. In "#define FOO 1" the column after the word is 8 and the name starts at 1
            // in rest, giving 9.
            size_t k = 0;
            while (k < rest.size() && (rest[k] == ' ' || rest[k] == '\t'))
                ++k;
            size_t nameStart = k;
            while (k < rest.size() && IsIdentChar(rest[k]))
                ++k;
            d.name.assign(rest, nameStart, k - nameStart);
            d.nameLine = afterWordLine;
            d.nameColumn = static_cast<uint32_t>(afterWordCol + nameStart);
            // Only a '(' right behind the name opens parameters: A(x) has them, while in "A (1)"
            // the parentheses belong to the body.
            if (k < rest.size() && rest[k] == '(') {
                size_t close = rest.find(')', k);
                std::string_view raw =
                    std::string_view(rest).substr(k, close == std::string::npos ? std::string::npos : close - k + 1);
                NormalizeParams(raw, d.params);
                // Without a closing parenthesis everything left is taken as parameters and the
                // body stays empty.
                k = close == std::string::npos ? rest.size() : close + 1;
            }
            d.body.assign(TrimSv(std::string_view(rest).substr(k)));
        } else if (word == "include" || word == "include_next" || word == "import") {
            d.kind = TDirectiveKind::Include;
            if (!r.empty() && (r[0] == '<' || r[0] == '"')) {
                char close = r[0] == '<' ? '>' : '"';
                size_t e = r.find(close, 1);
                d.angle = r[0] == '<';
                // The delimiters are left out: in <a.h> the '>' is at 4, so three bytes from 1 are
                // taken. If it is absent, the name runs to the end.
                d.name.assign(r.substr(1, e == std::string_view::npos ? std::string_view::npos : e - 1));
            } else {
                // Neither '<' nor a quote, such as a macro that names the header: the text is kept
                // whole.
                d.name.assign(r);
            }
            d.nameLine = afterWordLine;
            d.nameColumn = static_cast<uint32_t>(afterWordCol + (rest.size() - TrimSv(rest).size() > 0 ? 1 : 0));
        } else if (word == "undef") {
            d.kind = TDirectiveKind::Undef;
            d.name.assign(r);
        } else if (word == "pragma") {
            d.kind = TDirectiveKind::Pragma;
            d.name.assign(r);
        } else if (word == "error" || word == "warning") {
            d.kind = TDirectiveKind::Error;
            d.name.assign(r);
        } else {
            d.kind = TDirectiveKind::Other;
            d.name.assign(word);
        }
        d.skipped = !parentTaking;
        // Lines count from 1, so 0 means that no branch gave the name a place; the '#' stands in
        // for it.
        if (d.nameLine == 0) {
            d.nameLine = d.line;
            d.nameColumn = d.column;
        }
        // With a sink, out.directives stays empty. The next directive overwrites d either way.
        if (sink)
            sink->Take(d);
        else
            out.directives.push_back(d);
    }

    // "( a ,b )" -> "(a, b)"
    static void NormalizeParams(std::string_view raw, std::string& r) {
        r = "(";
        std::string_view inner = raw;
        // Each parenthesis is removed only if it is there, since an unclosed list comes without
        // the last one.
        if (!inner.empty() && inner.front() == '(')
            inner.remove_prefix(1);
        if (!inner.empty() && inner.back() == ')')
            inner.remove_suffix(1);
        size_t start = 0;
        bool first = true;
        // Up to and including the size, so that the empty piece behind a last comma is looked at
        // too.
        while (start <= inner.size()) {
            size_t comma = inner.find(',', start);
            std::string_view piece =
                TrimSv(inner.substr(start, comma == std::string_view::npos ? inner.npos : comma - start));
            // An empty piece counts only if a comma follows it: "(a,)" becomes "(a)", "(a,,b)"
            // becomes "(a, , b)" and "()" stays as it is.
            if (!piece.empty() || comma != std::string_view::npos) {
                if (!first)
                    r += ", ";
                r += piece;
                first = false;
            }
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        r += ")";
    }
};

} // namespace

void Tokenize(std::string_view text, TTokenizedText& out, const int* stopWord, TDirectiveSink* sink) {
    // The room of an earlier text is used again: a parse of many files tokenizes them into one.
    out.tokens.clear();
    out.directives.clear();
    out.lineStarts.clear();
    // Cleared for each text; afterwards a caller has to look at it to tell a partial result from a
    // whole one.
    out.stopped = false;
    TTokenizer(text, out, stopWord, sink).Run();
}
