/*
 * Feeds source lines to a shared scanner and turns the token kinds it reports into display
 * attributes. The constructor creates the common attributes, and a derived constructor may add
 * more after them. SetLine stores the line and hands it to the scanner; GetToken and
 * GetTokenLength then describe the token at the scanner's current position until Next moves on.
 * AttributeOfKind is the single mapping from kind to attribute, and its result may be null.
 */
#include "SynCppHighlighterBase.h"

TSynCppHighlighterBase::TSynCppHighlighterBase(TCppDialect dialect) : scanner(dialect) {
    // Creation order is the order in which the attributes are added to the base class, so moving
    // one of these lines shifts its place in that list. Attributes made by a derived constructor
    // follow these fourteen.
    asmAttri = MakeAttribute("Assembler");
    commentAttri = MakeAttribute("Comment", clNone, fsItalic);
    identifierAttri = MakeAttribute("Identifier");
    invalidAttri = MakeAttribute("Illegal char");
    keyAttri = MakeAttribute("Reserved word", clNone, fsBold);
    numberAttri = MakeAttribute("Number");
    charAttri = MakeAttribute("Character");
    floatAttri = MakeAttribute("Float");
    hexAttri = MakeAttribute("Hexadecimal");
    octalAttri = MakeAttribute("Octal");
    spaceAttri = MakeAttribute("Space", clWindow);
    stringAttri = MakeAttribute("String");
    symbolAttri = MakeAttribute("Symbol");
    direcAttri = MakeAttribute("Preprocessor");
    SetDefaultFilter(DefaultFilterText);
}

TSynHighlighterAttributes* TSynCppHighlighterBase::MakeAttribute(const char* name, TColor foreground,
                                                                 TFontStyles style) {
    // Ownership passes to the base class; the returned pointer, kept in a member, only refers to
    // the attribute and must not be deleted.
    auto attribute = std::make_unique<TSynHighlighterAttributes>(name);
    attribute->SetForeground(foreground);
    attribute->SetStyleSilently(style);
    return AddAttribute(std::move(attribute));
}

void TSynCppHighlighterBase::SetLine(const std::string& line, int /*lineIndex*/) {
    // The scanner gets the stored copy, so the positions it reports index the same text that
    // GetToken cuts from.
    lineText = line;
    scanner.SetLine(lineText);
}

std::string TSynCppHighlighterBase::GetToken() {
    const auto pos = static_cast<size_t>(scanner.GetTokenPos());
    // At the line's end there is no token: for "int x" a position of 5 gives an empty string. The
    // test also keeps substr from throwing on a start beyond the text.
    if (pos >= lineText.size())
        return {};
    return lineText.substr(pos, static_cast<size_t>(scanner.GetTokenLength()));
}

int TSynCppHighlighterBase::GetTokenLength() {
    // Uses the same end test as GetToken, so text and length agree even if the scanner still
    // reports a length there.
    return static_cast<size_t>(scanner.GetTokenPos()) < lineText.size() ? scanner.GetTokenLength() : 0;
}

TSynHighlighterAttributes* TSynCppHighlighterBase::GetDefaultAttribute(int index) {
    switch (index) {
    case 0:
        return commentAttri;
    case 1:
        return identifierAttri;
    case 2:
        return keyAttri;
    case 3:
        return stringAttri;
    case 4:
        return spaceAttri;
    case 5:
        return symbolAttri;
    default:
        return nullptr;
    }
}

// Key2, Key3 and CFunc stay null unless a derived constructor created them, so callers can get
// null for these kinds as well as for tkNull. A kind without a case falls through to the final
// null.
TSynHighlighterAttributes* TSynCppHighlighterBase::AttributeOfKind(TtkTokenKind kind) const {
    switch (kind) {
    case tkAsm:
        return asmAttri;
    case tkComment:
        return commentAttri;
    case tkDirective:
        return direcAttri;
    case tkIdentifier:
        return identifierAttri;
    case tkKey:
        return keyAttri;
    case tkNull:
        return nullptr;
    case tkNumber:
        return numberAttri;
    case tkSpace:
        return spaceAttri;
    case tkString:
        return stringAttri;
    case tkSymbol:
        return symbolAttri;
    case tkUnknown:
        return invalidAttri;
    case tkChar:
        return charAttri;
    case tkFloat:
        return floatAttri;
    case tkHex:
        return hexAttri;
    case tkOctal:
        return octalAttri;
    case tkKey2:
        return key2Attri;
    case tkKey3:
        return key3Attri;
    case tkCFunc:
        return cFuncAttri;
    }
    return nullptr;
}

std::string TSynCppHighlighterBase::GetSampleSource() {
    // Holds at least one token of many kinds, such as 123456, 'a', 0xff, 023, 1.0, a lone @ and an
    // asm block, so that a colour preview has something to show for them. Lines end in CR LF,
    // except the last.
    return "// Syntax Highlighting\r\n"
           "void __fastcall TForm1::Button1Click(TObject *Sender)\r\n"
           "{\r\n"
           "  int number = 123456;\r\n"
           "  char c = 'a';\r\n"
           "  Caption = \"The number is \" + IntToStr(number);\r\n"
           "  for (int i = 0; i <= number; i++)\r\n"
           "  {\r\n"
           "    x -= 0xff;\r\n"
           "    x -= 023;\r\n"
           "    x += 1.0;\r\n"
           "    x += @; /* illegal character */\r\n"
           "  }\r\n"
           "  #ifdef USE_ASM\r\n"
           "    asm\r\n"
           "    {\r\n"
           "      ASM MOV AX, 0x1234\r\n"
           "      ASM MOV i, AX\r\n"
           "    }\r\n"
           "  #endif\r\n"
           "}";
}

void TSynCppHighlighterBase::EnumUserSettings(std::vector<std::string>& /*list*/) const {}

bool TSynCppHighlighterBase::UseUserSettings(int /*index*/) {
    return false; // no index names an installed version here, so nothing is imported
}
