#include "DevFlags.h"

#include "AsciiText.h"

#include <string_view>

const std::array<const char*, 18> DevCompilerFlags = {
    "-ansi",
    "-traditional-cpp",
    "-w",
    "-fno-access-control",
    "-fdollar-in-identifiers",
    "-fsave-memoized",
    "-fexceptions",
    "-fshort-double",
    "-fverbose-asm",
    "-fexpensive-optimizations",
    "-O1",
    "-O2",
    "-O3",
    "-pg",
    "-lobjc",
    "-g3",
    "-nostdlib",
    "-mwindows",
};

const std::array<const char*, 7> OptimizeFlags = {"-O0", "-O1", "-O2", "-O3", "-Os", "-O", "-s"};

const std::array<const char*, 29> DebugFlags = {
    "-ggdb1",  "-ggdb2",  "-ggdb3", "-ggdb",    "-gstabs1", "-gstabs2", "-gstabs3", "-gstabs+", "-gstabs",  "-gcoff1",
    "-gcoff2", "-gcoff3", "-gcoff", "-gxcoff1", "-gxcoff2", "-gxcoff3", "-gxcoff+", "-gxcoff",  "-gdwarf+", "-gdwarf-2",
    "-gdwarf", "-gvms",   "-gvms1", "-gvms12",  "-gvms3",   "-g1",      "-g2",      "-g3",      "-g",
};

namespace {

// Position of the first option equal to flag, or npos. An option is a run of non-blank characters, so a
// flag never matches part of a longer option ("-s" inside "-static").
size_t FindOption(const std::string& options, std::string_view flag) {
    for (size_t at = options.find(flag); at != std::string::npos; at = options.find(flag, at + 1)) {
        const size_t end = at + flag.size();
        if ((at == 0 || IsBlank(options[at - 1])) && (end == options.size() || IsBlank(options[end])))
            return at;
    }
    return std::string::npos;
}

void RemoveOption(std::string& options, size_t at, size_t length) {
    // One separating blank goes with the option, the following one when there is one, so that the
    // neighbours stay one blank apart.
    if (at + length < options.size())
        ++length;
    else if (at > 0)
        --at, ++length;
    options.erase(at, length);
}

template <size_t N> void StripFlags(std::string& options, const std::array<const char*, N>& table) {
    for (const char* flag : table) {
        const std::string_view entry(flag);
        const size_t at = FindOption(options, entry);
        if (at != std::string::npos)
            RemoveOption(options, at, entry.size());
    }
}

} // namespace

void StripOptimizeFlags(std::string& options) {
    StripFlags(options, OptimizeFlags);
}

void StripDebugFlags(std::string& options) {
    StripFlags(options, DebugFlags);
}

std::string DevSettingsFlags(const std::string& settings) {
    std::string flags;
    if (settings.size() > DevCompilerFlags.size())
        return flags;
    for (size_t i = 0; i < settings.size(); ++i) {
        if (settings[i] != '1')
            continue;
        if (!flags.empty())
            flags += ' ';
        flags += DevCompilerFlags[i];
    }
    return flags;
}
