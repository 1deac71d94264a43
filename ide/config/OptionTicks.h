#pragma once
// How the Compiler page's check list reads and writes a raw-options text: an option is ticked while its value
// stands in the text as a whole token between blanks (blank, tab, CR, LF) or the text's ends.
#include <string>

bool IsOptionTicked(const std::string& rawOptions, const std::string& value);
// value + " " + text, blank runs reduced.
std::string TickOption(const std::string& rawOptions, const std::string& value);
// Every whole-token occurrence of value removed (the blanks around it stay), then blank runs reduced.
std::string UntickOption(const std::string& rawOptions, const std::string& value);
// Every run of blanks, tabs, CR and LF reduced to its last character; nothing is trimmed.
std::string ReduceBlankRuns(const std::string& text);
