#pragma once
// The filters of the Borland plug-in. The compilers write "Error E2451 file line: text" and
// "Warning W8004 file line: text"; the filters turn the position into "file:line:" after a "[Error] " or
// "[Warning] " tag. Counting is by adding to the caller's counters.
#include "MessageFilter.h"

#include <string>

void FilterBorlandCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                 const TFilterOptions& options);
void FilterBorlandResourceCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount,
                                         int32_t& warningCount, const TFilterOptions& options);
void CountBorlandLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                              const TFilterOptions& options);
void CountBorlandLibrarianOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                 const TFilterOptions& options);
