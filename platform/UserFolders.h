#pragma once
// The user's own folders as the desktop names them: the home folder and the Documents folder, which stands in
// front of a project location given without a folder of its own.
#include <string>

// HOME, else the account's home folder, else ".".
std::string HomeFolder();

// XDG_DOCUMENTS_DIR from the environment, else from xdg-user-dirs' user-dirs.dirs, else ~/Documents, else the home
// folder: the first of them that is an existing folder. Never empty.
std::string UserDocumentsFolder();
