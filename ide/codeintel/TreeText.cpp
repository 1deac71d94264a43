#include "TreeText.h"

#include <charconv>

bool DecimalNumber(std::string_view text, long long& value) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // Up to 18 digits cannot leave the type: read directly, as the tree texts give a number or two on each of tens
    // of thousands of lines.
    const bool negative = text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (!digits.empty() && digits.size() <= 18) {
        long long number = 0;
        bool plain = true;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            number = number * 10 + (c - '0');
        }
        if (plain) {
            value = negative ? -number : number;
            return true;
        }
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}
