#pragma once
// The filters of the two GCC plug-ins (MinGW and Cygwin). GCC's own diagnostics are classified by the kind
// word after the position ("error:", "warning:", "note:"); context lines (the function or include chain a
// diagnostic belongs to, the quoted source with its caret) are dropped, notes and other informational lines
// are shown without a tag and not counted. The specified skip and warning tests of each routine come first
// and last around that.
#include "MessageFilter.h"

#include <string>
#include <string_view>

void FilterGccCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                             const TFilterOptions& options);
void FilterCygwinCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                const TFilterOptions& options);
void FilterGccLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                           const TFilterOptions& options);
void FilterGccDllLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                              const TFilterOptions& options);
void FilterGccLibrarianOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                              const TFilterOptions& options);
void FilterCygwinLibrarianOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                 const TFilterOptions& options);

// GCC indents the continuation of a message (the "from" lines of an include chain) by at least three blanks:
// such a line is joined to the one before it, its line break and first three blanks removed. Lines that
// quote the source (see IsSourceQuoteLine) are not continuations and stay on their own.
void JoinContinuationLines(std::string& output);

// A line in which GCC quotes the source under a diagnostic: "    7 |   x = 1;", "12000 |   x = 1;",
// "      |   ^~~", "  +++ |+#include <stdlib.h>".
bool IsSourceQuoteLine(std::string_view line);

// On hosts with drive letters: a line that starts with a path in the MSYS/Cygwin drive form "//c/x" gets it
// in drive-letter form "c:/x" (only when driveForm is set, as for linker output), and a leading drive-letter
// path has its '/' turned into '\'. The path ends at the next ':'; the message after it is never changed.
std::string RewriteLeadingPath(std::string_view line, bool driveForm);
