// The two built-in C/C++ highlighters: token streams over single lines and across lines (ranges), numbers,
// strings, comments, preprocessor lines, the assembler states, keyword tables, attributes and registration.
#include "CppKeywords.h"
#include "PlaceableHighlighters.h"
#include "Registry.h"
#include "SynHighlighterCh.h"
#include "SynHighlighterCpp2.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The token kind is used directly as an array index, so this list must follow the order of
// TtkTokenKind: Asm is slot 0, Key2 slot 15, CFunc slot 17. A kind inserted into the enum needs
// its name at the same position here, or the expected strings of the scan cases compare against
// shifted names.
const char* KindName(TtkTokenKind kind) {
    static const char* names[] = {"Asm",    "Comment", "Directive", "Ident",  "Key",     "Null",
                                  "Number", "Space",   "String",    "Symbol", "Unknown", "Char",
                                  "Float",  "Hex",     "Octal",     "Key2",   "Key3",    "CFunc"};
    return names[kind];
}

// Scans the lines as the edit control does (range carried from line to line) and writes each token as
// Kind(text); lines are separated by " | ".
std::string Scan(TSynCppHighlighterBase& hl, const std::vector<std::string>& lines) {
    std::string out;
    // The highlighter may still hold the state of an earlier scan, such as an open comment; the
    // first line has to start without it.
    hl.ResetRange();
    void* range = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // The range must be set before SetLine, because SetLine already scans the first token
            // and that token depends on the state carried in.
            hl.SetRange(range);
            out += " |";
        }
        hl.SetLine(lines[i], static_cast<int>(i));
        // The token limit ends the loop if Next stops advancing, so such an error shows up as a
        // failed comparison and not as a hanging test. An empty token alone is no error: a
        // directive continued on a line that starts with a comment yields "Directive()" first.
        for (int guard = 0; !hl.GetEol() && guard < 1000; ++guard) {
            out += std::string(out.empty() ? "" : " ") + KindName(hl.GetTokenID()) + "(" + hl.GetToken() + ")";
            hl.Next();
        }
        // Read only after the last token of the line, since the state can change with each token;
        // a comment opened near the end of the line would be missed earlier.
        range = hl.GetRange();
    }
    return out;
}

// One input of one or more lines, with a single expected string for all of them in the format Scan
// writes. RunCases prints the first line on a failure, so lines must not be empty.
struct TScanCase {
    std::vector<std::string> lines;
    std::string expected;
};

// All cases share one highlighter, which works because Scan resets the range first. EXPECT_EQ lets
// the remaining cases run after a mismatch.
void RunCases(TSynCppHighlighterBase& hl, const std::vector<TScanCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(Scan(hl, c.lines), c.expected) << "input: " << c.lines.front();
}

} // namespace

// Each expected string fixes both the kind and the exact split, including malformed input: "0x1.5"
// becomes Unknown(0x1) and Float(.5). The zero byte case passes explicit lengths, since a plain
// literal would end at the zero: 8 characters for Ident(a), a space, 8 for Space with its one
// byte, a space and 8 for Ident(b) make 26.
TEST(ChHighlighter, TokenStreams) {
    TSynChSyn hl;
    RunCases(
        hl,
        {
            // Keywords are case-sensitive; the second and third classes.
            {{"If NULL null"}, "Ident(If) Space( ) Key(NULL) Space( ) Ident(null)"},
            {{"printf __LINE__ asm"}, "Key2(printf) Space( ) Key3(__LINE__) Space( ) Ident(asm)"},
            {{"WSAAsyncGetProtoByNumber _warning yn"},
             "Key2(WSAAsyncGetProtoByNumber) Space( ) Key3(_warning) Space( ) Key2(yn)"},
            // Numbers.
            {{"0x1F 017 08 09.5"}, "Hex(0x1F) Space( ) Octal(017) Space( ) Unknown(08) Space( ) Float(09.5)"},
            {{"1.5e-3 1e5 1.5f 1.5L"}, "Float(1.5e-3) Space( ) Float(1e5) Space( ) Float(1.5f) Space( ) Float(1.5L)"},
            {{"10UL 10LL"}, "Number(10UL) Space( ) Unknown(10L) Ident(L)"},
            {{"123abc"}, "Unknown(123) Ident(abc)"},
            {{"0x y"}, "Unknown(0x) Space( ) Ident(y)"},
            {{"0x1.5"}, "Unknown(0x1) Float(.5)"},
            {{".5 ... .."}, "Float(.5) Space( ) Symbol(...) Space( ) Symbol(.) Symbol(.)"},
            {{"1e+"}, "Unknown(1e+)"},
            // Symbols take the longest group.
            {{"a->b x>>=1"}, "Ident(a) Symbol(->) Ident(b) Space( ) Ident(x) Symbol(>>=) Number(1)"},
            {{"a<<=b<=c<d::e"},
             "Ident(a) Symbol(<<=) Ident(b) Symbol(<=) Ident(c) Symbol(<) Ident(d) Symbol(::) Ident(e)"},
            {{"!=!%=&&&=++--|=||^=~"},
             "Symbol(!=) Symbol(!) Symbol(%=) Symbol(&&) Symbol(&=) Symbol(++) Symbol(--) Symbol(|=) Symbol(||) "
             "Symbol(^=) Symbol(~)"},
            // Preprocessor lines and the comments that end them.
            {{"  #include <a.h> // c"}, "Space(  ) Directive(#include <a.h> ) Comment(// c)"},
            {{"#define X 1 /* a", "b */ + 2"}, "Directive(#define X 1 ) Comment(/* a) | Comment(b */) Directive( + 2)"},
            {{"#define A \\", "  more(1) /* c */", "x"},
             "Directive(#define A \\) | Directive(  more(1) ) Comment(/* c */) | Ident(x)"},
            {{"#define B \\", "// only a comment"}, "Directive(#define B \\) | Directive() Comment(// only a comment)"},
            {{"x = 1; # y"},
             "Ident(x) Space( ) Symbol(=) Space( ) Number(1) Symbol(;) Space( ) Unknown(#) Space( ) Ident(y)"},
            // Strings and character literals.
            {{"s = \"ab\\", "cd\" x"},
             "Ident(s) Space( ) Symbol(=) Space( ) String(\"ab\\) | String(cd\") Space( ) Ident(x)"},
            {{"\"open", "x"}, "String(\"open) | Ident(x)"},
            {{"\"a\\\"b\\\\\" c"}, "String(\"a\\\"b\\\\\") Space( ) Ident(c)"},
            {{"'\\'' 'a"}, "Char('\\'') Space( ) Char('a)"},
            // Characters that C does not allow, one character per token.
            {{"@ $ ` \\"}, "Unknown(@) Space( ) Unknown($) Space( ) Unknown(`) Space( ) Unknown(\\)"},
            // A UTF-8 character belongs to the name it stands in; bytes that are no UTF-8 character do not
            // (a Latin-1 letter, a stray lead or continuation byte, an overlong form, a surrogate).
            {{"int größe;"}, "Key(int) Space( ) Ident(größe) Symbol(;)"},
            {{"été € 😀_1"}, "Ident(été) Space( ) Ident(€) Space( ) Ident(😀_1)"},
            {{"a\xE9t \xC3 \xA9"}, "Ident(a) Unknown(\xE9) Ident(t) Space( ) Unknown(\xC3) Space( ) Unknown(\xA9)"},
            {{"x\xC0\xAF \xED\xA0\x80"}, "Ident(x) Unknown(\xC0) Unknown(\xAF) Space( ) Unknown(\xED\xA0\x80)"},
            {{"a\r\nb"}, "Ident(a) Space(\r\n) Ident(b)"},
            // Block comments across lines, an empty line inside.
            {{"a /* b", "", "c */ d"}, "Ident(a) Space( ) Comment(/* b) | | Comment(c */) Space( ) Ident(d)"},
            // A zero byte inside a line hides nothing after it.
            {{std::string("a\0b", 3)}, std::string("Ident(a) Space(\0) Ident(b)", 26)},
        });
}

TEST(ChHighlighter, EmptyLinesAndRanges) {
    TSynChSyn hl;
    // The range travels as a pointer-sized integer, not as an address: the state's number is
    // widened to intptr_t and cast, and nothing dereferences it here.
    hl.SetRange(reinterpret_cast<void*>(intptr_t{rsAnsiC}));
    // An empty line has no token at all, so the end is reached at once, with kind tkNull and no
    // attribute. The range must come through unchanged, or a block comment would end at the first
    // blank line inside it.
    hl.SetLine("", 0);
    EXPECT_TRUE(hl.GetEol());
    EXPECT_EQ(hl.GetTokenKind(), tkNull);
    EXPECT_EQ(hl.GetTokenAttribute(), nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t>(hl.GetRange()), rsAnsiC);
    hl.Next(); // at the end Next stays there
    EXPECT_TRUE(hl.GetEol());
    // The assembler states mean nothing to this class: they are dropped at the next token.
    hl.SetRange(reinterpret_cast<void*>(intptr_t{rsAsmBlock}));
    // SetLine scans the first token itself, so kind and range can be checked without a call to
    // Next, and the foreign state is already gone.
    hl.SetLine("mov", 0);
    EXPECT_EQ(hl.GetTokenKind(), tkIdentifier);
    EXPECT_EQ(reinterpret_cast<intptr_t>(hl.GetRange()), rsUnknown);
    // A range value that names no state is taken as the start state.
    hl.SetRange(reinterpret_cast<void*>(intptr_t{99}));
    hl.SetLine("x", 0);
    EXPECT_EQ(reinterpret_cast<intptr_t>(hl.GetRange()), rsUnknown);
}

// GetTokenID reports the same tkSymbol for all of these texts; only GetExtTokenID tells them
// apart. Each text is a complete line, so its first token must cover all of it.
TEST(ChHighlighter, SymbolKinds) {
    TSynChSyn hl;
    const std::vector<std::pair<std::string, TxtkTokenKind>> cases = {
        {"->", xtkArrow},       {">>=", xtkShiftRightAssign},
        {"...", xtkEllipse},    {"::", xtkScopeResolution},
        {"|", xtkIncOr},        {"||", xtkLogOr},
        {"|=", xtkIncOrAssign}, {"/=", xtkDivideAssign},
        {"{", xtkBraceOpen},    {"}", xtkBraceClose},
        {";", xtkSemiColon},    {"?", xtkQuestion},
        {"<<", xtkShiftLeft},   {"*=", xtkMultiplyAssign},
        {"-", xtkSubtract},     {"==", xtkLogEqual},
    };
    for (const auto& [text, kind] : cases) {
        hl.ResetRange();
        hl.SetLine(text, 0);
        EXPECT_EQ(hl.GetTokenID(), tkSymbol) << text;
        EXPECT_EQ(hl.GetExtTokenID(), kind) << text;
        // Guards the longest match: a scanner that stopped early would return ">>" or ">" for
        // ">>=".
        EXPECT_EQ(hl.GetToken(), text);
    }
}

TEST(ChHighlighter, AttributesAndDefaults) {
    TSynChSyn hl;
    // The two classes differ in their number of attributes; the keyword class with Key2 and Key3
    // has 16, the one with CFunc has 15.
    ASSERT_EQ(hl.AttrCount(), 16);
    // Created in this order; the base class keeps its list sorted by name.
    std::vector<std::string> created, sorted;
    // Attribute(i) follows the order of creation, so an index keeps its meaning only as long as
    // the constructor's order does. AttributesByName gives the same attributes in name order.
    for (int i = 0; i < hl.AttrCount(); ++i)
        created.push_back(hl.Attribute(i)->Name());
    for (auto* a : hl.AttributesByName())
        sorted.push_back(a->Name());
    EXPECT_EQ(created, (std::vector<std::string>{"Assembler", "Comment", "Identifier", "Illegal char", "Reserved word",
                                                 "Number", "Character", "Float", "Hexadecimal", "Octal", "Space",
                                                 "String", "Symbol", "Preprocessor", "Key2", "Key3"}));
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_EQ(sorted.front(), "Assembler");
    // "Symbol" sorts after "String" and "Space" because 'y' is greater than 't' and 'p', although
    // Preprocessor, Key2 and Key3 are created later.
    EXPECT_EQ(sorted.back(), "Symbol");

    EXPECT_EQ(hl.CommentAttri()->Style(), fsItalic);
    EXPECT_EQ(hl.KeyAttri()->Style(), fsBold);
    EXPECT_EQ(hl.SpaceAttri()->Foreground(), clWindow);
    EXPECT_EQ(hl.Key2Attri()->Foreground(), 0x000080);
    EXPECT_EQ(hl.Key3Attri()->Foreground(), 0x800000);
    EXPECT_EQ(hl.NumberAttri()->Foreground(), clNone);
    EXPECT_EQ(hl.NumberAttri()->Background(), clNone);

    EXPECT_EQ(hl.GetDefaultAttribute(0), hl.CommentAttri());
    EXPECT_EQ(hl.GetDefaultAttribute(1), hl.IdentifierAttri());
    EXPECT_EQ(hl.GetDefaultAttribute(2), hl.KeyAttri());
    EXPECT_EQ(hl.GetDefaultAttribute(3), hl.StringAttri());
    EXPECT_EQ(hl.GetDefaultAttribute(4), hl.SpaceAttri());
    EXPECT_EQ(hl.GetDefaultAttribute(5), hl.SymbolAttri());
    // Indexes 0 to 5 have a default attribute; the next one gives null, so a caller has to check
    // the result before using it.
    EXPECT_EQ(hl.GetDefaultAttribute(6), nullptr);
    EXPECT_EQ(hl.GetLanguageName(), "C++");
    EXPECT_EQ(hl.GetDefaultFilter(), "C++ Files (*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp");
    // The whole mask is compared, so an additional capability flag fails here just as a missing
    // one does.
    EXPECT_EQ(hl.GetCapabilities(), TSynCustomHighlighter::hcRegistry | TSynCustomHighlighter::hcUserSettings);

    // Tokens are painted with the attribute of their kind; a change of any attribute is announced.
    hl.SetLine("printf(1)", 0);
    EXPECT_EQ(hl.GetTokenAttribute(), hl.Key2Attri());
    EXPECT_EQ(hl.GetTokenKind(), 15);
    int changes = 0;
    // The listener is added to the highlighter, but the change is made on one of its attributes:
    // the notification has to pass from the attribute to its owner, and one setter call must
    // arrive as one change.
    hl.AddChangeListener([&] { ++changes; });
    hl.Key3Attri()->SetStyle(fsUnderline);
    EXPECT_EQ(changes, 1);

    // No other environment's colours exist to import here.
    std::vector<std::string> versions{"kept"};
    // The list starts with an entry so that the check covers both directions: the call may neither
    // append versions nor clear what the caller already had.
    hl.EnumUserSettings(versions);
    EXPECT_EQ(versions, std::vector<std::string>{"kept"});
    EXPECT_FALSE(hl.UseUserSettings(0));
}

TEST(ChHighlighter, SampleShowsEveryKind) {
    TSynChSyn hl;
    const std::string sample = hl.GetSampleSource();
    // The first line feed must directly follow the first carriage return, which the splitting
    // below relies on. A sample without line breaks fails too, because npos - 1 is not npos.
    EXPECT_EQ(sample.find('\n', 0) - 1, sample.find('\r'));
    // With no line break at the end, the split produces no empty last line.
    EXPECT_NE(sample.back(), '\n');
    std::vector<std::string> lines;
    // The rest after the last "\r\n" is pushed before the loop ends: substr cuts the oversized
    // length down to what is left. For "a\r\nb" the first pass takes "a" and moves start to 3, the
    // second finds no break, takes "b" and stops.
    for (size_t start = 0;;) {
        const size_t end = sample.find("\r\n", start);
        lines.push_back(sample.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    const std::string scanned = Scan(hl, lines);
    // The opening parenthesis belongs to the search text: "Key(" does not match "Key2(" or
    // "Key3(", so the plain keyword kind must really occur.
    for (const char* kind : {"Comment(", "Key(", "Ident(", "Number(", "Char(", "String(", "Symbol(", "Hex(", "Octal(",
                             "Float(", "Unknown(@)", "Directive(#ifdef"})
        EXPECT_NE(scanned.find(kind), std::string::npos) << kind;
    EXPECT_EQ(scanned.find("Asm("), std::string::npos);
}

// The assembler cases separate two states. After asm alone, the statement may continue on the next
// line and its ';' is a Symbol that ends it; after '{' a ';' is an Asm token and only '}' closes
// the block. Words, numbers and other symbols inside become Asm, so 0x12 is no Hex there, while
// spaces and comments keep their kinds. Lower-case asm inside a block is still a keyword and
// starts a statement of its own.
TEST(Cpp2Highlighter, TokenStreams) {
    TSynCpp2Syn hl;
    RunCases(
        hl,
        {
            {{"printf feof va_arg Printf snprintf"},
             "CFunc(printf) Space( ) CFunc(feof) Space( ) CFunc(va_arg) Space( ) Ident(Printf) Space( ) "
             "Ident(snprintf)"},
            {{"__fastcall __int64 wchar_t true NULL"},
             "Key(__fastcall) Space( ) Key(__int64) Space( ) Key(wchar_t) Space( ) Key(true) Space( ) Ident(NULL)"},
            // An assembler statement runs to the next ';'.
            {{"asm mov ax, 1; x = 2;"},
             "Key(asm) Space( ) Asm(mov) Space( ) Asm(ax) Asm(,) Space( ) Asm(1) Symbol(;) Space( ) Ident(x) Space( ) "
             "Symbol(=) Space( ) Number(2) Symbol(;)"},
            {{"asm mov", "  ax; y"}, "Key(asm) Space( ) Asm(mov) | Space(  ) Asm(ax) Symbol(;) Space( ) Ident(y)"},
            // A block opened on the next line; ';' does not end it, comments stay comments, also across lines.
            {{"asm", "{", "  mov ax, 1; /* c", "  d */ int 3 // e", "}", "x"},
             "Key(asm) | Symbol({) | Space(  ) Asm(mov) Space( ) Asm(ax) Asm(,) Space( ) Asm(1) Asm(;) Space( ) "
             "Comment(/* c) | Comment(  d */) Space( ) Asm(int) Space( ) Asm(3) Space( ) Comment(// e) | Symbol(}) | "
             "Ident(x)"},
            {{"asm { /* a */ nop } y"},
             "Key(asm) Space( ) Symbol({) Space( ) Comment(/* a */) Space( ) Asm(nop) Space( ) "
             "Symbol(}) Space( ) Ident(y)"},
            {{"_asm x; __asm y; ASM"},
             "Key(_asm) Space( ) Asm(x) Symbol(;) Space( ) Key(__asm) Space( ) Asm(y) Symbol(;) Space( ) Ident(ASM)"},
            {{"asm { ASM MOV AX, 0x12", "asm nop; }"},
             "Key(asm) Space( ) Symbol({) Space( ) Asm(ASM) Space( ) Asm(MOV) Space( ) Asm(AX) Asm(,) Space( ) "
             "Asm(0x12) | "
             "Key(asm) Space( ) Asm(nop) Symbol(;) Space( ) Symbol(})"},
            // Everything else scans as in the other class.
            {{"0x1F 017 1.5f // c"}, "Hex(0x1F) Space( ) Octal(017) Space( ) Float(1.5f) Space( ) Comment(// c)"},
        });
}

TEST(Cpp2Highlighter, AsmAttributesKindsAndSample) {
    TSynCpp2Syn hl;
    ASSERT_EQ(hl.AttrCount(), 15);
    EXPECT_EQ(hl.Attribute(14)->Name(), "CFunc");
    EXPECT_EQ(hl.CFuncAttri()->Foreground(), 0xFF0000);
    hl.ResetRange();
    // The tokens are asm, a space, '{', a space and x, so two calls of Next lead to the brace and
    // two more to x.
    hl.SetLine("asm { x }", 0);
    EXPECT_EQ(hl.GetTokenKind(), tkKey);
    hl.Next();
    hl.Next();
    EXPECT_EQ(hl.GetTokenAttribute(), hl.SymbolAttri()); // the '{' that opens the block
    hl.Next();
    hl.Next();
    EXPECT_EQ(hl.GetToken(), "x");
    EXPECT_EQ(hl.GetTokenKind(), tkAsm);
    EXPECT_EQ(hl.GetTokenAttribute(), hl.AsmAttri()); // an identifier by its rule, assembler by its place
    hl.ResetRange();
    hl.SetLine("strlen", 0);
    // The same number stands for printf's Key2 kind in the other class, while GetTokenID gives
    // tkCFunc here, a different value. GetTokenKind is thus only meaningful together with the
    // class that returned it.
    EXPECT_EQ(hl.GetTokenKind(), 15);
    EXPECT_EQ(hl.GetTokenAttribute(), hl.CFuncAttri());

    // The sample's asm block: keyword, '{', two lines of assembler, '}'.
    const std::string sample = hl.GetSampleSource();
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t end = sample.find("\r\n", start);
        lines.push_back(sample.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    const std::string scanned = Scan(hl, lines);
    // Only the asm block is searched for, so other parts of the sample can change without touching
    // this test. The brace stands on the line after the keyword, which also checks that the
    // pending asm state crosses a line end.
    EXPECT_NE(scanned.find("Key(asm) | Space(    ) Symbol({) | Space(      ) Asm(ASM) Space( ) Asm(MOV) Space( ) "
                           "Asm(AX) Asm(,) Space( ) Asm(0x1234) | Space(      ) Asm(ASM) Space( ) Asm(MOV) Space( ) "
                           "Asm(i) Asm(,) Space( ) Asm(AX) | Space(    ) Symbol(})"),
              std::string::npos)
        << scanned;
}

TEST(KeywordTables, EveryWordHashesIntoItsBucketsAndIsFound) {
    // One keyword table together with the dialect it is looked up in and the kind each of its
    // words must get.
    struct TList {
        TCppDialect dialect;
        std::vector<std::string_view> words;
        TtkTokenKind kind;
    };
    // Brings the tables, which differ in length, to one common type so that a single loop can go
    // through them.
    auto v = [](const auto& a) { return std::vector<std::string_view>(a.begin(), a.end()); };
    // The Library dialect is listed three times because it must know its modern keywords and both
    // Cpp2 tables. Within a dialect no word may stand in two tables of different kinds, since
    // WordKind returns one kind and the other entry would fail.
    const std::vector<TList> lists = {
        {TCppDialect::Ch, v(kChKeyWords), tkKey},         {TCppDialect::Ch, v(kChKey2Words), tkKey2},
        {TCppDialect::Ch, v(kChKey3Words), tkKey3},       {TCppDialect::Cpp2, v(kCpp2KeyWords), tkKey},
        {TCppDialect::Cpp2, v(kCpp2CFuncWords), tkCFunc}, {TCppDialect::Library, v(kModernKeyWords), tkKey},
        {TCppDialect::Library, v(kCpp2KeyWords), tkKey},  {TCppDialect::Library, v(kCpp2CFuncWords), tkCFunc},
    };
    // Fixed totals, 1115 and 229 words, reveal an entry lost or added in an edit, which the loop
    // below cannot notice because it only visits the words that are present.
    EXPECT_EQ(kChKeyWords.size() + kChKey2Words.size() + kChKey3Words.size(), 52u + 1022u + 41u);
    EXPECT_EQ(kCpp2KeyWords.size() + kCpp2CFuncWords.size(), 94u + 135u);
    // Hashes are used as bucket indexes from 0, so each count is the highest hash of its dialect
    // plus one: 337 + 1 here and 206 + 1 for Cpp2, as the checks after the loop confirm. A new
    // word with a larger hash needs more buckets.
    EXPECT_EQ(TCppScanner::BucketCount(TCppDialect::Ch), 338);
    EXPECT_EQ(TCppScanner::BucketCount(TCppDialect::Cpp2), 207);
    // The starting values lie outside the expected hashes on the opposite side, so the first word
    // of each dialect replaces both.
    int lowCh = 1000, highCh = 0, lowCpp2 = 1000, highCpp2 = 0;
    for (const auto& list : lists)
        for (auto word : list.words) {
            int length = 0;
            const int h = TCppScanner::KeyHash(word, &length);
            // KeyHash also reports how many characters it took as the word. A shorter length would
            // mean that it stopped inside the entry, and the scanner could never match that
            // keyword as a whole.
            EXPECT_EQ(length, static_cast<int>(word.size())) << word;
            EXPECT_LT(h, TCppScanner::BucketCount(list.dialect)) << word;
            EXPECT_EQ(TCppScanner::WordKind(list.dialect, word), list.kind) << word;
            // The lowest and highest hashes are tracked for Ch and Cpp2 only; Library words are
            // still held to their own bucket count above.
            if (list.dialect == TCppDialect::Ch) {
                lowCh = std::min(lowCh, h);
                highCh = std::max(highCh, h);
            } else if (list.dialect == TCppDialect::Cpp2) {
                lowCpp2 = std::min(lowCpp2, h);
                highCpp2 = std::max(highCpp2, h);
            }
        }
    EXPECT_EQ(lowCh, 11);
    EXPECT_EQ(highCh, 337);
    EXPECT_EQ(lowCpp2, 17);
    EXPECT_EQ(highCpp2, 206);
    // Lower-case letters weigh one more than capitals; digits and '_' weigh nothing.
    EXPECT_EQ(TCppScanner::KeyHash("Aa_9"), 1 + 2);
    // Different words can share a bucket: in Cpp2 asm is a keyword and feof a C function. The hash
    // only narrows the search, and the text has to decide.
    EXPECT_EQ(TCppScanner::KeyHash("asm"), TCppScanner::KeyHash("feof"));
    EXPECT_EQ(TCppScanner::WordKind(TCppDialect::Ch, "asm"), tkIdentifier);
}

TEST(PlaceableHighlighters, BothClassesAreRegisteredOnce) {
    const auto& list = GetPlaceableHighlighters();
    int ch = 0, cpp2 = 0;
    for (const auto& entry : list) {
        ch += entry.ClassName == "TSynChSyn";
        cpp2 += entry.ClassName == "TSynCpp2Syn";
    }
    EXPECT_EQ(ch, 1);
    EXPECT_EQ(cpp2, 1);
    // A second registration under a known class name must leave the first in place. Its factory
    // returns null on purpose: had it replaced the real one, the creation check in the loop below
    // would fail.
    RegisterPlaceableHighlighter("TSynChSyn", "C++", [] { return std::unique_ptr<TSynCustomHighlighter>(); });
    EXPECT_EQ(GetPlaceableHighlighters().size(), list.size());
    for (const auto& entry : GetPlaceableHighlighters()) {
        auto made = entry.Create();
        ASSERT_NE(made, nullptr);
        // The name stored at registration and the one the object reports are given separately, so
        // they have to be kept equal for every entry.
        EXPECT_EQ(made->GetLanguageName(), entry.LanguageName);
    }
}

TEST(HighlighterAttributes, SettingsStoreRoundTrip) {
    TTempDir dir;
    const std::string store = dir / "registry.reg";
    const char* old = std::getenv("QUARVEL_REGISTRY");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer serves only to tell whether the variable was set, which an empty string could not
    // show.
    const std::string saved = old ? old : "";
    // Has to come before the first registry call, so that the test works on its own store in the
    // temporary directory.
    setenv("QUARVEL_REGISTRY", store.c_str(), 1);
    {
        // This highlighter lives only inside the block; the values found later in a newly built
        // one can therefore come only from the store.
        TSynCpp2Syn hl;
        EXPECT_FALSE(hl.LoadFromRegistry(HKEY_CURRENT_USER, "\\Software\\Colours")); // no such key
        hl.KeyAttri()->SetForeground(0x00FF00);
        hl.CFuncAttri()->SetStyle(fsUnderline);
        ASSERT_TRUE(hl.SaveToRegistry(HKEY_CURRENT_USER, "\\Software\\Colours"));
    }
    TSynCpp2Syn loaded;
    int changes = 0;
    loaded.AddChangeListener([&] { ++changes; });
    ASSERT_TRUE(loaded.LoadFromRegistry(HKEY_CURRENT_USER, "\\Software\\Colours"));
    EXPECT_EQ(loaded.KeyAttri()->Foreground(), 0x00FF00);
    // Only the colour of this attribute was changed before saving, so its default style must
    // survive the round trip beside the new colour.
    EXPECT_EQ(loaded.KeyAttri()->Style(), fsBold);
    EXPECT_EQ(loaded.CFuncAttri()->Style(), fsUnderline);
    EXPECT_EQ(loaded.SpaceAttri()->Foreground(), clWindow);
    // The load changes at least two attributes, the keyword colour and the CFunc style, so a
    // notification per attribute would count 2 or more.
    EXPECT_EQ(changes, 1); // one repaint for the whole load
    // The environment belongs to the whole process and later tests see it too. A variable that was
    // not set before is removed, not left behind as an empty value.
    if (old)
        setenv("QUARVEL_REGISTRY", saved.c_str(), 1);
    else
        unsetenv("QUARVEL_REGISTRY");
}
