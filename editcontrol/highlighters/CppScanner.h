#pragma once
// The one table-driven C/C++ scanner behind both built-in highlighters and our highlighter library. It reads
// one line at a time (its own copy), yields one token per Next, and carries its state from line to line only
// through the range. The dialect chooses the vocabulary and whether the assembler states are used.
// No Qt and no edit-control types, so that the highlighter library links it alone.
#include <cstdint>
#include <string>
#include <string_view>

// Token kinds. The ordinals 0..16 are those the Ch highlighter reports; the Cpp2 highlighter reports tkCFunc as 15.
enum TtkTokenKind : uint8_t {
    tkAsm,
    tkComment,
    tkDirective,
    tkIdentifier,
    tkKey,
    tkNull,
    tkNumber,
    tkSpace,
    tkString,
    tkSymbol,
    tkUnknown,
    tkChar,
    tkFloat,
    tkHex,
    tkOctal,
    tkKey2,
    tkKey3,
    tkCFunc,
};

// The kind of the last symbol token.
enum TxtkTokenKind : uint8_t {
    xtkAdd,
    xtkAddAssign,
    xtkAnd,
    xtkAndAssign,
    xtkArrow,
    xtkAssign,
    xtkBitComplement,
    xtkBraceClose,
    xtkBraceOpen,
    xtkColon,
    xtkComma,
    xtkDecrement,
    xtkDivide,
    xtkDivideAssign,
    xtkEllipse,
    xtkGreaterThan,
    xtkGreaterThanEqual,
    xtkIncOr,
    xtkIncOrAssign,
    xtkIncrement,
    xtkLessThan,
    xtkLessThanEqual,
    xtkLogAnd,
    xtkLogComplement,
    xtkLogEqual,
    xtkLogOr,
    xtkMod,
    xtkModAssign,
    xtkMultiplyAssign,
    xtkNotEqual,
    xtkPoint,
    xtkQuestion,
    xtkRoundClose,
    xtkRoundOpen,
    xtkScopeResolution,
    xtkSemiColon,
    xtkShiftLeft,
    xtkShiftLeftAssign,
    xtkShiftRight,
    xtkShiftRightAssign,
    xtkSquareClose,
    xtkSquareOpen,
    xtkStar,
    xtkSubtract,
    xtkSubtractAssign,
    xtkXor,
    xtkXorAssign,
};

// The state carried from one line to the next; the ordinal is what GetRange hands out.
enum TRangeState : uint8_t {
    rsUnknown,
    rsAnsiC,
    rsAnsiCAsm,
    rsAnsiCAsmBlock,
    rsAsm,
    rsAsmBlock,
    rsDirective,
    rsDirectiveComment,
    rsString34,
    rsString39,
    rsMultiLineString,
    rsMultiLineDirective,
};

enum class TCppDialect {
    Ch,      // C/C++ words plus the Ch library functions (Key2) and system variables (Key3); no assembler states
    Cpp2,    // C++ words with compiler extensions, C library functions (CFunc) and assembler states
    Library, // Cpp2 plus the words of today's C and C++: the vocabulary of our highlighter library
};

struct TCppKeywordTable;

class TCppScanner {
public:
    explicit TCppScanner(TCppDialect dialect);

    TCppDialect Dialect() const { return dialect; }

    // Starts a line (the text without its line break) and scans its first token. The scanner keeps a copy; a
    // zero byte inside the line is scanned as a blank so that the rest of the line is not lost.
    void SetLine(std::string_view text);
    void Next();
    bool GetEol() const { return tokenId == tkNull; }
    int GetTokenPos() const { return tokenPos; }
    int GetTokenLength() const { return runPos - tokenPos; }
    std::string_view GetToken() const { return std::string_view(line.data() + tokenPos, GetTokenLength()); }
    // The kind the rules produced.
    TtkTokenKind GetRawTokenID() const { return tokenId; }
    // The kind to paint: inside an assembler statement or block every token other than comments, blanks and
    // the line end is assembler, except the one that opened the state.
    TtkTokenKind GetTokenID() const;
    TxtkTokenKind GetExtTokenID() const { return extTokenId; }
    TRangeState GetRange() const { return range; }
    // Values outside the known states are taken as rsUnknown.
    void SetRange(int value) { range = value >= 0 && value <= rsMultiLineDirective ? TRangeState(value) : rsUnknown; }
    void ResetRange() { range = rsUnknown; }

    // The hash of the word at the start of text (summed letter weights of its word characters) and its length.
    static int KeyHash(std::string_view text, int* length = nullptr);
    // Number of hash buckets of a dialect's vocabulary (hash values 0 .. count-1).
    static int BucketCount(TCppDialect dialect);
    // The kind a word gets in a dialect's vocabulary (tkIdentifier for every other word).
    static TtkTokenKind WordKind(TCppDialect dialect, std::string_view word);

private:
    char At(int index) const { return index >= 0 ? line[static_cast<size_t>(index)] : '\0'; }
    void Dispatch();
    void NullProc();
    void SpaceProc();
    void LFProc();
    void CRProc();
    // A range that continues on a new line first passes its line end, if it stands at one.
    bool LineEndProc();
    void UnknownProc();
    void Symbol(int length, TxtkTokenKind kind);
    void IdentProc();
    void NumberProc(int origin);
    void PointProc();
    void SlashProc();
    void AnsiCProc();
    void CommentLoop();
    void CloseComment();
    void StringProc();
    void StringLoop();
    void StringEndProc();
    void AsciiCharProc();
    void DirectiveProc();
    void DirectiveLoop();
    void DirectiveEndProc();

    TCppDialect dialect;
    const TCppKeywordTable& keywords;
    bool asmStates;
    std::string line; // the current line, always followed by a zero byte
    int runPos = 0;
    int tokenPos = 0;
    TtkTokenKind tokenId = tkNull;
    TxtkTokenKind extTokenId = xtkAdd;
    TRangeState range = rsUnknown;
    bool asmStart = false;
};
