/*
 * Declares the fixed-size word lists that CppScanner.cpp merges into its keyword tables; a changed
 * word count must be changed in the array type too.
 */
#pragma once
// The word lists of the C/C++ scanner's vocabularies.
#include <array>
#include <string_view>

extern const std::array<std::string_view, 52> kChKeyWords;
extern const std::array<std::string_view, 1022> kChKey2Words;
extern const std::array<std::string_view, 41> kChKey3Words;
extern const std::array<std::string_view, 94> kCpp2KeyWords;
extern const std::array<std::string_view, 135> kCpp2CFuncWords;
extern const std::array<std::string_view, 49> kModernKeyWords;
