#pragma once
// Which lines of a text are lines of an earlier form of it, for texts that carry no history of their edits (a kept
// snapshot beside the file it was typed from). Lines are matched in order: those the two forms share at the start and
// at the end, then lines that occur once on both sides (the longest run of them that keeps its order), again within
// each gap they leave, and in a gap without such lines the shortest edit script, searched within a bound of steps.
// Every step but that search costs time in proportion to the lines, whatever the size of the change.
#include <string_view>
#include <vector>

struct TLineMatch {
    // For each line of the later text, the line of the earlier text that it is; -1 for a line that is not one.
    std::vector<int> Of;
};

// Matches the lines of after with those of before. steps: the bound on the search of the gaps without lines that
// occur once, over all of them.
TLineMatch MatchLines(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after,
                      long long steps = 50'000'000);
