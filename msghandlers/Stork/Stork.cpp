// Message handler for Watcom output.
#include "PositionFilters.h"

// Routes Watcom output through two routines: a filter for compiler slots, a counter for linker and
// librarian slots.
QV_DEFINE_HANDLE_MESSAGE(FilterWatcomCompilerOutput, FilterWatcomCompilerOutput, FilterWatcomCompilerOutput,
                         CountWatcomLinkerOutput, CountWatcomLinkerOutput, CountWatcomLinkerOutput,
                         CountWatcomLinkerOutput)
