#pragma once
// The option tables of Dev-C++ projects: the flags its compiler settings digits stand for, and the
// optimisation and debug flags taken out of the debug and release option texts.
#include <array>
#include <string>

// Digit position of CompilerSettings -> flag.
extern const std::array<const char*, 18> DevCompilerFlags;
extern const std::array<const char*, 7> OptimizeFlags;
extern const std::array<const char*, 29> DebugFlags;

// For each entry of the table, in table order, the first whole blank-separated option equal to it is
// removed, with one blank that separated it from its neighbour; each entry removes at most one option.
void StripOptimizeFlags(std::string& options);
void StripDebugFlags(std::string& options);

// The flags of the '1' digits of a CompilerSettings text, one blank between them; nothing when the text is
// longer than the table (newer Dev-C++ versions give the digits other meanings).
std::string DevSettingsFlags(const std::string& settings);
