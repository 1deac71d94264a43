/*
 * Adds the CFunc attribute to the common ones, renumbers its kind, and registers a factory for the
 * class during static initialisation.
 */
#include "SynHighlighterCpp2.h"

#include "PlaceableHighlighters.h"

TSynCpp2Syn::TSynCpp2Syn() : TSynCppHighlighterBase(TCppDialect::Cpp2) {
    cFuncAttri = MakeAttribute("CFunc", 0xFF0000); // blue
}

int TSynCpp2Syn::GetTokenKind() {
    const TtkTokenKind kind = scanner.GetTokenID();
    // CFunc follows tkOctal's 14 directly, leaving no gap; other kinds keep their ordinal.
    return kind == tkCFunc ? 15 : kind;
}

namespace {
const bool registered = [] {
    RegisterPlaceableHighlighter("TSynCpp2Syn", "C++",
                                 [] { return std::unique_ptr<TSynCustomHighlighter>(new TSynCpp2Syn); });
    return true;
}();
} // namespace
