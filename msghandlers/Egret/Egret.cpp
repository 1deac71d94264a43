// Message handler for Cygwin GCC output.
#include "GccFilters.h"

QV_DEFINE_HANDLE_MESSAGE(FilterCygwinCompilerOutput, FilterCygwinCompilerOutput, FilterCygwinCompilerOutput,
                         FilterGccLinkerOutput, FilterGccLinkerOutput, FilterGccDllLinkerOutput,
                         FilterCygwinLibrarianOutput)
