#pragma once
// The source-parser library bound by name: its module and one function pointer per export, all null until a
// binding succeeds. After a failed binding no function counts as bound.
#include <cstdint>
#include <string>

#include "DynamicLibrary.h"

class TSourceParser {
public:
    // Loads the library file and binds its 29 functions in their fixed order: 1 bound, 0 the file does not load,
    // -n the n-th function is missing (the library stays loaded until Free).
    int Load(const std::string& fileName);
    bool Bound() const { return bound; }
    // The number of the current binding, new with every successful Load (0 while unbound): options made under
    // one binding are gone with it.
    uint64_t Binding() const { return binding; }
    bool Loaded() const { return library.Loaded(); }
    // DestroySymParseDll when bound, then the library is freed.
    void Free();

    void (*InitSymParseDll)(int* stopWord, intptr_t mainWindow) = nullptr;
    void (*DestroySymParseDll)() = nullptr;
    int (*Parse)(const char* fileName, int option, int flag) = nullptr;
    int (*FindSymbol)(int handle, int a, int b, int c) = nullptr;
    const char* (*GetSerializedEntries)(int handle, int sortMode) = nullptr;
    const char* (*GetLineColumn)(int entry, int* line, int* column, int wantFile) = nullptr;
    int (*GetDisplayType)(int entry) = nullptr;
    void (*GetEntryScope)(int handle, int entry, int* startLine, int* startColumn, int* endLine,
                          int* endColumn) = nullptr;
    int (*NewOption)() = nullptr;
    void (*DeleteOption)(int option) = nullptr;
    void (*SetOption)(int option, int slot, int value) = nullptr;
    void (*AddPath)(int option, const char* path) = nullptr;
    void (*GetRecentEntryText)(int handle, const char* word, int line, int column, char* buffer, int size, int* entry,
                               int* kind) = nullptr;
    const char* (*GetScopeEntries)(int handle) = nullptr;
    int (*FindDeclaration)(int scopeEntry, int entry, const char* word, char* buffer, int size) = nullptr;
    int (*FindDefinition)(int scopeEntry, int entry, const char* word, char* buffer, int size) = nullptr;
    int (*FindReference)(int scopeEntry, int entry, const char* word, char* buffer, int size) = nullptr;
    const char* (*GetEntryText)(int entry, int reserved) = nullptr;
    const char* (*GetAllScopeEntries)(int get) = nullptr;
    const char* (*GetProjectEntries)(int get, int option) = nullptr;
    int (*IsProjectFile)(const char* fileName, int option) = nullptr;
    const char* (*GetProjectEntriesOfFile)(int handle) = nullptr;
    int (*FindProjectDefinition)(const char* name, int kind, const char* host, char* buffer, int size,
                                 int option) = nullptr;
    int (*GetMembersByHostName)(int handle, const char* host, int line, int column, char* buffer, int size) = nullptr;
    int (*GetParametersByFuncName)(int handle, const char* host, const char* name, int line, int column, char* buffer,
                                   int size) = nullptr;
    int (*GetRecentTokens)(int handle, const char* word, int line, int column, int max, char* buffer,
                           int size) = nullptr;
    void (*ResortRecentToken)(int entry, const char* word) = nullptr;
    void (*GetFileDependency)(const char* fileName, char* buffer, int size) = nullptr;
    void (*ClearAllSymbols)() = nullptr;

private:
    void Unbind();

    TDynamicLibrary library;
    bool bound = false;
    uint64_t binding = 0;
};

// The library's file in the installation folder: the specified "symparse.dll" under this platform's name.
std::string SourceParserFile(const std::string& installDir);
