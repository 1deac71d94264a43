#pragma once
// The bytes a save of a text writes, for the tests and benchmarks that compare them.
#include <string>
#include <string_view>

#include "SynEditTextBuffer.h"

inline std::string SavedBytes(const TSynEditStringList& lines) {
    std::string bytes;
    lines.WriteFileBytes([&](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}
