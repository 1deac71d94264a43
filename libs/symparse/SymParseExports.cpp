// The 29 exported functions: thin C wrappers over the index. The functions that return texts are called on the
// main thread only (the parser thread parses and handles options), so each keeps its text in one string of its
// own until its next call. No thread-local objects: they would keep the library from being unloaded.
#include "RecordWriter.h"
#include "SymbolIndex.h"
#include "symparse.h"

// Passes C calls on to the one TSymbolIndex of the process and brings the answers back in C form,
// either as a pointer to a static string or as records written to the caller's buffer. A caller
// makes an option, fills its slots and paths, and gives its id to Parse, which returns a file
// handle. The handle leads to entry lists whose lines carry entry ids, and those ids lead to
// positions, scopes and texts. Parsing a file again gives its entries new ids, so ids from an
// earlier list no longer find anything, while the handle stays the same.
#define SYMPARSE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

TSymbolIndex& Index() {
    return TSymbolIndex::Instance();
}
// A std::string must not be built from a null pointer, so null and "" look alike from here on.
std::string Str(const char* s) {
    return s ? std::string(s) : std::string();
}

// A text handed out by a function stays until that function is called again on the same thread.
const char* Hand(std::string& slot, bool ok) {
    // The slot comes by reference, so c_str() is taken after the index call in the argument list
    // has filled it. Null tells a failure from a text that is merely empty.
    return ok ? slot.c_str() : nullptr;
}

// The records that fit, and the count the caller sees.
int Deliver(char* buffer, int size, const std::vector<std::string>& records) {
    return WriteRecords(buffer, size, records);
}

// Shared by the three Find functions, which differ in the value of which: 0 for definitions, 1 for
// declarations, 2 for references.
int FindWith(int which, int scopeEntry, int entry, const char* word, char* buffer, int size) {
    if (!buffer || size < 1)
        return SYMPARSE_FIND_ERROR;
    // Emptied before the search, so that the returns without a result leave a terminated string.
    buffer[0] = '\0';
    std::vector<std::string> records;
    int r = Index().Find(which, scopeEntry, entry, Str(word), records);
    if (r == SYMPARSE_FIND_FILE) {
        // The terminator needs a byte too: a path of 10 characters is refused for a size of 10 and
        // fits from 11. A cut path would name another file.
        if (records.empty() || records[0].size() >= static_cast<size_t>(size))
            return SYMPARSE_FIND_NONE;
        WriteText(buffer, size, records[0]);
        return SYMPARSE_FIND_FILE;
    }
    // Zero and negative codes go to the caller as they are. A positive one only says that there
    // are records; the number returned then comes from Deliver.
    if (r <= 0)
        return r;
    return Deliver(buffer, size, records);
}

} // namespace

SYMPARSE_EXPORT void InitSymParseDll(int* stopWord, intptr_t mainWindow) {
    (void)mainWindow; // the library posts nothing to the IDE
    // Only the pointer is kept and parses read through it later, so the caller's int must live
    // until DestroySymParseDll sets the pointer to null.
    Index().Init(stopWord);
}

SYMPARSE_EXPORT void DestroySymParseDll(void) {
    Index().Destroy();
}

SYMPARSE_EXPORT int Parse(const char* fileName, int option, int flag) {
    (void)flag;
    // Returns 0 for an empty name, an unreadable or too large file, or a stopped parse. The file's
    // previous entries then stay in use, as a unit is replaced only at the end.
    return Index().Parse(Str(fileName), option);
}

SYMPARSE_EXPORT int FindSymbol(int handle, int a, int b, int c) {
    return Index().FindSymbolClass(handle, a, b, c);
}

SYMPARSE_EXPORT const char* GetSerializedEntries(int handle, int sortMode) {
    static std::string text;
    // Mode 1 sorts each level by name, mode 2 sorts the top level alone by kind and then name, and
    // other values keep source order.
    return Hand(text, Index().SerializedEntries(handle, sortMode, text));
}

SYMPARSE_EXPORT const char* GetLineColumn(int entry, int* line, int* column, int wantFile) {
    static std::string file;
    int l = -1, c = -1;
    bool ok = Index().LineColumn(entry, l, c, &file);
    if (line)
        *line = l;
    if (column)
        *column = c;
    // Null does not mean an unknown entry when wantFile is not 1; a line of -1 does.
    return ok && wantFile == 1 ? file.c_str() : nullptr;
}

SYMPARSE_EXPORT int GetDisplayType(int entry) {
    return Index().DisplayType(entry);
}

SYMPARSE_EXPORT void GetEntryScope(int handle, int entry, int* startLine, int* startColumn, int* endLine,
                                   int* endColumn) {
    (void)handle; // entry ids are unique across files
    int sl = -1, sc = -1, el = -1, ec = -1;
    // The result can be ignored: an unknown entry sets the four numbers to -1.
    Index().EntryScope(entry, sl, sc, el, ec);
    if (startLine)
        *startLine = sl;
    if (startColumn)
        *startColumn = sc;
    if (endLine)
        *endLine = el;
    if (endColumn)
        *endColumn = ec;
}

SYMPARSE_EXPORT int NewOption(void) {
    return Index().NewOption();
}
SYMPARSE_EXPORT void DeleteOption(int option) {
    // A parse under way works on its own copy of the option and is not disturbed.
    Index().DeleteOption(option);
}
SYMPARSE_EXPORT void SetOption(int option, int slot, int value) {
    // Slot 0 is the depth to which includes are followed, held to 0 to 16 by Parse; a 1 in slot 1
    // makes it ignore the "~" snapshots. An unknown option is ignored.
    Index().SetOption(option, slot, value);
}
SYMPARSE_EXPORT void AddPath(int option, const char* path) {
    Index().AddPath(option, Str(path));
}

SYMPARSE_EXPORT void GetRecentEntryText(int handle, const char* word, int line, int column, char* buffer, int size,
                                        int* entry, int* kind) {
    std::string text;
    int e = 0, k = 0;
    Index().RecentEntryText(handle, Str(word), line, column, text, e, k);
    WriteText(buffer, size, text);
    if (entry)
        *entry = e;
    if (kind)
        *kind = k;
}

SYMPARSE_EXPORT const char* GetScopeEntries(int handle) {
    static std::string text;
    return Hand(text, Index().ScopeEntries(handle, text));
}

SYMPARSE_EXPORT int FindDeclaration(int scopeEntry, int entry, const char* word, char* buffer, int size) {
    return FindWith(1, scopeEntry, entry, word, buffer, size);
}

SYMPARSE_EXPORT int FindDefinition(int scopeEntry, int entry, const char* word, char* buffer, int size) {
    return FindWith(0, scopeEntry, entry, word, buffer, size);
}

SYMPARSE_EXPORT int FindReference(int scopeEntry, int entry, const char* word, char* buffer, int size) {
    return FindWith(2, scopeEntry, entry, word, buffer, size);
}

SYMPARSE_EXPORT const char* GetEntryText(int entry, int reserved) {
    (void)reserved;
    static std::string text;
    return Hand(text, Index().EntryText(entry, text));
}

SYMPARSE_EXPORT const char* GetAllScopeEntries(int get) {
    static std::string text;
    if (get != 1) {
        // Swapping gives the memory back, which clear() need not do. The pointer handed out before
        // is invalid from here on.
        std::string().swap(text);
        return nullptr;
    }
    return Hand(text, Index().AllScopeEntries(text));
}

SYMPARSE_EXPORT const char* GetProjectEntries(int get, int option) {
    static std::string text;
    if (get != 1) {
        std::string().swap(text);
        return nullptr;
    }
    // Null can also mean "not yet": a file of the project is being parsed, or an existing source
    // file of it has not been tried.
    return Hand(text, Index().ProjectEntries(option, text));
}

SYMPARSE_EXPORT int IsProjectFile(const char* fileName, int option) {
    return Index().IsProjectFile(Str(fileName), option) ? 1 : 0;
}

SYMPARSE_EXPORT const char* GetProjectEntriesOfFile(int handle) {
    static std::string text;
    return Hand(text, Index().ProjectEntriesOfFile(handle, text));
}

SYMPARSE_EXPORT int FindProjectDefinition(const char* name, int kind, const char* host, char* buffer, int size,
                                          int option) {
    if (!buffer || size < 1 || !name)
        return 0;
    buffer[0] = '\0';
    std::string h = Str(host);
    std::vector<std::string> records;
    // A null host is passed on as null and so stays distinct from an empty one, unlike in the
    // calls that use Str alone.
    Index().FindProjectDefinition(name, kind, host ? &h : nullptr, option, records);
    return Deliver(buffer, size, records);
}

SYMPARSE_EXPORT int GetMembersByHostName(int handle, const char* host, int line, int column, char* buffer, int size) {
    if (!buffer || size < 1)
        return 0;
    buffer[0] = '\0';
    std::vector<std::string> records;
    Index().Members(handle, Str(host), line, column, records);
    return Deliver(buffer, size, records);
}

SYMPARSE_EXPORT int GetParametersByFuncName(int handle, const char* host, const char* name, int line, int column,
                                            char* buffer, int size) {
    if (!buffer || size < 1)
        return 0;
    buffer[0] = '\0';
    std::vector<std::string> lists;
    Index().Parameters(handle, Str(host), Str(name), line, column, lists);
    // The lists come without an end mark, so "int a" becomes "int a$`", and an empty list still
    // makes a record.
    for (std::string& l : lists)
        l += "$`";
    return Deliver(buffer, size, lists);
}

SYMPARSE_EXPORT int GetRecentTokens(int handle, const char* word, int line, int column, int max, char* buffer,
                                    int size) {
    if (!buffer || size < 1)
        return 0;
    buffer[0] = '\0';
    std::vector<std::string> records;
    Index().RecentTokens(handle, Str(word), line, column, max, records);
    return Deliver(buffer, size, records);
}

SYMPARSE_EXPORT void ResortRecentToken(int entry, const char* word) {
    Index().ResortRecentToken(entry, Str(word));
}

SYMPARSE_EXPORT void GetFileDependency(const char* fileName, char* buffer, int size) {
    if (!buffer || size < 1)
        return;
    buffer[0] = '\0';
    std::vector<std::string> names;
    Index().FileDependency(Str(fileName), names);
    for (std::string& n : names)
        n = CleanText(n) + "$`";
    WriteRecords(buffer, size, names);
}

SYMPARSE_EXPORT void ClearAllSymbols(void) {
    // Paths keep their handles, so a file parsed again gets its old one; until then lookups with
    // that handle find no unit.
    Index().ClearAll();
}
