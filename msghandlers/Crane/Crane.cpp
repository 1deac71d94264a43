// Message handler for Borland C++ output.
#include "BorlandFilters.h"

// Binds Borland filters by position: compiler twice, resource compiler, linker three times,
// librarian; all share one signature, so order matters.
QV_DEFINE_HANDLE_MESSAGE(FilterBorlandCompilerOutput, FilterBorlandCompilerOutput, FilterBorlandResourceCompilerOutput,
                         CountBorlandLinkerOutput, CountBorlandLinkerOutput, CountBorlandLinkerOutput,
                         CountBorlandLibrarianOutput)
