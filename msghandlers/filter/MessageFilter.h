#pragma once
// What every message-handler plug-in shares: the HandleMessage contract, the dispatch on the command name,
// the line loop and the emitter that hands prefixed lines to the IDE.
#include "MessageHandlerInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Paths that GCC tool chains print in the MSYS/Cygwin drive form ("//c/x") are turned into drive-letter form
// only on hosts that have drive letters; everywhere else a path stays as the tool printed it.
#ifdef _WIN32
inline constexpr bool HostHasDriveLetters = true;
#else
inline constexpr bool HostHasDriveLetters = false;
#endif

struct TFilterOptions {
    bool driveLetters = HostHasDriveLetters;
};

// Hands lines to the IDE: builds prefix + text in its own buffer (cut to what the IDE can take) and counts
// what it emitted.
class TLineEmitter {
public:
    explicit TLineEmitter(TEmitLineProc emitLine) : emitLine(emitLine) {}
    void Emit(std::string_view prefix, std::string_view text);
    int32_t Emitted() const { return emitted; }

private:
    TEmitLineProc emitLine;
    std::string buffer;
    int32_t emitted = 0;
};

// The line loop: calls onLine for every line of text, split at LF. A trailing CR is dropped (never another
// character) and empty lines are passed over. A final piece without LF is a line of its own.
template <typename F> void ForEachLine(std::string_view text, F&& onLine) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            onLine(line);
        start = end + 1;
    }
}

// text.find(what) != npos. Blanks are frequent in tool output, so a pattern's leading blanks are checked
// behind each place where the rest of it is found rather than searched for.
inline bool Contains(std::string_view text, std::string_view what) {
    size_t blanks = what.find_first_not_of(' ');
    if (blanks == 0 || blanks == std::string_view::npos)
        return text.find(what) != std::string_view::npos;
    std::string_view rest = what.substr(blanks);
    for (size_t at = text.find(rest, blanks); at != std::string_view::npos; at = text.find(rest, at + 1)) {
        if (text.substr(at - blanks, blanks).find_first_not_of(' ') == std::string_view::npos)
            return true;
    }
    return false;
}

// One filter routine: the plug-in's own copy of the output (which the routine may change), the emitter and the caller's
// counters.
using TFilterRoutine = void (*)(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                const TFilterOptions& options);

// The seven command names a plug-in knows, in the order they are compared.
enum class TCommandKind { CCompiler, CppCompiler, ResourceCompiler, LinkerCui, LinkerGui, LinkerDll, Librarian };
inline constexpr int CommandKindCount = 7;

// Whole, case-sensitive match; false for every other name (and for a null pointer).
bool FindCommandKind(const char* commandName, TCommandKind& kind);

// A plug-in's routine for each command kind, indexed by TCommandKind.
struct TFilterTable {
    TFilterRoutine routines[CommandKindCount];
};

// The body of every plug-in's HandleMessage: 1 when the command name is known (the output was handled), 0 with
// nothing emitted and the counters untouched otherwise. Nothing escapes as an exception.
int32_t RunHandleMessage(const TFilterTable& table, const char* output, const char* commandName, TEmitLineProc emitLine,
                         int32_t* errorCount, int32_t* warningCount, const TFilterOptions& options = {});

// Defines a plug-in's one export over its routines, given in the order of TCommandKind: C, C++ and resource
// compiler, the two linkers, the DLL linker, the librarian.
#define QV_DEFINE_HANDLE_MESSAGE(...)                                                                                  \
    extern "C" __attribute__((visibility("default"))) int32_t HandleMessage(                                           \
        const char* output, const char* commandName, TEmitLineProc emitLine, int32_t* errorCount,                      \
        int32_t* warningCount) {                                                                                       \
        static constexpr TFilterTable table = {{__VA_ARGS__}};                                                         \
        return RunHandleMessage(table, output, commandName, emitLine, errorCount, warningCount);                       \
    }
