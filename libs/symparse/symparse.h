#pragma once
// The C interface of the source-parser library, as the IDE binds it by name. Handles (a parsed file), options
// and entries (one symbol) are ids in the library's tables, never pointers; 0 means none. Returned texts belong
// to the library and stay valid until the same function is called again; the IDE calls them on its main
// thread only (the parser thread calls Parse and the option functions).
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Token classes that FindSymbol answers for a word the highlighter asks about.
enum {
    SYMPARSE_CLASS_NONE = 0,      // not a known symbol
    SYMPARSE_CLASS_TYPE = 1,      // class, struct, union, enum, typedef
    SYMPARSE_CLASS_FUNCTION = 2,  // function or method
    SYMPARSE_CLASS_MACRO = 3,     // #define
    SYMPARSE_CLASS_CONSTANT = 4,  // enum constant
    SYMPARSE_CLASS_NO_ANSWER = 5, // the caller could not ask (the IDE's own answer)
    SYMPARSE_CLASS_VARIABLE = 6,  // variable, member or parameter
    SYMPARSE_CLASS_NAMESPACE = 7,
};

// The three result codes of the find functions besides a record count.
enum { SYMPARSE_FIND_NONE = 0, SYMPARSE_FIND_ERROR = -1, SYMPARSE_FIND_FILE = 65535 };

// Option slot 0: how many levels of #include files a parse follows (the IDE sets 4). Slot 1: 1 when the parsed
// file's "<file>~" is not the IDE's snapshot (a user's own backup), so the file itself is read instead.
enum { SYMPARSE_OPTION_INCLUDE_DEPTH = 0, SYMPARSE_OPTION_IGNORE_SNAPSHOT = 1 };

// The largest file a parse reads, in bytes; a larger one is not parsed (the IDE makes no snapshot of it either).
enum { SYMPARSE_MAX_FILE_BYTES = 16 << 20 };

void InitSymParseDll(int* stopWord, intptr_t mainWindow);
void DestroySymParseDll(void);
// Parses the snapshot "<fileName>~" (the file itself when there is none) and the #include files found in its
// folder and the option's folders, to the option's depth. Returns the file's handle, the same for every parse
// of one path, or 0 when the file cannot be read or the stop word became 1.
int Parse(const char* fileName, int option, int flag);
// The class of the word that starts at line a, column b (both from 1) and is c characters long in the text of
// the file's last parse (c < 1: any length); SYMPARSE_CLASS_NONE when no known symbol stands there.
int FindSymbol(int handle, int a, int b, int c);
const char* GetSerializedEntries(int handle, int sortMode);
const char* GetLineColumn(int entry, int* line, int* column, int wantFile);
int GetDisplayType(int entry);
void GetEntryScope(int handle, int entry, int* startLine, int* startColumn, int* endLine, int* endColumn);
int NewOption(void);
void DeleteOption(int option);
void SetOption(int option, int slot, int value);
// A path ending in '/' or '\' is an include folder; any other path is a project file.
void AddPath(int option, const char* path);
void GetRecentEntryText(int handle, const char* word, int line, int column, char* buffer, int size, int* entry,
                        int* kind);
const char* GetScopeEntries(int handle);
int FindDeclaration(int scopeEntry, int entry, const char* word, char* buffer, int size);
int FindDefinition(int scopeEntry, int entry, const char* word, char* buffer, int size);
int FindReference(int scopeEntry, int entry, const char* word, char* buffer, int size);
const char* GetEntryText(int entry, int reserved);
const char* GetAllScopeEntries(int get);
const char* GetProjectEntries(int get, int option);
int IsProjectFile(const char* fileName, int option);
const char* GetProjectEntriesOfFile(int handle);
int FindProjectDefinition(const char* name, int kind, const char* host, char* buffer, int size, int option);
int GetMembersByHostName(int handle, const char* host, int line, int column, char* buffer, int size);
int GetParametersByFuncName(int handle, const char* host, const char* name, int line, int column, char* buffer,
                            int size);
int GetRecentTokens(int handle, const char* word, int line, int column, int max, char* buffer, int size);
void ResortRecentToken(int entry, const char* word);
void GetFileDependency(const char* fileName, char* buffer, int size);
void ClearAllSymbols(void);

#ifdef __cplusplus
}
#endif
