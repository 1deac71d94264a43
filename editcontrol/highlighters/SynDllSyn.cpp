#include "SynDllSyn.h"

#include "IniFile.h"
#include "Path.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t MaxKindNameLength = 31;
constexpr size_t MaxFileExtLength = 63;
constexpr size_t MaxFilterLength = 511;

std::string KindAttributeName(int kind) {
    return "Default" + std::to_string(kind);
}

// A text the library hands out through the length-then-copy protocol, into text.
void ReadLibraryText(int (*get)(char*), std::string& text) {
    const int length = get ? get(nullptr) : 0;
    if (length <= 0) {
        text.clear();
        return;
    }
    text.resize(static_cast<size_t>(length) + 1);
    get(text.data());
    text.resize(strnlen(text.data(), static_cast<size_t>(length)));
}

std::string ReadLibraryText(int (*get)(char*)) {
    std::string text;
    ReadLibraryText(get, text);
    return text;
}

std::string SafeText(const char* text) {
    return text ? std::string(text) : std::string();
}

} // namespace

TSynDllSyn::TSynDllSyn(std::string hglFile, TSymbolLookupCell* symbolCell)
    : hglFile(std::move(hglFile)), symbolCell(symbolCell) {
    dllFile = ChangeFileExt(this->hglFile, ".so");
    // A name without '/' would be looked for in the system's folders instead of beside the definition.
    if (dllFile.find('/') == std::string::npos)
        dllFile = "./" + dllFile;
}

TSynDllSyn::~TSynDllSyn() {
    // The library goes before the attributes (freed by the base class); nothing calls into it after this.
    table = nullptr;
    module.Free();
}

void TSynDllSyn::Unload() {
    table = nullptr;
    module.Free();
}

void TSynDllSyn::LoadDll() {
    if (loaded || !FileExists(dllFile))
        return;
    if (!module.Load(dllFile))
        return;
    auto create = module.Function<TCreateHighlighterFunc>("CreateHighlighter");
    if (!create) {
        // Freed at once, so that a library put in its place later is really loaded afresh.
        Unload();
        return;
    }
    // The library's own handle, as the system knows it (taking it does not keep the library loaded).
    void* handle = dlopen(dllFile.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    table = create(nullptr, handle, symbolCell);
    // A table without its scanning functions is no table: calling through a null slot would crash.
    if (table &&
        (!table->GetTokenKindCount || !table->SetLine || !table->GetEol || !table->GetToken || !table->GetTokenKind ||
         !table->GetTokenPos || !table->Next || !table->GetRange || !table->SetRange || !table->ResetRange))
        table = nullptr;
    if (!table) {
        Unload();
        return;
    }
    const int n = std::max(0, table->GetTokenKindCount());
    kindCount = n;
    loaded = true;
    // Always n+1 attributes, also for n = 0, so that every kind the library reports has one.
    attributeOfKind.clear();
    kindNames.clear();
    for (int i = 0; i <= n; ++i) {
        kindNames.push_back(KindAttributeName(i));
        attributeOfKind.push_back(AddAttribute(std::make_unique<TSynHighlighterAttributes>(KindAttributeName(i))));
    }
    LoadColors();
    auto* extra = attributeOfKind[static_cast<size_t>(n)];
    extra->SetStyleSilently(extra->Style() | fsItalic);
}

TSynDllSyn* TSynDllSyn::EnsureLoaded() {
    LoadDll();
    return loaded ? this : nullptr;
}

std::string TSynDllSyn::GetHighlighterName() {
    LoadDll();
    return loaded ? SafeText(table->Name) : std::string();
}

std::string TSynDllSyn::GetAuthor() const {
    return loaded ? SafeText(table->Author) : std::string();
}

std::string TSynDllSyn::GetDescription() const {
    return loaded ? SafeText(table->Description) : std::string();
}

uint16_t TSynDllSyn::GetVersion() const {
    return loaded ? table->Version : 0;
}

int TSynDllSyn::GetTokenKindNames(std::vector<std::string>& names) {
    LoadDll();
    names.clear();
    if (!loaded)
        return 0;
    const TIniFile ini(hglFile);
    for (int i = 0; i < kindCount; ++i) {
        const std::string key = KindAttributeName(i);
        kindNames[static_cast<size_t>(i)] = ini.ReadString("TokenString", key, key, MaxKindNameLength);
        names.push_back(kindNames[static_cast<size_t>(i)]);
    }
    return kindCount;
}

TSynHighlighterAttributes* TSynDllSyn::GetTokenKindAttribute(int index) const {
    return loaded && index >= 0 && index < kindCount ? attributeOfKind[static_cast<size_t>(index)] : nullptr;
}

std::string TSynDllSyn::GetFileFilter() {
    if (filterCache.empty())
        filterCache = TIniFile(hglFile).ReadString("File", "Filter", "", MaxFilterLength);
    return filterCache;
}

std::string TSynDllSyn::GetFileExtensions() {
    if (fileExtCache.empty())
        fileExtCache = TIniFile(hglFile).ReadString("File", "FileExt", "", MaxFileExtLength);
    return fileExtCache;
}

bool TSynDllSyn::SetFileExtensions(const std::string& text, std::string* error) {
    fileExtCache = text;
    TIniFile ini(hglFile);
    if (ini.WriteString("File", "FileExt", text))
        return true;
    if (error)
        *error = ini.WriteError();
    return false;
}

bool TSynDllSyn::LoadColors() {
    return LoadFromFile(hglFile);
}

bool TSynDllSyn::SaveColors(std::string* error) {
    return SaveToFile(hglFile, error);
}

// ---------------------------------------------------------------- scanning

int TSynDllSyn::ClampedKind() const {
    return std::clamp(table->GetTokenKind(), 0, kindCount);
}

bool TSynDllSyn::GetEol() {
    return !loaded || (table->GetEol() & 0xFF) != 0;
}

void* TSynDllSyn::GetRange() {
    return loaded ? table->GetRange() : nullptr;
}

std::string TSynDllSyn::GetToken() {
    return loaded ? ReadLibraryText(table->GetToken) : std::string();
}

void TSynDllSyn::ReadToken(std::string& token) {
    if (loaded)
        ReadLibraryText(table->GetToken, token);
    else
        token.clear();
}

int TSynDllSyn::GetTokenLength() {
    return loaded ? std::max(0, table->GetToken(nullptr)) : 0;
}

TSynHighlighterAttributes* TSynDllSyn::GetTokenAttribute() {
    return loaded ? attributeOfKind[static_cast<size_t>(ClampedKind())] : nullptr;
}

int TSynDllSyn::GetTokenKind() {
    return loaded ? ClampedKind() : 0;
}

int TSynDllSyn::GetTokenPos() {
    return loaded ? table->GetTokenPos() : 0;
}

void TSynDllSyn::Next() {
    if (loaded)
        table->Next();
}

void TSynDllSyn::SetLine(const std::string& line, int lineIndex) {
    if (!loaded)
        return;
    if (line.find('\0') == std::string::npos) {
        table->SetLine(line.c_str(), lineIndex);
        return;
    }
    // The library reads up to the first zero byte: a zero inside the line (a binary file) would hide the rest
    // of it from the control, so the library gets a control character in its place.
    lineCopy = line;
    std::replace(lineCopy.begin(), lineCopy.end(), '\0', '\x01');
    table->SetLine(lineCopy.c_str(), lineIndex);
}

std::string TSynDllSyn::GetLanguageName() const {
    return loaded ? SafeText(table->Name) : std::string();
}

void TSynDllSyn::SetRange(void* range) {
    if (loaded)
        table->SetRange(range);
}

void TSynDllSyn::ResetRange() {
    if (loaded)
        table->ResetRange();
}

std::string TSynDllSyn::GetSampleSource() {
    return loaded ? ReadLibraryText(table->GetSampleSource) : std::string();
}
