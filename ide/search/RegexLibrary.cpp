/*
 * Holds one process-wide binding: the loaded library, the table of its entry points, an optional
 * file path that replaces the default, and a compile counter. The functions here reach it through
 * Binding(). LoadRegexLibrary fills the table, the compile and match helpers call through it, and
 * FreeRegexLibrary empties it, after which it can be loaded again. A path given to
 * SetRegexLibraryFile matters only to a later load, since a bound library is kept.
 */
#include "RegexLibrary.h"

#include <memory>

#include "DynamicLibrary.h"
#include "Path.h"

namespace {

struct TBinding {
    std::unique_ptr<TDynamicLibrary> Library;
    TRegexFunctions Functions;
    std::string File;
    int Compiles = 0;
};

TBinding& Binding() {
    static TBinding binding;
    return binding;
}

} // namespace

const TRegexFunctions& RegexLibrary() {
    return Binding().Functions;
}

// SetPattern can stand for the whole table, because a table is stored only when the six required
// entries are there.
bool RegexLibraryBound() {
    return Binding().Functions.SetPattern != nullptr;
}

void SetRegexLibraryFile(const std::string& path) {
    Binding().File = path;
}

int LoadRegexLibrary(const std::string& installDir) {
    TBinding& b = Binding();
    if (RegexLibraryBound())
        return 1;
    auto library = std::make_unique<TDynamicLibrary>();
    if (!library->Load(b.File.empty() ? JoinPath(installDir, "rxmatch.so") : b.File))
        return 0;
    // The entries are gathered in a local table, so an early return leaves the binding as it was.
    TRegexFunctions f;
    f.ResetPattern = library->Function<TResetPatternFunc>("ResetPattern");
    f.GetLastPatError = library->Function<TGetLastPatErrorFunc>("GetLastPatError");
    f.SetPattern = library->Function<TSetPatternFunc>("SetPattern");
    f.DoMatch = library->Function<TDoMatchFunc>("DoMatch");
    f.GetNextRef = library->Function<TGetRefFunc>("GetNextRef");
    f.GetPreviousRef = library->Function<TGetRefFunc>("GetPreviousRef");
    f.GetMatchError = library->Function<TGetMatchErrorFunc>("GetMatchError");
    f.DoMatchInPlace = library->Function<TDoMatchFunc>("DoMatchInPlace");
    // A library without one of them is of no use: it goes again, so no entry point is left to call.
    if (!f.ResetPattern || !f.GetLastPatError || !f.SetPattern || !f.DoMatch || !f.GetNextRef || !f.GetPreviousRef)
        return 0;
    b.Library = std::move(library);
    b.Functions = f;
    return 1;
}

int RegexMatchStoppedAt() {
    int at = 0;
    const TRegexFunctions& f = RegexLibrary();
    // GetMatchError may be null in a bound library, hence the test; the result is then -1, as for
    // a match without an error.
    return f.GetMatchError && f.GetMatchError(&at) ? at : -1;
}

void FreeRegexLibrary() {
    TBinding& b = Binding();
    // ResetPattern runs while the library is still loaded, and the table is emptied before the
    // library goes, so no entry points into unloaded code.
    if (b.Functions.ResetPattern)
        b.Functions.ResetPattern();
    b.Functions = {};
    b.Library.reset();
}

int CompileRegexPattern(const std::string& pattern, bool caseSensitive) {
    if (!RegexLibraryBound())
        return 0;
    const int ok = RegexLibrary().SetPattern(pattern.c_str(), caseSensitive ? 1 : 0);
    ++Binding().Compiles;
    return ok;
}

int RegexCompileCount() {
    return Binding().Compiles;
}
