/*
 * Fills a caller's buffer with NUL-terminated text, either as whole records laid end to end or as
 * one text cut to fit.
 */
#include "RecordWriter.h"

#include <algorithm>
#include <cstring>

int WriteRecords(char* buffer, int size, const std::vector<std::string>& records) {
    if (!buffer || size < 1)
        return 0;
    size_t cap = static_cast<size_t>(size) - 1;
    size_t used = 0;
    int count = 0;
    for (const std::string& r : records) {
        // With a size of 9 the cap is 8: after records of 4 and 3 bytes, one of 2 ends the loop.
        if (used + r.size() > cap)
            break;
        std::memcpy(buffer + used, r.data(), r.size());
        used += r.size();
        ++count;
    }
    buffer[used] = '\0';
    return count;
}

void WriteText(char* buffer, int size, const std::string& text) {
    if (!buffer || size < 1)
        return;
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}
