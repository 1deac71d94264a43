#pragma once
// The folder boxes of the Project Settings dialog hold folders relative to the project's folder: where the
// folder picker opens for a box's text, and what a chosen folder puts into the box.
#include <string>

// The folder the picker opens at: text made absolute against projectDir and cleaned; projectDir itself when
// that folder does not exist.
std::string ProjectFolderStart(const std::string& projectDir, const std::string& text);
// The box's text for a chosen folder: relative to projectDir ("../x" forms), without a trailing separator;
// empty for projectDir itself; absolute when the two share no root.
std::string ProjectFolderChoice(const std::string& projectDir, const std::string& chosen);
