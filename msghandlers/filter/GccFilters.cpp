#include "GccFilters.h"

#include <array>
#include <cstring>

namespace {

enum class TLineKind { Skip, Plain, Warning, Error };

using TLineTest = bool (*)(std::string_view line);

struct TGccRules {
    TLineTest skip;      // the routine's own skip tests
    TLineTest isWarning; // the routine's own warning tests, for lines GCC did not mark with a kind word
    bool driveForm;      // linker output may start with a path in the "//c/x" form
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Lines that only say where the next diagnostics belong.
bool IsContextLine(std::string_view line) {
    if (IsSourceQuoteLine(line))
        return true;
    if (Contains(line, " At global scope:"))
        return true;
    // The linker's "/usr/bin/ld: x.o: in function `main':".
    return Contains(line, ": in function ") && EndsWith(line, ":");
}

// The kind word GCC tools put after the position (or at the start of a line without one); the first one in
// the line decides, so that "warning: #warning error: x" stays a warning. Inside a line the word must follow
// ": ", which sets it apart from message text.
TLineKind KindWordOf(std::string_view line) {
    struct TKindWord {
        std::string_view word;
        TLineKind kind;
    };
    static constexpr std::array<TKindWord, 7> words = {{
        {"error: ", TLineKind::Error},
        {"fatal error: ", TLineKind::Error},
        {"Error: ", TLineKind::Error},
        {"warning: ", TLineKind::Warning},
        {"Warning: ", TLineKind::Warning},
        {"note: ", TLineKind::Plain},
        {"NOTE: ", TLineKind::Plain},
    }};
    auto wordAt = [&](size_t at) {
        std::string_view rest = line.substr(at);
        for (const TKindWord& w : words) {
            if (StartsWith(rest, w.word))
                return w.kind;
        }
        return TLineKind::Skip;
    };
    TLineKind kind = wordAt(0);
    for (size_t colon = line.find(": "); kind == TLineKind::Skip && colon != std::string_view::npos;
         colon = line.find(": ", colon + 1))
        kind = wordAt(colon + 2);
    return kind;
}

bool IsInformationLine(std::string_view line) {
    static constexpr std::array<std::string_view, 6> phrases = {
        "compilation terminated.", "warnings being treated as errors", ":   required from ",
        ":   required by ",        ":   recursively required ",        "Assembler messages:",
    };
    for (std::string_view phrase : phrases) {
        if (Contains(line, phrase))
            return true;
    }
    return false;
}

bool IsLinkerErrorLine(std::string_view line) {
    return Contains(line, "undefined reference") || Contains(line, "multiple definition") ||
           (Contains(line, "collect2") && Contains(line, " returned "));
}

TLineKind Classify(std::string_view line, const TGccRules& rules) {
    if (IsContextLine(line) || rules.skip(line))
        return TLineKind::Skip;
    TLineKind kind = KindWordOf(line);
    if (kind != TLineKind::Skip)
        return kind;
    if (IsInformationLine(line))
        return TLineKind::Plain;
    if (IsLinkerErrorLine(line))
        return TLineKind::Error;
    return rules.isWarning(line) ? TLineKind::Warning : TLineKind::Error;
}

void RunGccFilter(std::string_view text, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                  const TFilterOptions& options, const TGccRules& rules) {
    int32_t classified = 0;
    std::string rewritten;
    ForEachLine(text, [&](std::string_view line) {
        TLineKind kind = Classify(line, rules);
        if (kind == TLineKind::Skip)
            return;
        if (options.driveLetters) {
            rewritten = RewriteLeadingPath(line, rules.driveForm);
            line = rewritten;
        }
        switch (kind) {
        case TLineKind::Warning:
            ++warningCount;
            emitter.Emit("[Warning] ", line);
            ++classified;
            break;
        case TLineKind::Error:
            emitter.Emit("[Error] ", line);
            ++classified;
            break;
        default:
            emitter.Emit("", line);
            break;
        }
    });
    // Every tagged line that is no warning is an error; the counter the caller zeroed holds the warnings.
    errorCount = classified - warningCount;
}

bool SkipGccCompilerLine(std::string_view line) {
    return Contains(line, "In function") || Contains(line, "In file included from") || Contains(line, ": In ") ||
           Contains(line, " At top level:");
}

// Also " At top level:", which says no more than the "In function" lines and must not count as an error.
bool SkipCygwinCompilerLine(std::string_view line) {
    return Contains(line, "In function") || Contains(line, "In file included from") || Contains(line, ": In ") ||
           Contains(line, "    from ") || Contains(line, " At top level:");
}

bool IsCompilerWarning(std::string_view line) {
    return Contains(line, "Warning: ") || Contains(line, ": warning: ");
}

bool SkipLinkerLine(std::string_view line) {
    return Contains(line, "In function");
}

bool IsLinkerWarning(std::string_view line) {
    return Contains(line, "warning");
}

bool SkipDllLinkerLine(std::string_view line) {
    return Contains(line, "In function") || Contains(line, "Creating library file: ");
}

bool IsDllLinkerWarning(std::string_view line) {
    return Contains(line, "warning") || Contains(line, "no export definition file provided") ||
           Contains(line, "may not be what you want");
}

// "ar: creating x.a" is what the archiver says about a new archive, whatever the tool is called on this
// host ("ar.exe", "ar", "/usr/bin/ar").
bool SkipGccLibrarianLine(std::string_view line) {
    return Contains(line, "In function") || StartsWith(line, "a - ") || StartsWith(line, "r - ") ||
           StartsWith(line, "Creating archive") || Contains(line, "ar.exe: creating ") ||
           Contains(line, "ar: creating ");
}

bool IsLibrarianWarning(std::string_view line) {
    // Debian's ar ignores the 'u' modifier in its deterministic mode and says so; the archive is still made.
    return Contains(line, "warning") || Contains(line, "modifier ignored");
}

constexpr TGccRules gccCompilerRules{SkipGccCompilerLine, IsCompilerWarning, false};
constexpr TGccRules cygwinCompilerRules{SkipCygwinCompilerLine, IsCompilerWarning, false};
constexpr TGccRules linkerRules{SkipLinkerLine, IsLinkerWarning, true};
constexpr TGccRules dllLinkerRules{SkipDllLinkerLine, IsDllLinkerWarning, true};
constexpr TGccRules librarianRules{SkipGccLibrarianLine, IsLibrarianWarning, true};

} // namespace

bool IsSourceQuoteLine(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    // An optional line number (or the "+++" of an inserted line), then at least one blank, then the bar. The
    // number is right-aligned in a margin that grows with it, so from five digits on no blank precedes it.
    size_t mark = i;
    if (line.substr(i, 3) == "+++") {
        i += 3;
    } else {
        while (i < line.size() && line[i] >= '0' && line[i] <= '9')
            ++i;
    }
    if (i > mark) {
        size_t blanks = i;
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i == blanks)
            return false;
    } else if (mark == 0) {
        return false; // neither an indent nor a number
    }
    return i < line.size() && line[i] == '|';
}

void JoinContinuationLines(std::string& output) {
    // Compacts in place: what is kept never lies behind where it is written.
    size_t write = 0;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        size_t next = end == std::string::npos ? output.size() : end + 1;
        std::string_view line(output.data() + start, next - start);
        if (start > 0 && StartsWith(line, "   ") && !IsSourceQuoteLine(line)) {
            // Take back the line break of the line before (LF, or CR LF) and drop the three blanks.
            if (write > 0 && output[write - 1] == '\n')
                --write;
            if (write > 0 && output[write - 1] == '\r')
                --write;
            line.remove_prefix(3);
        }
        if (write != size_t(line.data() - output.data()))
            std::memmove(output.data() + write, line.data(), line.size());
        write += line.size();
        start = next;
    }
    output.resize(write);
}

std::string RewriteLeadingPath(std::string_view line, bool driveForm) {
    std::string result(line);
    if (driveForm && result.size() >= 3 && result[0] == '/' && result[1] == '/' && IsAsciiLetter(result[2]) &&
        (result.size() == 3 || result[3] == '/')) {
        // "//c/mingw/lib" -> "c:/mingw/lib"
        result.erase(0, 2);
        result.insert(1, 1, ':');
    }
    if (result.size() >= 2 && IsAsciiLetter(result[0]) && result[1] == ':') {
        size_t end = result.find(':', 2);
        if (end == std::string::npos)
            end = result.size();
        for (size_t i = 2; i < end; ++i) {
            if (result[i] == '/')
                result[i] = '\\';
        }
    }
    return result;
}

void FilterGccCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                             const TFilterOptions& options) {
    JoinContinuationLines(output);
    RunGccFilter(output, emitter, errorCount, warningCount, options, gccCompilerRules);
}

void FilterCygwinCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                const TFilterOptions& options) {
    JoinContinuationLines(output);
    RunGccFilter(output, emitter, errorCount, warningCount, options, cygwinCompilerRules);
}

void FilterGccLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                           const TFilterOptions& options) {
    RunGccFilter(output, emitter, errorCount, warningCount, options, linkerRules);
}

void FilterGccDllLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                              const TFilterOptions& options) {
    RunGccFilter(output, emitter, errorCount, warningCount, options, dllLinkerRules);
}

void FilterGccLibrarianOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                              const TFilterOptions& options) {
    RunGccFilter(output, emitter, errorCount, warningCount, options, librarianRules);
}

void FilterCygwinLibrarianOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                 const TFilterOptions& options) {
    // Cygwin's archiver names itself by its full path ("/usr/bin/ar: creating x.a"); the "ar: creating"
    // test of the MinGW routine covers it. Its other lines (a missing member, a damaged archive) are errors.
    RunGccFilter(output, emitter, errorCount, warningCount, options, librarianRules);
}
