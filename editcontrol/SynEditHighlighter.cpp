/*
 * Keeps the colours and styles of token kinds, carries them to and from INI files and the settings
 * store, and reports changes. A changed attribute runs its OnChange, which AddAttribute ties to
 * the highlighter's DefHighlightChange, and that calls the listeners. The highlighter's two load
 * methods detach OnChange while they fill an attribute, so listeners hear of a load once, at its
 * end. One list owns the attributes in registration order; a second list of plain pointers, sorted
 * by name, sets the order of lookup, loading and saving.
 */
#include "SynEditHighlighter.h"

#include "AsciiText.h"
#include "IniFile.h"
#include "Registry.h"

#include <algorithm>

void TSynHighlighterAttributes::SetForeground(TColor value) {
    if (foreground != value) {
        foreground = value;
        Changed();
    }
}

void TSynHighlighterAttributes::SetBackground(TColor value) {
    if (background != value) {
        background = value;
        Changed();
    }
}

void TSynHighlighterAttributes::SetStyle(TFontStyles value) {
    if (style != value) {
        style = value;
        Changed();
    }
}

void TSynHighlighterAttributes::Changed() {
    if (OnChange)
        OnChange();
}

bool TSynHighlighterAttributes::LoadFromFile(const TIniFile& ini) {
    if (ini.ReadSection(name).empty())
        return false;
    auto read = [&](const char* key, int32_t current, int32_t onBadValue) {
        if (!ini.ValueExists(name, key))
            return current;
        return StrToIntDef(Trim(ini.ReadString(name, key, "")), onBadValue);
    };
    // The fields are set directly, not through the setters, so one load reports one change, even
    // when the values stay the same.
    foreground = read("Foreground", foreground, clWindowText);
    background = read("Background", background, clWindow);
    style = read("Style", style, 0);
    Changed();
    return true;
}

bool TSynHighlighterAttributes::SaveToFile(TIniFile& ini) const {
    // The chain stops at the first failed write and leaves the remaining keys untouched.
    return ini.WriteInteger(name, "Foreground", foreground) && ini.WriteInteger(name, "Background", background) &&
           ini.WriteInteger(name, "Style", style);
}

TSynCustomHighlighter::~TSynCustomHighlighter() = default;

std::bitset<128> TSynCustomHighlighter::DefaultIdentChars() {
    std::bitset<128> chars;
    for (int c = 'a'; c <= 'z'; ++c)
        chars.set(static_cast<size_t>(c)).set(static_cast<size_t>(c - 'a' + 'A'));
    for (int c = '0'; c <= '9'; ++c)
        chars.set(static_cast<size_t>(c));
    chars.set('_');
    return chars;
}

TSynHighlighterAttributes* TSynCustomHighlighter::AddAttribute(std::unique_ptr<TSynHighlighterAttributes> attribute) {
    // This replaces a callback set earlier. It can hold a plain this, because the highlighter owns
    // the attribute and cannot be copied.
    attribute->OnChange = [this] { DefHighlightChange(); };
    attributes.push_back(std::move(attribute));
    auto* added = attributes.back().get();
    // The upper bound places a new name behind equal ones, so FindAttribute returns the one
    // registered first.
    const auto at = std::upper_bound(sortedAttributes.begin(), sortedAttributes.end(), added,
                                     [](const TSynHighlighterAttributes* a, const TSynHighlighterAttributes* b) {
                                         return CompareText(a->Name(), b->Name()) < 0;
                                     });
    sortedAttributes.insert(at, added);
    return added;
}

TSynHighlighterAttributes* TSynCustomHighlighter::FindAttribute(std::string_view name) const {
    for (auto* attribute : sortedAttributes)
        if (SameText(attribute->Name(), name))
            return attribute;
    return nullptr;
}

bool TSynCustomHighlighter::LoadFromFile(const std::string& fileName) {
    TIniFile ini(fileName);
    bool any = false;
    for (auto* attribute : sortedAttributes) {
        // One repaint for the whole load, not one per attribute.
        auto onChange = std::move(attribute->OnChange);
        // A moved-from std::function is in an unspecified state, so it is emptied explicitly
        // before the attribute can call it.
        attribute->OnChange = nullptr;
        // The |= evaluates the load on every pass; a short-circuiting || would stop loading after
        // the first success.
        any |= attribute->LoadFromFile(ini);
        attribute->OnChange = std::move(onChange);
    }
    if (any)
        DefHighlightChange();
    // The result speaks of reading the file, not of whether a section matched an attribute.
    return ini.LoadOk();
}

bool TSynCustomHighlighter::SaveToFile(const std::string& fileName, std::string* error) const {
    TIniFile ini(fileName);
    for (const auto* attribute : sortedAttributes)
        if (!attribute->SaveToFile(ini)) {
            if (error)
                *error = ini.WriteError();
            return false;
        }
    return true;
}

bool TSynCustomHighlighter::LoadFromRegistry(std::string_view rootKey, const std::string& key) {
    TRegistry reg;
    if (!reg.SetRootKey(rootKey) || !reg.KeyExists(key))
        return false;
    bool any = false;
    for (auto* attribute : sortedAttributes) {
        // An attribute without a sub-key keeps its values and does not make the load fail.
        if (!reg.OpenKeyReadOnly(key + "\\" + attribute->Name()))
            continue;
        auto onChange = std::move(attribute->OnChange);
        attribute->OnChange = nullptr;
        if (auto v = reg.ReadInteger("Foreground"))
            attribute->SetForeground(*v);
        if (auto v = reg.ReadInteger("Background"))
            attribute->SetBackground(*v);
        if (auto v = reg.ReadInteger("Style"))
            attribute->SetStyle(*v);
        attribute->OnChange = std::move(onChange);
        reg.CloseKey();
        // An opened sub-key counts as a change even when its values were absent or equal.
        any = true;
    }
    if (any)
        DefHighlightChange();
    return true;
}

bool TSynCustomHighlighter::SaveToRegistry(std::string_view rootKey, const std::string& key) {
    TRegistry reg;
    if (!reg.SetRootKey(rootKey))
        return false;
    for (const auto* attribute : sortedAttributes) {
        // Closing belongs to the chain, so a failure there fails the save as well.
        if (!reg.OpenKey(key + "\\" + attribute->Name(), true) ||
            !reg.WriteInteger("Foreground", attribute->Foreground()) ||
            !reg.WriteInteger("Background", attribute->Background()) ||
            !reg.WriteInteger("Style", attribute->Style()) || !reg.CloseKey())
            return false;
    }
    return true;
}

int TSynCustomHighlighter::AddChangeListener(std::function<void()> listener) {
    listeners.emplace_back(nextListenerId, std::move(listener));
    // The id stored above is the one returned; the increment comes afterwards, so a removed
    // listener's id is not handed out again.
    return nextListenerId++;
}

void TSynCustomHighlighter::RemoveChangeListener(int id) {
    // An id that is not registered removes nothing.
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void TSynCustomHighlighter::DefHighlightChange() {
    const auto copy = listeners; // a listener may detach itself
    // Because the round runs over the copy, a listener added during it is first called in the next
    // round, and one removed by another listener is still called in this one.
    for (const auto& [id, listener] : copy)
        listener();
}
