#pragma once
// What one parse of one file yields: its symbols (entries), locals with the blocks they live in, its
// #include list and its text and tokens (kept for position queries).
#include "Tokenizer.h"

#include <memory>
#include <string>
#include <vector>

struct TEntry {
    std::string name;  // simple name ("f", "~A", "operator+")
    std::string host;  // enclosing qualified scope ("ns::A"), empty at file level
    std::string type;  // variable type, function return type, typedef target, class bases
    std::string args;  // "(int a, int b)" for functions and function-like macros
    std::string text;  // declaration text shown to the user
    std::string label; // name shown in the trees when it differs from name ("A::f" of an out-of-class body)
    int kind = 0;
    int access = 0;
    int parent = -1;                                                // index of the enclosing entry in the unit, -1 none
    int depth = 0;                                                  // nesting level among the shown entries
    int line = 0, column = 0;                                       // where the name stands
    int startLine = 0, startColumn = 0, endLine = 0, endColumn = 0; // the whole declaration; end exclusive
    bool definition = false; // a body (function, class) or a defining declaration (variable)
    bool local = false;      // local variable or parameter: visible from startLine/Column to the block's end
    bool hidden = false;     // kept for lookups only (anonymous types, locals)
    TEntry() = default;
    TEntry(const TEntry&) = delete;
    TEntry(TEntry&&) = default;
    TEntry& operator=(TEntry&&) = default;
    const std::string& Shown() const { return label.empty() ? name : label; }
    std::string QualifiedName() const { return host.empty() ? name : host + "::" + name; }
};

struct TIncludeRef {
    std::string name;     // as written
    std::string resolved; // full path, empty when not found
    bool angle = false;
    int line = 0;
};

struct TFileUnit {
    int handle = 0;
    std::string path;
    int firstId = 0; // entry ids are firstId + index
    std::vector<TEntry> entries;
    std::vector<TIncludeRef> includes;
    std::vector<std::string> includeFolders; // the folders its last parse searched
    std::string text;
    TTokenizedText tokens;
    long long stamp = 0; // modification time of the text parsed (header caching)
    int EntryId(int index) const { return firstId + index; }
};
