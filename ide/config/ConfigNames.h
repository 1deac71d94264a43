#pragma once
// The rules the configuration dialogs share: configuration names and the entries of their lists, the builder
// type a template declares, and where and how a configuration file is written.
#include <string>
#include <vector>

class TBuilderFile;

// The characters a configuration name may not hold.
inline constexpr const char* ForbiddenConfigNameChars = "/\\:*?\"<>|()";

// The name part of a list entry "name(type)<--D": the text before its first '(' (all of it without one).
std::string ConfigNameOfEntry(const std::string& entry);

// How an entry is drawn: name, builder type, and the mode tag (" Debug ", " Release " or none).
struct TConfigEntryParts {
    std::string Name;
    std::string Type;
    std::string Tag;
};
TConfigEntryParts SplitConfigEntry(const std::string& entry);

// The entry of a shown configuration: "<--R" for Release, "<--D" for Debug appended.
std::string MarkedConfigEntry(const std::string& entry, int buildMode);

// 0 when name may become a configuration of that list (and, with configFolder, no file configFolder/name.cfg
// exists yet); else the message id: 76062 for a forbidden character, duplicateId for a name in use.
int CheckConfigName(const std::string& name, const std::vector<std::string>& entries, int duplicateId,
                    const std::string& configFolder = std::string());
// The English text of such a result, the name filled in.
std::string ConfigNameMessage(int id, const std::string& name);
// Shows that message with the error icon.
void ShowConfigNameMessage(int id, const std::string& name);

// The builder type a template's first line declares (type="..."), or "" when it cannot be read or has none.
std::string ReadBuilderType(const std::string& path);

// folder/name.cfg
std::string ConfigFilePath(const std::string& folder, const std::string& name);

// Writes config's <Builder> text to path. With mustBeNew an existing file is never replaced. False with a
// readable reason on failure; the file is then as it was.
bool WriteConfigFile(const TBuilderFile& config, const std::string& path, bool mustBeNew, std::string& error);
// Reports such a failure: the path and the reason.
void ShowConfigWriteFailure(const std::string& path, const std::string& error);
