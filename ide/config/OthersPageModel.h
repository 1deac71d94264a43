#pragma once
// The Others page without widgets: the library, object and resource extensions and the build log.
#include <string>

class TBuilderFile;

class TOthersPageModel {
public:
    TBuilderFile* Config = nullptr;
    bool Modified = false;
    std::string LibExt, ObjExt, ResExt, BuildLogFile;
    bool SaveBuildLog = false;

    void SetConfig(TBuilderFile* config);
    // kind: ConfigLibExt, ConfigObjExt or ConfigResExt.
    void SetExtension(int kind, const std::string& text);
    void SetBuildLogFile(const std::string& text);
    void SetSaveBuildLog(bool save);
    void Clear();
};

// A log file chosen in the save dialog: ".log" appended unless its extension is ".log" (any case).
std::string LogFileChoice(const std::string& chosen);
