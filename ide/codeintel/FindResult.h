#pragma once
// The parser's answer to a jump: candidate places as records "kind$file$line$column$text" each ended by "$`".
#include <string>
#include <vector>

struct TFindResult {
    int Image = -1;
    std::string File; // the active editor's file when the parser gave none
    int Line = 0;
    int Column = 0;
    std::string Text;
};

// Appends the records read before the first malformed one; returns how many were appended.
int ParseFindResultText(const std::string& text, std::vector<TFindResult>& list, const std::string& activeFile);
