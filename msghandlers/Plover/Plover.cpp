// Message handler for Digital Mars output.
#include "PositionFilters.h"

// Routes Digital Mars output by argument position: one filter covers the three compiler slots,
// resources included, one counter the other four.
QV_DEFINE_HANDLE_MESSAGE(FilterDigitalMarsCompilerOutput, FilterDigitalMarsCompilerOutput,
                         FilterDigitalMarsCompilerOutput, CountDigitalMarsLinkerOutput, CountDigitalMarsLinkerOutput,
                         CountDigitalMarsLinkerOutput, CountDigitalMarsLinkerOutput)
