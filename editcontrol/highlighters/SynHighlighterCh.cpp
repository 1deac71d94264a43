/*
 * Adds the two attributes that this dialect has beyond the common ones and registers a factory for
 * the class by name during static initialisation.
 */
#include "SynHighlighterCh.h"

#include "PlaceableHighlighters.h"

TSynChSyn::TSynChSyn() : TSynCppHighlighterBase(TCppDialect::Ch) {
    key2Attri = MakeAttribute("Key2", 0x000080); // dark red
    key3Attri = MakeAttribute("Key3", 0x800000); // navy
}

namespace {
const bool registered = [] {
    RegisterPlaceableHighlighter("TSynChSyn", "C++",
                                 [] { return std::unique_ptr<TSynCustomHighlighter>(new TSynChSyn); });
    return true;
}();
} // namespace
