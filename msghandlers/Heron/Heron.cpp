// Message handler for MinGW GCC output.
#include "GccFilters.h"

QV_DEFINE_HANDLE_MESSAGE(FilterGccCompilerOutput, FilterGccCompilerOutput, FilterGccCompilerOutput,
                         FilterGccLinkerOutput, FilterGccLinkerOutput, FilterGccDllLinkerOutput,
                         FilterGccLibrarianOutput)
