#pragma once
// The binding of rxmatch.so, the regular-expression library: loaded on first need from the installation folder,
// bound by name only when all six exports are there (GetMatchError and DoMatchInPlace too, when the library has
// them), freed by the main window's destructor. Each calling thread has its own pattern and matches inside the library.
#include <string>

using TResetPatternFunc = void (*)();
using TGetLastPatErrorFunc = const char* (*)();
using TSetPatternFunc = int (*)(const char*, int);
using TDoMatchFunc = int (*)(const char*, int, int);
using TGetRefFunc = int (*)(int, int*, int*);
using TGetMatchErrorFunc = const char* (*)(int*);

struct TRegexFunctions {
    TResetPatternFunc ResetPattern = nullptr;
    TGetLastPatErrorFunc GetLastPatError = nullptr;
    TSetPatternFunc SetPattern = nullptr;
    TDoMatchFunc DoMatch = nullptr;
    TGetRefFunc GetNextRef = nullptr;
    TGetRefFunc GetPreviousRef = nullptr;
    // Why the matches of the last DoMatch ended before the text's end (one of PCRE2's limits), and an offset in the
    // line of the failing match; null when they did not. A library without it leaves it null.
    TGetMatchErrorFunc GetMatchError = nullptr;
    // DoMatch without a copy of the text, which the caller then keeps unchanged until its thread's next DoMatch,
    // DoMatchInPlace or SetPattern. A library without it leaves it null.
    TDoMatchFunc DoMatchInPlace = nullptr;
};

// The offset at which the matches of the last DoMatch stopped on an error of the library, or -1.
int RegexMatchStoppedAt();

// The process-wide binding; every entry null until LoadRegexLibrary succeeded.
const TRegexFunctions& RegexLibrary();
bool RegexLibraryBound();
// Loads installDir + "/rxmatch.so" (a loaded library is kept). 1 when it is loaded with all six exports; 0 when it
// cannot be loaded or lacks one, and then nothing stays loaded or bound.
int LoadRegexLibrary(const std::string& installDir);
// The file LoadRegexLibrary loads; tests and drivers point it at the build tree.
void SetRegexLibraryFile(const std::string& path);
void FreeRegexLibrary();

// The main thread's compiles: each successful one through here counts, so that the editors notice when another
// pattern (a Find in Files check) replaced the one they accepted.
int CompileRegexPattern(const std::string& pattern, bool caseSensitive);
int RegexCompileCount();
