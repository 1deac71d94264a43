// Our C/C++ highlighter library: the shared C/C++ scanner behind the entry table the IDE reads. Token kinds:
//   0 comment, 1 string, 2 character, 3 number (the four where code intelligence offers no help), 4 reserved
//   word, 5 space, 6 float, 7 hexadecimal, 8 octal, 9 identifier, 10 preprocessor, 11 illegal character,
//   12 assembler, 13 code (operators and brackets: bracket matching counts only these), 14 C library function,
//   15 type, 16 function, 17 constant; 18, the extra kind, is a macro. Types, functions, constants and macros
//   are the identifiers that the code-intelligence service knows, asked through the symbol-lookup cell while
//   it is set.
#include "CppScanner.h"
#include "HighlighterDllTable.h"

#include <cstring>
#include <string>

namespace {

enum TLibraryKind {
    lkComment,
    lkString,
    lkChar,
    lkNumber,
    lkReserved,
    lkSpace,
    lkFloat,
    lkHex,
    lkOctal,
    lkIdentifier,
    lkPreprocessor,
    lkIllegal,
    lkAssembler,
    lkCode,
    lkCFunction,
    lkType,
    lkFunction,
    lkConstant,
    lkKindCount, // n; the extra kind n is a macro
    lkMacro = lkKindCount,
};

// The answers of the code-intelligence service.
enum { scType = 1, scFunction = 2, scMacro = 3, scConstant = 4 };

constexpr char SampleSource[] = "// Syntax highlighting\n"
                                "#include <stdio.h>\n"
                                "#define SQUARE(x) ((x) * (x))\n"
                                "\n"
                                "struct Point { int x, y; };\n"
                                "\n"
                                "/* Prints a few numbers */\n"
                                "int main(int argc, char *argv[])\n"
                                "{\n"
                                "    struct Point p = {1, 2};\n"
                                "    double d = 1.5e-3 + 0x1F + 017;\n"
                                "    char c = '\\n';\n"
                                "    printf(\"%d %s\\n\", SQUARE(p.x), argv[0]);\n"
                                "    return argc > 1 ? 0 : @;\n"
                                "}";

struct TState {
    TCppScanner scanner{TCppDialect::Library};
    std::atomic<TSymbolLookupCell*> cell{nullptr};
    int lineIndex = 0;
    int kind = -1; // the current token's kind once asked for
};

// One scanner for the library; a plain object, as the host asks several times a token. Its keyword tables are made
// at its construction, on first use, whatever the order in which the library's objects are made.
TState state;

TState& State() {
    return state;
}

int CopyOut(const char* text, size_t length, char* buffer) {
    if (buffer) {
        std::memcpy(buffer, text, length);
        buffer[length] = '\0';
    }
    return static_cast<int>(length);
}

int AskSymbolClass() {
    TState& s = State();
    TSymbolLookupCell* cell = s.cell.load(std::memory_order_acquire);
    if (!cell)
        return 0;
    // Read once: the parser thread may empty the cell at any moment.
    const TSymbolLookupCallback lookup = cell->load(std::memory_order_acquire);
    if (!lookup)
        return 0;
    return lookup(s.lineIndex + 1, s.scanner.GetTokenPos() + 1, s.scanner.GetTokenLength());
}

int KindOfToken() {
    switch (State().scanner.GetTokenID()) {
    case tkAsm:
        return lkAssembler;
    case tkComment:
        return lkComment;
    case tkDirective:
        return lkPreprocessor;
    case tkKey:
    case tkKey2:
    case tkKey3:
        return lkReserved;
    case tkNull:
    case tkSpace:
        return lkSpace;
    case tkNumber:
        return lkNumber;
    case tkString:
        return lkString;
    case tkSymbol:
        return lkCode;
    case tkUnknown:
        return lkIllegal;
    case tkChar:
        return lkChar;
    case tkFloat:
        return lkFloat;
    case tkHex:
        return lkHex;
    case tkOctal:
        return lkOctal;
    case tkCFunc:
        return lkCFunction;
    case tkIdentifier:
        break;
    }
    switch (AskSymbolClass()) {
    case scType:
        return lkType;
    case scFunction:
        return lkFunction;
    case scMacro:
        return lkMacro;
    case scConstant:
        return lkConstant;
    default:
        return lkIdentifier;
    }
}

int GetSampleSource(char* buffer) {
    return CopyOut(SampleSource, sizeof(SampleSource) - 1, buffer);
}

int GetTokenKindCount() {
    return lkKindCount;
}

void SetLine(const char* line, int lineIndex) {
    TState& s = State();
    s.lineIndex = lineIndex;
    s.kind = -1;
    s.scanner.SetLine(line ? std::string_view(line) : std::string_view());
}

int GetEol() {
    return State().scanner.GetEol() ? 1 : 0;
}

int GetToken(char* buffer) {
    const std::string_view token = State().scanner.GetToken();
    return CopyOut(token.data(), token.size(), buffer);
}

int GetTokenKind() {
    TState& s = State();
    if (s.kind < 0)
        s.kind = KindOfToken();
    return s.kind;
}

int GetTokenPos() {
    return State().scanner.GetTokenPos();
}

void Next() {
    TState& s = State();
    s.kind = -1;
    s.scanner.Next();
}

void* GetRange() {
    return reinterpret_cast<void*>(static_cast<intptr_t>(State().scanner.GetRange()));
}

void SetRange(void* range) {
    State().scanner.SetRange(static_cast<int>(reinterpret_cast<intptr_t>(range)));
}

void ResetRange() {
    State().scanner.ResetRange();
}

const THighlighterDllTable Table = {
    "C/C++",
    0x0100,
    "The Quarvel developers",
    "C and C++ with the C library functions, inline assembler and the symbols the parser knows.",
    nullptr,
    nullptr,
    GetSampleSource,
    nullptr,
    GetTokenKindCount,
    SetLine,
    GetEol,
    GetToken,
    GetTokenKind,
    GetTokenPos,
    Next,
    GetRange,
    SetRange,
    ResetRange,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const THighlighterDllTable*
CreateHighlighter(void* /*reserved*/, void* /*module*/, void* symbolCell) {
    if (symbolCell)
        State().cell.store(static_cast<TSymbolLookupCell*>(symbolCell), std::memory_order_release);
    return &Table;
}
