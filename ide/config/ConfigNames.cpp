/*
 * Holds the rules for configuration names and list entries, and reads and writes the files behind
 * them. Names are compared on the part of an entry before its bracket, so CheckConfigName takes
 * plain names as well as full entries. A result other than 0 from it goes to
 * ShowConfigNameMessage, and the reason that WriteConfigFile leaves in error goes to
 * ShowConfigWriteFailure. The functions keep no state between calls.
 */
#include "ConfigNames.h"

#include <fstream>

#include "BuilderFile.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "Path.h"
#include "PromptService.h"
#include "TextFile.h"

#include <sys/stat.h>

std::string ConfigNameOfEntry(const std::string& entry) {
    return entry.substr(0, entry.find('('));
}

// "abc(xyz)<--D" gives Name "abc", Type "xyz" and Tag " Debug ". A mark with any other letter, or
// none, after "<--" counts as Release, and an entry without a mark leaves Tag empty.
TConfigEntryParts SplitConfigEntry(const std::string& entry) {
    TConfigEntryParts parts;
    const size_t open = entry.find('(');
    if (open != std::string::npos) {
        parts.Name = entry.substr(0, open);
        const size_t close = entry.find(')', open + 1);
        parts.Type = entry.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    const size_t mark = entry.find("<--");
    if (mark != std::string::npos)
        parts.Tag = mark + 3 < entry.size() && entry[mark + 3] == 'D' ? " Debug " : " Release ";
    return parts;
}

// The entry is not searched for an older mark, so pass it unmarked: a second mark would follow the
// first, and SplitConfigEntry reads the first.
std::string MarkedConfigEntry(const std::string& entry, int buildMode) {
    return entry + (buildMode != 0 ? "<--R" : "<--D");
}

int CheckConfigName(const std::string& name, const std::vector<std::string>& entries, int duplicateId,
                    const std::string& configFolder) {
    // The characters are tested first because a slash in the name would make the file test below
    // look in another folder.
    if (ContainsAnyChar(name.c_str(), ForbiddenConfigNameChars))
        return 76062;
    for (const std::string& entry : entries)
        if (ConfigNameOfEntry(entry) == name)
            return duplicateId;
    // The file of another configuration may bear this name (written under another name, or renamed by hand).
    if (!configFolder.empty()) {
        struct stat st {};
        // lstat does not follow links, so a symbolic link whose target is gone still counts as a
        // name in use.
        if (::lstat(ConfigFilePath(configFolder, name).c_str(), &st) == 0)
            return duplicateId;
    }
    return 0;
}

std::string ConfigNameMessage(int id, const std::string& name) {
    if (id == 76062)
        return LanguageText("msg_info", id, "The name specified is not a valid name for a build configuration.");
    // Any id but 76062 means a name in use, since the caller of CheckConfigName picks that number
    // itself.
    return ReplacePlaceholder(
        LanguageText("msg_info", id, "The configuration '%s' has exists, please choose other name."), name);
}

void ShowConfigNameMessage(int id, const std::string& name) {
    ShowMessageBox(ConfigNameMessage(id, name), MB_OK | MB_ICONERROR);
}

// Only the first line is read: type="abc" in it yields abc, and a missing closing quote counts as
// no type.
std::string ReadBuilderType(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::string();
    const std::string opening = "type=\"";
    const size_t at = line.find(opening);
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + opening.size();
    const size_t close = line.find('"', from);
    if (close == std::string::npos)
        return std::string();
    return line.substr(from, close - from);
}

std::string ConfigFilePath(const std::string& folder, const std::string& name) {
    return JoinPath(folder, name + ".cfg");
}

bool WriteConfigFile(const TBuilderFile& config, const std::string& path, bool mustBeNew, std::string& error) {
    struct stat st {};
    if (mustBeNew && ::lstat(path.c_str(), &st) == 0) {
        error = "the file exists already";
        return false;
    }
    std::string text;
    config.ToXml(text);
    return WriteFileAtomic(path, text, &error);
}

void ShowConfigWriteFailure(const std::string& path, const std::string& error) {
    ShowMessageBox("Can not write the build configuration file \"" + path + "\": " + error + ".", MB_OK | MB_ICONERROR);
}
