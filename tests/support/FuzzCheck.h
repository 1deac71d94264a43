#pragma once
// A rule a libFuzzer target checks on every input. A broken one is named before the abort, so that the finding
// libFuzzer keeps says what it found.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FuzzCheck(rule)                                                                                                \
    do {                                                                                                               \
        if (!(rule)) {                                                                                                 \
            std::fprintf(stderr, "broken rule: %s\n", #rule);                                                          \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Text for a finding's report: control characters and NULs as \xHH, every other byte as it is.
inline std::string Visible(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}
