#pragma once
// Text helpers shared by the tests.
#include <string>
#include <string_view>

// The text with every LF turned into CR LF.
inline std::string WithCrLf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
