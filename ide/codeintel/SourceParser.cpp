/*
 * Binds the parser library's exports to function pointers, all or nothing. Load clears the old
 * binding, opens the file and looks the names up in order; one missing name drops every pointer
 * again while the module stays open. Free shuts the parser down before unloading it, because the
 * shutdown function lives in that module.
 */
#include "SourceParser.h"

#include <atomic>
#include <utility>

namespace {

// The binding order; a missing name n (from 1) is the result -n.
template <class F> bool Bind(TDynamicLibrary& library, const char* name, F& target) {
    target = library.Function<F>(name);
    return target != nullptr;
}

} // namespace

std::string SourceParserFile(const std::string& installDir) {
    std::string folder = installDir;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + PlatformLibraryName("symparse.dll");
}

int TSourceParser::Load(const std::string& fileName) {
    Unbind();
    if (!library.Load(fileName))
        return 0;
    int n = 0;
    // n counts the names tried and turns negative at the first miss, which makes the remaining
    // steps do nothing: without Parse, the third name, Load returns -3.
    auto step = [&](const char* name, auto& target) {
        if (n < 0)
            return;
        ++n;
        if (!Bind(library, name, target))
            n = -n;
    };
    step("InitSymParseDll", InitSymParseDll);
    step("DestroySymParseDll", DestroySymParseDll);
    step("Parse", Parse);
    step("FindSymbol", FindSymbol);
    step("GetSerializedEntries", GetSerializedEntries);
    step("GetLineColumn", GetLineColumn);
    step("GetDisplayType", GetDisplayType);
    step("GetEntryScope", GetEntryScope);
    step("NewOption", NewOption);
    step("DeleteOption", DeleteOption);
    step("SetOption", SetOption);
    step("AddPath", AddPath);
    step("GetRecentEntryText", GetRecentEntryText);
    step("GetScopeEntries", GetScopeEntries);
    step("FindDeclaration", FindDeclaration);
    step("FindDefinition", FindDefinition);
    step("FindReference", FindReference);
    step("GetEntryText", GetEntryText);
    step("GetAllScopeEntries", GetAllScopeEntries);
    step("GetProjectEntries", GetProjectEntries);
    step("IsProjectFile", IsProjectFile);
    step("GetProjectEntriesOfFile", GetProjectEntriesOfFile);
    step("FindProjectDefinition", FindProjectDefinition);
    step("GetMembersByHostName", GetMembersByHostName);
    step("GetParametersByFuncName", GetParametersByFuncName);
    step("GetRecentTokens", GetRecentTokens);
    step("ResortRecentToken", ResortRecentToken);
    step("GetFileDependency", GetFileDependency);
    step("ClearAllSymbols", ClearAllSymbols);
    if (n < 0) {
        Unbind();
        return n;
    }
    // Shared by all TSourceParser objects in the process, so two bindings do not get the same
    // number; counting starts at 1, which leaves 0 for unbound.
    static std::atomic<uint64_t> bindings{0};
    bound = true;
    binding = ++bindings;
    return 1;
}

void TSourceParser::Free() {
    if (bound && DestroySymParseDll)
        DestroySymParseDll();
    Unbind();
    library.Free();
}

// Assigning a fresh object resets each pointer to its default without listing them; the module is
// moved aside first so that the reset does not take it along.
void TSourceParser::Unbind() {
    TDynamicLibrary kept = std::move(library);
    *this = TSourceParser();
    library = std::move(kept);
}
