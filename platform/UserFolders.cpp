/*
 * Finds the user's home and Documents folders by trying one source after another until one gives
 * something usable. UserDocumentsFolder settles the home folder first, because both the
 * user-dirs.dirs lookup and the ~/Documents guess are built on it. Nothing is cached, so each call
 * reads the environment again.
 */
#include "UserFolders.h"

#include <cstdlib>
#include <fstream>

#include <pwd.h>
#include <unistd.h>

#include "Path.h"

namespace {

std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a shell assignment, "$HOME/..." or an absolute path in double
// quotes. Empty when the file or the line is missing.
std::string DocumentsInUserDirsFile(const std::string& home) {
    std::string config = EnvText("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/')
        config = JoinPath(home, ".config");
    std::ifstream in(JoinPath(config, "user-dirs.dirs"));
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        const size_t end = line.find('"', key.size());
        if (end == std::string::npos)
            return {};
        std::string value = line.substr(key.size(), end - key.size());
        // With home "/home/u", "$HOME/Docs" becomes "/home/u" + "/Docs".
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        return value;
    }
    return {};
}

// Relative paths are refused, as their meaning would change with the working directory.
bool IsFolder(const std::string& path) {
    return !path.empty() && path[0] == '/' && DirectoryExists(path);
}

} // namespace

std::string HomeFolder() {
    std::string home = EnvText("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return ".";
}

std::string UserDocumentsFolder() {
    const std::string home = HomeFolder();
    // The braced list is built before the loop starts, so user-dirs.dirs is read even when the
    // environment variable already names a folder.
    for (const std::string& candidate :
         {EnvText("XDG_DOCUMENTS_DIR"), DocumentsInUserDirsFile(home), JoinPath(home, "Documents")})
        if (IsFolder(candidate))
            return ExcludeTrailingPathDelimiter(candidate);
    return home;
}
