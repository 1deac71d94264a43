/*
 * Splits C and C++ source into tokens, one line at a time. SetLine copies a line, closes it with a
 * zero and scans the first token; each Next then scans from runPos, until tkNull marks the line's
 * end. range carries what is still open, such as a comment, directive, string or asm block, from
 * token to token and from line to line, so lines have to come in order or with the right range in
 * place. Names are looked up in a keyword table per dialect, hashed by the sum of their letters.
 */
#include "CppScanner.h"

#include "CppKeywords.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Both tables are computed at compile time. Bytes beyond ASCII stay false here, so IdentProc has
// to test for UTF-8 letters separately.
constexpr std::array<bool, 256> MakeIdentCharTable() {
    std::array<bool, 256> table{};
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<size_t>(c)] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<size_t>(c)] = table[static_cast<size_t>(c + 32)] = true;
    table['_'] = true;
    return table;
}

// Capitals weigh 1..26, small letters 2..27; digits and '_' weigh nothing.
constexpr std::array<int32_t, 256> MakeHashValueTable() {
    std::array<int32_t, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<size_t>(c)] = c - 64;
    for (int c = 'a'; c <= 'z'; ++c)
        table[static_cast<size_t>(c)] = c - 95;
    return table;
}

constexpr std::array<bool, 256> IdentCharTable = MakeIdentCharTable();
constexpr std::array<int32_t, 256> HashValueTable = MakeHashValueTable();

// char may be signed, so the cast keeps a byte beyond ASCII from becoming a negative index.
inline bool IsIdentChar(char c) {
    return IdentCharTable[static_cast<unsigned char>(c)];
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsLineEnd(char c) {
    return c == '\0' || c == '\n' || c == '\r';
}
inline char Up(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
inline bool IsHexDigit(char c) {
    return IsDigit(c) || (Up(c) >= 'A' && Up(c) <= 'F');
}
// The length of the well-formed UTF-8 sequence of a character beyond ASCII at p (2 to 4), else 0: a stray,
// overlong or surrogate sequence is no character. The line's closing zero ends every sequence.
int Utf8CharLength(const char* p) {
    const auto at = [p](int i) { return static_cast<unsigned char>(p[i]); };
    const auto follows = [&](int i) { return (at(i) & 0xC0) == 0x80; };
    const unsigned char lead = at(0);
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 a second byte below A0 would be overlong, and after ED one above 9F would be a
        // surrogate. The tests run left to right and fail on the closing zero, so nothing behind
        // it is read.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return at(1) >= low && at(1) <= high && follows(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // After F0 a second byte below 90 would be overlong, and after F4 one above 8F would pass
        // U+10FFFF.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return at(1) >= low && at(1) <= high && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
}
// Zero, line feed and carriage return are no blanks, so a run of blanks stops at the line's end.
// The byte 1 that SetLine puts in place of an inner zero does count as one.
inline bool IsBlankByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32 && u != 10 && u != 13;
}

} // namespace

// opensAsm marks the words after which IdentProc enters the asm state.
struct TCppKeywordEntry {
    std::string_view word;
    TtkTokenKind kind;
    bool opensAsm;
};

// Buckets by hash value, flattened: the words of hash h are entries[start[h] .. start[h+1]).
struct TCppKeywordTable {
    int bucketCount = 0;
    std::vector<uint32_t> start;
    std::vector<TCppKeywordEntry> entries;

    // Sorts the words into buckets and then joins these in order of hash, keeping the order within
    // each. start gets count + 1 entries, so start[h + 1] exists for the last bucket too. Words
    // with a hash of count or more are left out, and lookups treat such a hash as that of a plain
    // identifier.
    TCppKeywordTable(int count, std::vector<TCppKeywordEntry> words) : bucketCount(count) {
        std::vector<std::vector<TCppKeywordEntry>> buckets(static_cast<size_t>(count));
        for (const auto& w : words) {
            const int h = TCppScanner::KeyHash(w.word);
            if (h < count)
                buckets[static_cast<size_t>(h)].push_back(w);
        }
        start.push_back(0);
        for (const auto& b : buckets) {
            entries.insert(entries.end(), b.begin(), b.end());
            start.push_back(static_cast<uint32_t>(entries.size()));
        }
    }
};

namespace {

// A word already in out is skipped, so the list added first decides its kind. Comparing with each
// earlier word is slow for long lists, but runs just once per table.
template <size_t N>
void AddWords(std::vector<TCppKeywordEntry>& out, const std::array<std::string_view, N>& words, TtkTokenKind kind,
              bool asmWords = false) {
    for (auto w : words) {
        bool known = false;
        for (const auto& e : out)
            known |= e.word == w;
        if (!known)
            out.push_back({w, kind, asmWords && (w == "asm" || w == "_asm" || w == "__asm")});
    }
}

// The tables are static and built on the first call, so scanners of one dialect share one. The
// order of the AddWords calls sets which kind wins for a word found in two lists.
const TCppKeywordTable& KeywordTable(TCppDialect dialect) {
    static const TCppKeywordTable ch = [] {
        std::vector<TCppKeywordEntry> words;
        AddWords(words, kChKeyWords, tkKey);
        AddWords(words, kChKey2Words, tkKey2);
        AddWords(words, kChKey3Words, tkKey3);
        return TCppKeywordTable(338, std::move(words));
    }();
    static const TCppKeywordTable cpp2 = [] {
        std::vector<TCppKeywordEntry> words;
        AddWords(words, kCpp2KeyWords, tkKey, true);
        AddWords(words, kCpp2CFuncWords, tkCFunc);
        return TCppKeywordTable(207, std::move(words));
    }();
    static const TCppKeywordTable library = [] {
        std::vector<TCppKeywordEntry> words;
        AddWords(words, kCpp2KeyWords, tkKey, true);
        AddWords(words, kModernKeyWords, tkKey);
        AddWords(words, kCpp2CFuncWords, tkCFunc);
        // The bucket count follows from the highest hash, so no word of this dialect is left out,
        // whatever is added to the lists.
        int highest = 0;
        for (const auto& w : words)
            highest = std::max(highest, TCppScanner::KeyHash(w.word));
        return TCppKeywordTable(highest + 1, std::move(words));
    }();
    switch (dialect) {
    case TCppDialect::Ch:
        return ch;
    case TCppDialect::Cpp2:
        return cpp2;
    case TCppDialect::Library:
        break;
    }
    return library;
}

} // namespace

TCppScanner::TCppScanner(TCppDialect dialect)
    : dialect(dialect), keywords(KeywordTable(dialect)), asmStates(dialect != TCppDialect::Ch) {
    // The line holds its closing zero from the start, so code that reads it before the first
    // SetLine finds a line end.
    line.assign(1, '\0');
}

// Stops at the first character that cannot be in an ASCII name; length tells how far it came, by
// which WordKind sees whether the whole text was a name.
int TCppScanner::KeyHash(std::string_view text, int* length) {
    int sum = 0;
    size_t i = 0;
    while (i < text.size() && IsIdentChar(text[i]))
        sum += HashValueTable[static_cast<unsigned char>(text[i++])];
    if (length)
        *length = static_cast<int>(i);
    return sum;
}

int TCppScanner::BucketCount(TCppDialect dialect) {
    return KeywordTable(dialect).bucketCount;
}

// Answers for a word without a scanner, by the same table that IdentProc uses. Text such as "a b"
// is hashed only up to the blank, so its length of 1 against 3 makes it an identifier at once.
TtkTokenKind TCppScanner::WordKind(TCppDialect dialect, std::string_view word) {
    const auto& table = KeywordTable(dialect);
    int length = 0;
    const int h = KeyHash(word, &length);
    if (length != static_cast<int>(word.size()) || h >= table.bucketCount)
        return tkIdentifier;
    for (uint32_t i = table.start[static_cast<size_t>(h)]; i < table.start[static_cast<size_t>(h) + 1]; ++i)
        if (table.entries[i].word == word)
            return table.entries[i].kind;
    return tkIdentifier;
}

// range is left as it is, which is how a comment or string opened on an earlier line goes on in
// this one.
void TCppScanner::SetLine(std::string_view text) {
    line.assign(text);
    // The scanner reads up to the first zero byte; a zero inside the line must not hide what follows it.
    for (size_t zero = line.find('\0'); zero != std::string::npos; zero = line.find('\0', zero + 1))
        line[zero] = '\x01';
    // The closing zero must come after the replacement above, which would otherwise overwrite it.
    // Each replacement is byte for byte, so token positions still match the given text.
    line.push_back('\0');
    runPos = 0;
    Next();
}

// Inside asm code tokens are reported as tkAsm, except blanks, comments and the line's end.
// asmStart exempts the asm word and the brace that opens the block. The ';' or '}' that ends the
// asm code keeps its own kind as well, since range has already been reset by then.
TtkTokenKind TCppScanner::GetTokenID() const {
    if (asmStates && (range == rsAsm || range == rsAsmBlock) && !asmStart && tokenId != tkComment &&
        tokenId != tkNull && tokenId != tkSpace)
        return tkAsm;
    return tokenId;
}

// The open range picks the procedure that goes on with it; without one the current character
// decides in Dispatch. tokenPos is set first, so a token spans from there to the runPos that the
// procedure leaves.
void TCppScanner::Next() {
    asmStart = false;
    tokenPos = runPos;
    switch (range) {
    case rsAnsiC:
    case rsDirectiveComment:
        AnsiCProc();
        return;
    case rsAnsiCAsm:
    case rsAnsiCAsmBlock:
        if (asmStates) {
            AnsiCProc();
            return;
        }
        break;
    case rsMultiLineDirective:
        DirectiveEndProc();
        return;
    case rsMultiLineString:
        StringEndProc();
        return;
    default:
        break;
    }
    // Asm code lasts over many tokens, so its range is kept. Another range is cleared here, and
    // the token procedures set it anew when they leave something open.
    if (!(asmStates && (range == rsAsm || range == rsAsmBlock)))
        range = rsUnknown;
    Dispatch();
}

// Picks the token by its first character and up to two that follow, trying longer operators before
// shorter ones: "<<=" is one symbol of length 3, "<<" one of length 2.
void TCppScanner::Dispatch() {
    const char c = line[static_cast<size_t>(runPos)];
    const char n = At(runPos + 1);
    switch (c) {
    case '\0':
        return NullProc();
    case '\n':
        return LFProc();
    case '\r':
        return CRProc();
    case '!':
        return n == '=' ? Symbol(2, xtkNotEqual) : Symbol(1, xtkLogComplement);
    case '"':
        return StringProc();
    case '#':
        return DirectiveProc();
    case '%':
        return n == '=' ? Symbol(2, xtkModAssign) : Symbol(1, xtkMod);
    case '&':
        return n == '&' ? Symbol(2, xtkLogAnd) : n == '=' ? Symbol(2, xtkAndAssign) : Symbol(1, xtkAnd);
    case '\'':
        return AsciiCharProc();
    case '(':
        return Symbol(1, xtkRoundOpen);
    case ')':
        return Symbol(1, xtkRoundClose);
    case '*':
        return n == '=' ? Symbol(2, xtkMultiplyAssign) : Symbol(1, xtkStar);
    case '+':
        return n == '+' ? Symbol(2, xtkIncrement) : n == '=' ? Symbol(2, xtkAddAssign) : Symbol(1, xtkAdd);
    case ',':
        return Symbol(1, xtkComma);
    case '-':
        return n == '-'   ? Symbol(2, xtkDecrement)
               : n == '=' ? Symbol(2, xtkSubtractAssign)
               : n == '>' ? Symbol(2, xtkArrow)
                          : Symbol(1, xtkSubtract);
    case '.':
        return PointProc();
    case '/':
        return SlashProc();
    case ':':
        return n == ':' ? Symbol(2, xtkScopeResolution) : Symbol(1, xtkColon);
    case ';':
        Symbol(1, xtkSemiColon);
        // A semicolon ends an asm statement without braces; within a block range is rsAsmBlock and
        // stays.
        if (range == rsAsm)
            range = rsUnknown;
        return;
    case '<':
        if (n == '<')
            return At(runPos + 2) == '=' ? Symbol(3, xtkShiftLeftAssign) : Symbol(2, xtkShiftLeft);
        return n == '=' ? Symbol(2, xtkLessThanEqual) : Symbol(1, xtkLessThan);
    case '=':
        return n == '=' ? Symbol(2, xtkLogEqual) : Symbol(1, xtkAssign);
    case '>':
        if (n == '>')
            return At(runPos + 2) == '=' ? Symbol(3, xtkShiftRightAssign) : Symbol(2, xtkShiftRight);
        return n == '=' ? Symbol(2, xtkGreaterThanEqual) : Symbol(1, xtkGreaterThan);
    case '?':
        return Symbol(1, xtkQuestion);
    case '@':
        tokenId = tkUnknown;
        ++runPos;
        return;
    case '[':
        return Symbol(1, xtkSquareOpen);
    case ']':
        return Symbol(1, xtkSquareClose);
    case '^':
        return n == '=' ? Symbol(2, xtkXorAssign) : Symbol(1, xtkXor);
    case '{':
        Symbol(1, xtkBraceOpen);
        // A brace after the asm word turns the statement into a block, which lasts past semicolons
        // and line ends until a closing brace.
        if (range == rsAsm) {
            range = rsAsmBlock;
            asmStart = true;
        }
        return;
    case '}':
        Symbol(1, xtkBraceClose);
        if (range == rsAsmBlock)
            range = rsUnknown;
        return;
    case '|':
        return n == '|' ? Symbol(2, xtkLogOr) : n == '=' ? Symbol(2, xtkIncOrAssign) : Symbol(1, xtkIncOr);
    case '~':
        return Symbol(1, xtkBitComplement);
    default:
        break;
    }
    if (IsDigit(c))
        return NumberProc(runPos);
    // The compiler takes characters beyond ASCII into names, as letters.
    if (IsLetter(c) || c == '_' || Utf8CharLength(line.data() + runPos) > 0)
        return IdentProc();
    if (IsBlankByte(c))
        return SpaceProc();
    UnknownProc(); // '$', '\', '`', 127 and bytes that are no UTF-8 character
}

// runPos stays on the closing zero, so a further Next gives tkNull again and cannot run past the
// line.
void TCppScanner::NullProc() {
    tokenId = tkNull;
}

void TCppScanner::SpaceProc() {
    tokenId = tkSpace;
    ++runPos;
    while (IsBlankByte(line[static_cast<size_t>(runPos)]))
        ++runPos;
}

void TCppScanner::LFProc() {
    tokenId = tkSpace;
    ++runPos;
}

// A carriage return and the line feed after it make one token.
void TCppScanner::CRProc() {
    tokenId = tkSpace;
    ++runPos;
    if (line[static_cast<size_t>(runPos)] == '\n')
        ++runPos;
}

// Procedures that go on with an open range call this first. A line end then becomes its own token
// or tkNull, and range is left untouched, so the next line continues in the same state.
bool TCppScanner::LineEndProc() {
    switch (line[static_cast<size_t>(runPos)]) {
    case '\0':
        NullProc();
        return true;
    case '\n':
        LFProc();
        return true;
    case '\r':
        CRProc();
        return true;
    default:
        return false;
    }
}

void TCppScanner::UnknownProc() {
    tokenId = tkUnknown;
    // One character is one token: a UTF-8 lead byte takes its continuation bytes along.
    const auto lead = static_cast<unsigned char>(line[static_cast<size_t>(runPos)]);
    ++runPos;
    // Takes up to as many continuation bytes as the lead byte announces, but stops at the first
    // byte that is not one. A lead E2 with a single continuation byte makes a token of two bytes;
    // a stray continuation byte stands alone.
    const int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
    for (int i = 0; i < more && (static_cast<unsigned char>(line[static_cast<size_t>(runPos)]) & 0xC0) == 0x80; ++i)
        ++runPos;
}

// The other token procedures leave extTokenId as it was, so it describes the current token only
// while tokenId is tkSymbol.
void TCppScanner::Symbol(int length, TxtkTokenKind kind) {
    tokenId = tkSymbol;
    extTokenId = kind;
    runPos += length;
}

// Measures and hashes the name in one pass, then searches only the bucket of that hash. runPos
// moves at the end, since start is taken from it.
void TCppScanner::IdentProc() {
    const char* start = line.data() + runPos;
    int length = 0;
    int h = 0;
    for (;;) {
        if (IsIdentChar(start[length]))
            h += HashValueTable[static_cast<unsigned char>(start[length++])];
        else if (const int n = Utf8CharLength(start + length); n > 0)
            length += n; // weighs nothing: no keyword holds one
        else
            break;
    }
    tokenId = tkIdentifier;
    if (h < keywords.bucketCount) {
        const std::string_view word(start, static_cast<size_t>(length));
        for (uint32_t i = keywords.start[static_cast<size_t>(h)]; i < keywords.start[static_cast<size_t>(h) + 1]; ++i) {
            const auto& e = keywords.entries[i];
            if (e.word.size() == word.size() && e.word == word) {
                tokenId = e.kind;
                if (e.opensAsm) {
                    // The state starts with this word, yet asmStart keeps the word itself a
                    // keyword in GetTokenID.
                    range = rsAsm;
                    asmStart = true;
                }
                break;
            }
        }
    }
    runPos += length;
}

// Takes characters while they fit a number and adjusts tokenId as each one narrows the kind.
// origin is the first digit or, for a number such as ".5", the position before the point, which is
// -1 when the point opens the line. "0x1F" turns to tkHex at the x, "017" to tkOctal at the 1, and
// "018" to tkUnknown at the 8.
void TCppScanner::NumberProc(int origin) {
    const int o = origin;
    runPos = o + 1;
    tokenId = tkNumber;
    // Tells whether a letter was already used in the number; the start is held at 0 because origin
    // may be -1.
    auto occurs = [&](char upper) {
        for (int i = std::max(o, 0); i < runPos; ++i)
            if (Up(line[static_cast<size_t>(i)]) == upper)
                return true;
        return false;
    };
    // Both finished and stop end the loop. finished means that the kind is settled, while stop
    // still lets the check after the loop look at the character that follows.
    bool finished = false;
    for (;;) {
        const char c = line[static_cast<size_t>(runPos)];
        // On the closing zero the same character is read again, so the look-ahead stays inside the
        // line.
        const char next = line[static_cast<size_t>(runPos) + (c ? 1 : 0)];
        const char prev = At(runPos - 1);
        const char u = Up(c);
        bool stop = false;
        if (c == '.') {
            // Two points in a row are not part of a number, so "1..2" ends after the 1.
            if (next == '.') {
                stop = true;
            } else if (tokenId == tkHex) {
                tokenId = tkUnknown;
                finished = true;
            } else {
                tokenId = tkFloat;
            }
        } else if (c == '+' || c == '-') {
            // A sign belongs to the number only right after an exponent's E: "1.5e-3" goes on at
            // the minus, while "1+2" ends before the plus. A sign with no digit or sign behind it
            // is taken along and makes the number tkUnknown.
            if (tokenId != tkFloat || Up(prev) != 'E') {
                finished = true;
            } else if (!(next == '+' || next == '-' || IsDigit(next))) {
                ++runPos;
                tokenId = tkUnknown;
                finished = true;
            }
        } else if (c >= '0' && c <= '7') {
            if (runPos == o + 1 && At(o) == '0')
                tokenId = tkOctal;
        } else if (c == '8' || c == '9') {
            // An 8 or 9 after a leading 0 is no octal digit, but a later point still makes "09.5"
            // a tkFloat.
            if (At(o) == '0' && tokenId != tkHex && tokenId != tkFloat)
                tokenId = tkUnknown;
        } else if (u >= 'A' && u <= 'D') {
            stop = tokenId != tkHex;
        } else if (u == 'E') {
            // In a hexadecimal number E is a digit. Elsewhere it opens an exponent if a digit
            // stands before it and a digit or sign follows.
            if (tokenId != tkHex) {
                if (!IsDigit(prev)) {
                    stop = true;
                } else if (occurs('E')) {
                    tokenId = tkUnknown;
                    finished = true;
                } else if (next == '+' || next == '-' || IsDigit(next)) {
                    tokenId = tkFloat;
                } else {
                    stop = true;
                }
            }
        } else if (u == 'F') {
            // F is a digit in a hexadecimal number and a suffix elsewhere, so "1f" becomes
            // tkFloat.
            if (tokenId != tkHex) {
                if (occurs('F')) {
                    tokenId = tkUnknown;
                    finished = true;
                } else if (tokenId == tkFloat) {
                    stop = Up(prev) == 'L';
                } else {
                    tokenId = tkFloat;
                }
            }
        } else if (u == 'L') {
            if (occurs('L')) {
                tokenId = tkUnknown;
                finished = true;
            } else if (tokenId == tkFloat && Up(prev) == 'F') {
                stop = true;
            }
        } else if (u == 'U') {
            if (tokenId == tkFloat) {
                stop = true;
            } else if (occurs('U')) {
                tokenId = tkUnknown;
                finished = true;
            }
        } else if (u == 'X') {
            // The prefix counts only as the second character, after a 0 and before a hexadecimal
            // digit. A bare "0x" is taken whole as tkUnknown.
            if (runPos == o + 1 && At(o) == '0' && IsHexDigit(next)) {
                tokenId = tkHex;
            } else {
                if (!IsIdentChar(next) && Up(At(o + 1)) == 'X') {
                    ++runPos;
                    tokenId = tkUnknown;
                }
                stop = true;
            }
        } else {
            stop = true; // not a character of a number
        }
        if (finished || stop)
            break;
        ++runPos;
    }
    if (!finished) {
        const char c = line[static_cast<size_t>(runPos)];
        // A letter or underscore stuck to the number makes it tkUnknown: "12ab" gives an unknown
        // "12" and then the identifier "ab".
        if (IsLetter(c) || c == '_')
            tokenId = tkUnknown;
    }
}

// The ellipsis is tested first, then a number such as ".5", for which NumberProc is given the
// position before the point so that it reads the point as its first character.
void TCppScanner::PointProc() {
    if (At(runPos + 1) == '.' && At(runPos + 2) == '.')
        return Symbol(3, xtkEllipse);
    if (IsDigit(At(runPos + 1)))
        return NumberProc(runPos - 1);
    Symbol(1, xtkPoint);
}

void TCppScanner::SlashProc() {
    const char n = At(runPos + 1);
    if (n == '/') {
        tokenId = tkComment;
        runPos += 2;
        while (!IsLineEnd(line[static_cast<size_t>(runPos)]))
            ++runPos;
        return;
    }
    if (n == '*') {
        tokenId = tkComment;
        // The range remembers in which state the comment began, so that CloseComment can return to
        // asm code after it.
        range = asmStates && range == rsAsm ? rsAnsiCAsm : asmStates && range == rsAsmBlock ? rsAnsiCAsmBlock : rsAnsiC;
        runPos += 2;
        CommentLoop();
        return;
    }
    n == '=' ? Symbol(2, xtkDivideAssign) : Symbol(1, xtkDivide);
}

// Called just past a "*/".
void TCppScanner::CloseComment() {
    switch (range) {
    case rsDirectiveComment:
        range = IsLineEnd(line[static_cast<size_t>(runPos)]) ? rsUnknown : rsMultiLineDirective;
        break;
    case rsAnsiCAsm:
        range = rsAsm;
        break;
    case rsAnsiCAsmBlock:
        range = rsAsmBlock;
        break;
    default:
        range = rsUnknown;
        break;
    }
}

// Goes on with a comment that an earlier token or line left open, and serves comments inside
// directives as well.
void TCppScanner::AnsiCProc() {
    tokenId = tkComment;
    if (LineEndProc())
        return;
    CommentLoop();
}

// Up to and including the "*/" that closes a block comment, else to the line's end. The characters that matter are
// sought with the C library's search, many bytes at a time: a comment may run for megabytes.
void TCppScanner::CommentLoop() {
    for (;;) {
        runPos += static_cast<int>(std::strcspn(line.c_str() + runPos, "*\r\n"));
        // The search also stops at the closing zero. Returning here leaves range open, so the
        // comment continues on the next line.
        if (line[static_cast<size_t>(runPos)] != '*')
            return;
        if (At(runPos + 1) == '/') {
            runPos += 2;
            CloseComment();
            return;
        }
        ++runPos;
    }
}

void TCppScanner::StringProc() {
    tokenId = tkString;
    StringLoop();
}

// From the current character up to and including the closing double quote; a backslash at the very end of
// the line carries the string on to the next line.
void TCppScanner::StringLoop() {
    // The first character is passed before a quote is looked for, so the opening quote does not
    // close the string at once.
    do {
        const char c = line[static_cast<size_t>(runPos)];
        const char n = At(runPos + 1);
        if (c == '\\' && n == '\0') {
            ++runPos;
            range = rsMultiLineString;
            return;
        }
        // An escaped quote or backslash is passed as a pair. In "a\\" the two backslashes go
        // together, and the quote after them still closes the string.
        if (c == '\\' && (n == '"' || n == '\\'))
            ++runPos;
        ++runPos;
    } while (!IsLineEnd(line[static_cast<size_t>(runPos)]) && line[static_cast<size_t>(runPos)] != '"');
    if (line[static_cast<size_t>(runPos)] == '"')
        ++runPos;
}

void TCppScanner::StringEndProc() {
    tokenId = tkString;
    if (LineEndProc())
        return;
    // The reset has to come before StringLoop, which sets the range again when this line ends in a
    // backslash too.
    range = rsUnknown;
    // A quote at the very start closes the string here, because StringLoop would pass over its
    // first character unseen.
    if (line[static_cast<size_t>(runPos)] == '"') {
        ++runPos;
        return;
    }
    StringLoop();
}

// Works as StringLoop does but does not carry on to the next line. In '\'' the backslash and the
// quote after it are passed together, so the last quote closes and the token has four characters.
void TCppScanner::AsciiCharProc() {
    tokenId = tkChar;
    do {
        const char n = At(runPos + 1);
        if (line[static_cast<size_t>(runPos)] == '\\' && (n == '\'' || n == '\\'))
            ++runPos;
        ++runPos;
    } while (!IsLineEnd(line[static_cast<size_t>(runPos)]) && line[static_cast<size_t>(runPos)] != '\'');
    if (line[static_cast<size_t>(runPos)] == '\'')
        ++runPos;
}

// In "a # b" the '#' is a tkUnknown of one character. An earlier comment on the line counts as
// text too, so a '#' after it starts no directive.
void TCppScanner::DirectiveProc() {
    // A directive only where '#' is the line's first character above the blanks.
    for (int i = 0; i < runPos; ++i)
        if (static_cast<unsigned char>(line[static_cast<size_t>(i)]) > 32) {
            tokenId = tkUnknown;
            ++runPos;
            return;
        }
    tokenId = tkDirective;
    DirectiveLoop();
}

void TCppScanner::DirectiveLoop() {
    do {
        const char c = line[static_cast<size_t>(runPos)];
        const char n = At(runPos + 1);
        if (c == '/' && n == '/') {
            range = rsUnknown;
            return;
        }
        if (c == '/' && n == '*') {
            range = rsDirectiveComment;
            return;
        }
        // Only a backslash right before the closing zero carries the directive on to the next
        // line.
        if (c == '\\' && n == '\0') {
            ++runPos;
            range = rsMultiLineDirective;
            return;
        }
        ++runPos;
    } while (!IsLineEnd(line[static_cast<size_t>(runPos)]));
}

// The line end is tested before range is cleared, so a directive left open by a backslash is still
// open when the next line is set. DirectiveLoop then opens the range again if this line needs it.
void TCppScanner::DirectiveEndProc() {
    tokenId = tkDirective;
    if (LineEndProc())
        return;
    range = rsUnknown;
    DirectiveLoop();
}
