/*
 * Fills a table of C function pointers by looking up each export in a library that is already
 * loaded. BindAll goes through the table in order and stops at the first name it can't find,
 * leaving that name in error. The pointers hold only while the library stays loaded, and
 * InitSymParseDll comes before the other calls, DestroySymParseDll before unloading.
 */
#pragma once
// The 29 exports of the parser library bound by name from the loaded library, as the IDE binds them.
#include "DynamicLibrary.h"

#include <cstdint>
#include <string>

// Each member's name is also the export's name, so renaming one changes what is looked up. A
// lookup by name checks no types: a signature changed in the library must be changed here by hand.
// Create it as "TApi api{}" so that unbound members are null.
struct TApi {
    void (*InitSymParseDll)(int*, intptr_t);
    void (*DestroySymParseDll)();
    int (*Parse)(const char*, int, int);
    int (*FindSymbol)(int, int, int, int);
    const char* (*GetSerializedEntries)(int, int);
    const char* (*GetLineColumn)(int, int*, int*, int);
    int (*GetDisplayType)(int);
    void (*GetEntryScope)(int, int, int*, int*, int*, int*);
    int (*NewOption)();
    void (*DeleteOption)(int);
    void (*SetOption)(int, int, int);
    void (*AddPath)(int, const char*);
    void (*GetRecentEntryText)(int, const char*, int, int, char*, int, int*, int*);
    const char* (*GetScopeEntries)(int);
    int (*FindDeclaration)(int, int, const char*, char*, int);
    int (*FindDefinition)(int, int, const char*, char*, int);
    int (*FindReference)(int, int, const char*, char*, int);
    const char* (*GetEntryText)(int, int);
    const char* (*GetAllScopeEntries)(int);
    const char* (*GetProjectEntries)(int, int);
    int (*IsProjectFile)(const char*, int);
    const char* (*GetProjectEntriesOfFile)(int);
    int (*FindProjectDefinition)(const char*, int, const char*, char*, int, int);
    int (*GetMembersByHostName)(int, const char*, int, int, char*, int);
    int (*GetParametersByFuncName)(int, const char*, const char*, int, int, char*, int);
    int (*GetRecentTokens)(int, const char*, int, int, int, char*, int);
    void (*ResortRecentToken)(int, const char*);
    void (*GetFileDependency)(const char*, char*, int);
    void (*ClearAllSymbols)();
};

// F is deduced from the member, so the pointer arrives with the member's own type.
template <typename F> inline bool Bind(TDynamicLibrary& lib, F& f, const char* name, std::string& error) {
    f = lib.Function<F>(name);
    if (!f)
        error = std::string("missing export ") + name;
    return f != nullptr;
}

// BIND(Parse) fills api.Parse from the export "Parse". It expects lib, api and error in scope and
// returns false from the enclosing function.
#define BIND(name)                                                                                                     \
    if (!Bind(lib, api.name, #name, error))                                                                            \
    return false

// A new export needs a member and a line here; without the line the member is never set. After a
// failure the members before the missing one are already bound.
inline bool BindAll(TDynamicLibrary& lib, TApi& api, std::string& error) {
    BIND(InitSymParseDll);
    BIND(DestroySymParseDll);
    BIND(Parse);
    BIND(FindSymbol);
    BIND(GetSerializedEntries);
    BIND(GetLineColumn);
    BIND(GetDisplayType);
    BIND(GetEntryScope);
    BIND(NewOption);
    BIND(DeleteOption);
    BIND(SetOption);
    BIND(AddPath);
    BIND(GetRecentEntryText);
    BIND(GetScopeEntries);
    BIND(FindDeclaration);
    BIND(FindDefinition);
    BIND(FindReference);
    BIND(GetEntryText);
    BIND(GetAllScopeEntries);
    BIND(GetProjectEntries);
    BIND(IsProjectFile);
    BIND(GetProjectEntriesOfFile);
    BIND(FindProjectDefinition);
    BIND(GetMembersByHostName);
    BIND(GetParametersByFuncName);
    BIND(GetRecentTokens);
    BIND(ResortRecentToken);
    BIND(GetFileDependency);
    BIND(ClearAllSymbols);
    return true;
}
