#pragma once
// Where a new project goes: the one rule the New Project dialog, the wizard's Finish, the wizard library and
// the IDE's New... command share for turning the Location box's text into the project folder.
#include <string>

// text without its trailing '\' and '/' characters (all of them).
std::string WithoutTrailingSeparators(const std::string& text);

// The project folder of a location: the text without trailing separators, one '/' appended; a relative text
// is taken under documentsFolder (the user's Documents folder; when it is empty the relative text stays).
std::string NewProjectFolder(const std::string& location, const std::string& documentsFolder);
