/*
 * Runs tool output through one of two shared line loops, with the routines at the end supplying
 * only the marker texts of their tool. The compiler loop finds a marker, counts the line, rewrites
 * its position and emits it with a tag. The linker loop counts a line and emits it as it came. In
 * both, a non-empty line reaches the emitter once and raises at most one counter.
 */
#include "PositionFilters.h"

#include <initializer_list>

namespace {

// A marker is found with its trailing blank; all of it but that blank is removed from the line.
struct TMarker {
    std::string_view text;
};

// The list does not own its markers: the array behind it lives only until the call that was given
// the braces returns, so a rules object must not be kept longer.
struct TPositionRules {
    TMarker warning;
    std::initializer_list<TMarker> errors; // tested in this order after the warning marker
};

// Removes the marker at `at` and, when "(digits)" stands right before it, makes that ":digits:". True when the
// position was rewritten.
bool RewritePosition(std::string& line, size_t at, size_t markerLength) {
    // "a.c(12): Error! E1" with ": Error! " found at 7 loses 8 characters and becomes "a.c(12)
    // E1"; the two brackets then turn into colons, giving "a.c:12: E1".
    line.erase(at, markerLength);
    if (at == 0 || line[at - 1] != ')')
        return false;
    size_t open = at - 1;
    while (open > 0 && line[open - 1] >= '0' && line[open - 1] <= '9')
        --open;
    // Anything but digits between the brackets stops the scan, so "(12,5)" is not rewritten. The
    // marker is already erased by then, which is why the caller emits its untouched text on false.
    if (open == 0 || line[open - 1] != '(')
        return false;
    line[open - 1] = ':';
    line[at - 1] = ':';
    return true;
}

void RunPositionFilter(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                       const TPositionRules& rules) {
    std::string line;
    ForEachLine(output, [&](std::string_view text) {
        auto tag = [&](const TMarker& marker, std::string_view prefix, int32_t& counter) {
            // The search is case-sensitive and takes the first occurrence, wherever it stands in
            // the line.
            size_t at = text.find(marker.text);
            if (at == std::string_view::npos)
                return false;
            ++counter;
            line.assign(text);
            // Without "(line)" before the marker the line keeps its marker and is tagged as it stands.
            emitter.Emit(prefix, RewritePosition(line, at, marker.text.size() - 1) ? std::string_view(line) : text);
            return true;
        };
        // The warning marker goes first, so a line that holds both kinds counts as a warning only.
        if (tag(rules.warning, "[Warning] ", warningCount))
            return;
        for (const TMarker& marker : rules.errors) {
            if (tag(marker, "[Error] ", errorCount))
                return;
        }
        emitter.Emit("", text);
    });
}

struct TCountRules {
    std::initializer_list<std::string_view> errors;
    std::initializer_list<std::string_view> warnings;
};

void RunCountingFilter(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                       const TCountRules& rules) {
    ForEachLine(output, [&](std::string_view line) {
        auto any = [&](std::initializer_list<std::string_view> words) {
            for (std::string_view word : words) {
                if (Contains(line, word))
                    return true;
            }
            return false;
        };
        // Here errors take precedence, the reverse of the compiler loop: a line with both words
        // raises only the error counter.
        if (any(rules.errors))
            ++errorCount;
        else if (any(rules.warnings))
            ++warningCount;
        emitter.Emit("", line);
    });
}

} // namespace

void FilterWatcomCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                const TFilterOptions&) {
    RunPositionFilter(output, emitter, errorCount, warningCount, {{": Warning! "}, {{": Error! "}}});
}

void FilterVisualCppCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount,
                                   int32_t& warningCount, const TFilterOptions&) {
    // " : error " does not occur inside " : fatal error ", so the fatal form needs a marker of its
    // own.
    RunPositionFilter(output, emitter, errorCount, warningCount,
                      {{" : warning "}, {{" : error "}, {" : fatal error "}}});
}

void FilterDigitalMarsCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount,
                                     int32_t& warningCount, const TFilterOptions&) {
    RunPositionFilter(output, emitter, errorCount, warningCount, {{" : Warning "}, {{" : Error: "}}});
}

void CountWatcomLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                             const TFilterOptions&) {
    RunCountingFilter(output, emitter, errorCount, warningCount, {{"Error! "}, {"Warning! "}});
}

void CountVisualCppLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                const TFilterOptions&) {
    RunCountingFilter(output, emitter, errorCount, warningCount, {{" : error ", " : fatal error "}, {" : warning "}});
}

void CountDigitalMarsLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount,
                                  int32_t& warningCount, const TFilterOptions&) {
    RunCountingFilter(output, emitter, errorCount, warningCount, {{" Error "}, {" Warning "}});
}
