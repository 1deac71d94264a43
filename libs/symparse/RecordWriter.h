#pragma once
// Copies whole records into a caller's buffer: a record that does not fit is left out with everything after
// it, and the text stays NUL-terminated. A null buffer or a size below 1 receives nothing.
#include <string>
#include <vector>

// Writes as many leading records as fit; returns how many were written.
int WriteRecords(char* buffer, int size, const std::vector<std::string>& records);
// Writes text cut to the buffer (always terminated).
void WriteText(char* buffer, int size, const std::string& text);
