// Message handler for Visual C++ output.
#include "PositionFilters.h"

// Routes Visual C++ output by slot; the linker's counter also fills the last one, where Borland's
// handler passes a librarian counter.
QV_DEFINE_HANDLE_MESSAGE(FilterVisualCppCompilerOutput, FilterVisualCppCompilerOutput, FilterVisualCppCompilerOutput,
                         CountVisualCppLinkerOutput, CountVisualCppLinkerOutput, CountVisualCppLinkerOutput,
                         CountVisualCppLinkerOutput)
