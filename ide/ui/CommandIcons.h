#pragma once
// The pictures of the commands: the desktop's icon theme by the freedesktop standard names where one fits, and
// our own pictograms for the commands that no standard name covers (compile, make, build, the debug steps,
// breakpoints, projects and project groups): SVG files in the installation's "icons" folder, drawn in the
// style of the fallback theme's symbolic icons. The disabled look comes from the icon itself.
#include <string>
#include <vector>

#include <QIcon>

// The themes to fall back on when the desktop names none, in order of preference; the install script
// installs the first.
const std::vector<std::string>& FallbackIconThemes();

// Makes the installed icon themes findable (the "icons" folders of the XDG data folders) and, when the desktop
// names no theme, takes the first installed fallback theme, whose symbolic icons then come first. Runs once;
// false when neither the desktop nor a fallback theme gives icons.
bool SetUpIconTheme();

struct TCommandPicture {
    const char* Action;
    const char* ThemeName; // a freedesktop standard name, or null
    const char* Pictogram; // the base name of our own SVG file, or null; used when the theme lacks ThemeName
};
// Every command that has a picture.
const std::vector<TCommandPicture>& CommandPictures();

// The icon of a command; null when it has none. Our own pictograms are looked for in the folders in order. The
// look-up waits until the icon is first drawn or asked about.
QIcon CommandIcon(const std::string& action, const std::vector<std::string>& pictogramFolders);
