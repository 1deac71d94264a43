#pragma once
// The filters of the Watcom, Visual C++ and Digital Mars plug-ins. Their compilers write a position as
// "file(line)" before a marker; the compiler filters turn it into "file:line:" and tag the line, the linker
// filters only count. Both count by adding to the caller's counters.
#include "MessageFilter.h"

#include <string>

void FilterWatcomCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                const TFilterOptions& options);
void FilterVisualCppCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount,
                                   int32_t& warningCount, const TFilterOptions& options);
void FilterDigitalMarsCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount,
                                     int32_t& warningCount, const TFilterOptions& options);

void CountWatcomLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                             const TFilterOptions& options);
void CountVisualCppLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                const TFilterOptions& options);
void CountDigitalMarsLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount,
                                  int32_t& warningCount, const TFilterOptions& options);
