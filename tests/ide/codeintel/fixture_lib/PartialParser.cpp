// A parser library that lacks its last function (ClearAllSymbols): the binding must refuse it as a whole.
#include <stdint.h>

// Exports do-nothing stubs under plain C names, so that a loader can look functions up by name and
// find them. The stubs keep no state and call nothing, so they can be called in any order. Pointer
// results are null, int results are 0 except for the 1 from NewOption, and output arguments are
// left unwritten. extern "C" stops C++ name mangling, and default visibility keeps the symbols
// exported even in a build that hides symbols by default. Adding the absent function would make
// the set complete and defeat the fixture.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void InitSymParseDll(int*, intptr_t) {}
EXPORT void DestroySymParseDll() {}
EXPORT int Parse(const char*, int, int) {
    return 0;
}
EXPORT int FindSymbol(int, int, int, int) {
    return 0;
}
EXPORT const char* GetSerializedEntries(int, int) {
    return nullptr;
}
// The two int pointers are not written, so a caller's variables keep the values they had before
// the call.
EXPORT const char* GetLineColumn(int, int*, int*, int) {
    return nullptr;
}
EXPORT int GetDisplayType(int) {
    return 0;
}
EXPORT void GetEntryScope(int, int, int*, int*, int*, int*) {}
EXPORT int NewOption() {
    return 1;
}
EXPORT void DeleteOption(int) {}
EXPORT void SetOption(int, int, int) {}
EXPORT void AddPath(int, const char*) {}
EXPORT void GetRecentEntryText(int, const char*, int, int, char*, int, int*, int*) {}
EXPORT const char* GetScopeEntries(int) {
    return nullptr;
}
EXPORT int FindDeclaration(int, int, const char*, char*, int) {
    return 0;
}
EXPORT int FindDefinition(int, int, const char*, char*, int) {
    return 0;
}
EXPORT int FindReference(int, int, const char*, char*, int) {
    return 0;
}
EXPORT const char* GetEntryText(int, int) {
    return nullptr;
}
EXPORT const char* GetAllScopeEntries(int) {
    return nullptr;
}
EXPORT const char* GetProjectEntries(int, int) {
    return nullptr;
}
EXPORT int IsProjectFile(const char*, int) {
    return 0;
}
EXPORT const char* GetProjectEntriesOfFile(int) {
    return nullptr;
}
EXPORT int FindProjectDefinition(const char*, int, const char*, char*, int, int) {
    return 0;
}
EXPORT int GetMembersByHostName(int, const char*, int, int, char*, int) {
    return 0;
}
EXPORT int GetParametersByFuncName(int, const char*, const char*, int, int, char*, int) {
    return 0;
}
EXPORT int GetRecentTokens(int, const char*, int, int, int, char*, int) {
    return 0;
}
EXPORT void ResortRecentToken(int, const char*) {}
EXPORT void GetFileDependency(const char*, char*, int) {}
