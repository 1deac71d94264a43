#pragma once
// What a line of the message window's Build page is: its kind, the prefixes of the plug-ins' classified lines,
// and how a multi-line text becomes lines. Shared by the build engine, which writes the lines, and the message
// window, which shows them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The kind of a Build-page line and the style it is drawn in. The first five are the kinds a line is written
// with (its tag); Warning and Error are the styles that the text of an Output line selects.
enum class TMessageKind : int32_t { Default = 0, Head = 1, Desc = 2, Output = 3, User = 4, Warning = 5, Error = 6 };
inline constexpr size_t BuildStyleCount = 7;

// Text prefixes of the plug-ins' classified lines.
inline constexpr const char* ErrorPrefix = "[Error] ";
inline constexpr const char* WarningPrefix = "[Warning] ";

// A multi-line text as lines: CR LF, CR and LF end a line; an empty text gives none and a final line break
// no empty last line.
std::vector<std::string> SplitMessageText(const std::string& text);
