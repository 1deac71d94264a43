#include "SynEditHighlighter.h"

#include "AsciiText.h"
#include "IniFile.h"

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
    foreground = read("Foreground", foreground, clWindowText);
    background = read("Background", background, clWindow);
    style = read("Style", style, 0);
    Changed();
    return true;
}

bool TSynHighlighterAttributes::SaveToFile(TIniFile& ini) const {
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
    attribute->OnChange = [this] { DefHighlightChange(); };
    attributes.push_back(std::move(attribute));
    return attributes.back().get();
}

bool TSynCustomHighlighter::LoadFromFile(const std::string& fileName) {
    TIniFile ini(fileName);
    bool any = false;
    for (const auto& attribute : attributes) {
        // One repaint for the whole load, not one per attribute.
        auto onChange = std::move(attribute->OnChange);
        attribute->OnChange = nullptr;
        any |= attribute->LoadFromFile(ini);
        attribute->OnChange = std::move(onChange);
    }
    if (any)
        DefHighlightChange();
    return ini.LoadOk();
}

bool TSynCustomHighlighter::SaveToFile(const std::string& fileName) const {
    TIniFile ini(fileName);
    for (const auto& attribute : attributes)
        if (!attribute->SaveToFile(ini))
            return false;
    return true;
}

int TSynCustomHighlighter::AddChangeListener(std::function<void()> listener) {
    listeners.emplace_back(nextListenerId, std::move(listener));
    return nextListenerId++;
}

void TSynCustomHighlighter::RemoveChangeListener(int id) {
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void TSynCustomHighlighter::DefHighlightChange() {
    const auto copy = listeners; // a listener may detach itself
    for (const auto& [id, listener] : copy)
        listener();
}
