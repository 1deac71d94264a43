/*
 * Moves the shared editor options between a TEditorOptions object and one registry key. A single
 * static table pairs each stored value's name with a pointer to the member that holds it, and both
 * Load and Save walk that table, so the two agree on names, kinds and order. Load tolerates gaps
 * value by value and then limits the two smart input counts, while Save writes whatever the
 * members hold at that moment. Both report an unopenable key by returning false before they touch
 * a value.
 */
#include "EditorOptions.h"

#include <algorithm>
#include <functional>
#include <variant>
#include <vector>

#include "Registry.h"

namespace {

struct TOptionField {
    const char* name;
    // The alternative held here decides which registry call is used. TColor members are held as
    // int, so colours are stored as integers.
    std::variant<bool TEditorOptions::*, int TEditorOptions::*, std::string TEditorOptions::*> field;
};

// In the order in which they are read and written.
const std::vector<TOptionField>& Fields() {
    using O = TEditorOptions;
    // Built once, on the first call. An option without a row here is neither loaded nor saved, and
    // changing a name leaves the value stored under the old one unread.
    static const std::vector<TOptionField> fields = {
        {"ShowLineNumber", &O::ShowLineNumber},
        {"EditorFontName", &O::EditorFontName},
        {"EditorFontSize", &O::EditorFontSize},
        {"EditorBackColor", &O::EditorBackColor},
        {"GutterForeColor", &O::GutterForeColor},
        {"GutterBackColor", &O::GutterBackColor},
        {"GutterStartAtZero", &O::GutterStartAtZero},
        {"GutterShowLeadingZeros", &O::GutterShowLeadingZeros},
        {"EditorTabWidth", &O::EditorTabWidth},
        {"SelForeColor", &O::SelForeColor},
        {"SelBackColor", &O::SelBackColor},
        {"ShowSymbol", &O::ShowSymbol},
        {"SymbolSort", &O::SymbolSort},
        {"SymbolType", &O::SymbolType},
        {"SymbolFg", &O::SymbolFg},
        {"SymbolBg", &O::SymbolBg},
        {"SymbolFontName", &O::SymbolFontName},
        {"SymbolFontStyle", &O::SymbolFontStyle},
        {"SymbolFontSize", &O::SymbolFontSize},
        {"ShowPanel", &O::ShowPanel},
        {"ShowSymbolInsight", &O::ShowSymbolInsight},
        {"MemberListWidth", &O::MemberListWidth},
        {"MemberListHeight", &O::MemberListHeight},
        {"MemberListContent", &O::MemberListContent},
        {"ShowMemberList", &O::ShowMemberList},
        {"ShowCodeParameters", &O::ShowCodeParameters},
        {"ShowSmartInput", &O::ShowSmartInput},
        {"SmartInputNumber", &O::SmartInputNumber},
        {"SmartInputWordCount", &O::SmartInputWordCount},
        {"NBForeColor", &O::NBForeColor},
        {"NBBackColor", &O::NBBackColor},
        {"VBForeColor", &O::VBForeColor},
        {"VBBackColor", &O::VBBackColor},
        {"IvBForeColor", &O::IvBForeColor},
        {"IvBBackColor", &O::IvBBackColor},
        {"ErrorForeColor", &O::ErrorForeColor},
        {"ErrorBackColor", &O::ErrorBackColor},
        {"ModifiedLine", &O::ModifiedLine},
        {"SavedLine", &O::SavedLine},
        {"ShowLineIndicate", &O::ShowLineIndicate},
    };
    return fields;
}

} // namespace

// Members are not reset first, so a skipped value leaves what the object held before the call.
// Skipped values do not make the result false.
bool TEditorOptions::Load(TRegistry& registry, const std::string& key, std::string* skipped) {
    static_assert(EditorOptionCount == 40);
    if (!registry.OpenKeyReadOnly(key))
        return false;
    for (const TOptionField& f : Fields()) {
        bool ok = false;
        if (auto* b = std::get_if<bool TEditorOptions::*>(&f.field)) {
            if (auto v = registry.ReadBool(f.name)) {
                // b points to the table's member pointer, hence the two dereferences.
                this->*(*b) = *v;
                ok = true;
            }
        } else if (auto* i = std::get_if<int TEditorOptions::*>(&f.field)) {
            if (auto v = registry.ReadInteger(f.name)) {
                this->*(*i) = *v;
                ok = true;
            }
        } else if (auto* s = std::get_if<std::string TEditorOptions::*>(&f.field)) {
            if (registry.ValueExists(f.name))
                if (auto v = registry.ReadString(f.name)) {
                    this->*(*s) = *v;
                    ok = true;
                }
        }
        // Names are joined to what skipped already holds: SymbolSort and then SymbolFg missing
        // gives "SymbolSort, SymbolFg".
        if (!ok && skipped)
            *skipped += std::string(skipped->empty() ? "" : ", ") + f.name;
    }
    registry.CloseKey();
    // Counts the Editor Properties offer as 0 to 10: a stored number past them means nothing more.
    SmartInputNumber = std::clamp(SmartInputNumber, 0, 10);
    // A stored 25 becomes 10 and a stored -3 becomes 0; the next Save writes the limited number.
    SmartInputWordCount = std::clamp(SmartInputWordCount, 0, 10);
    return true;
}

bool TEditorOptions::Save(TRegistry& registry, const std::string& key) const {
    if (!registry.OpenKey(key, true))
        return false;
    // Each write stands to the left of && ok, so one failure is remembered without stopping the
    // writes after it.
    bool ok = true;
    for (const TOptionField& f : Fields()) {
        if (auto* b = std::get_if<bool TEditorOptions::*>(&f.field))
            ok = registry.WriteBool(f.name, this->*(*b)) && ok;
        else if (auto* i = std::get_if<int TEditorOptions::*>(&f.field))
            ok = registry.WriteInteger(f.name, this->*(*i)) && ok;
        else if (auto* s = std::get_if<std::string TEditorOptions::*>(&f.field))
            ok = registry.WriteString(f.name, this->*(*s)) && ok;
    }
    // CloseKey comes first so that the key is closed even when a write has failed.
    return registry.CloseKey() && ok;
}
