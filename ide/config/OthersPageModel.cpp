/*
 * Mirrors four texts and a flag of the bound configuration. Each setter updates the copy here,
 * writes the value through to the configuration and sets Modified; with nothing bound the setters
 * return without effect. SetConfig fills the copies on binding.
 */
#include "OthersPageModel.h"

#include "AsciiText.h"
#include "BuilderFile.h"
#include "Path.h"

void TOthersPageModel::SetConfig(TBuilderFile* config) {
    Config = config;
    if (!config) {
        Clear();
        return;
    }
    LibExt = config->GetConfig(ConfigLibExt);
    ObjExt = config->GetConfig(ConfigObjExt);
    ResExt = config->GetConfig(ConfigResExt);
    BuildLogFile = config->GetConfig(ConfigBuildLog);
    // Binding ends as a click on the check box does: the flag is stored again and the page marked.
    SetSaveBuildLog(config->IsBuildLogEnabled());
}

void TOthersPageModel::SetExtension(int kind, const std::string& text) {
    if (!Config)
        return;
    (kind == ConfigLibExt ? LibExt : kind == ConfigObjExt ? ObjExt : ResExt) = text;
    Config->SetConfig(kind, text);
    Modified = true;
}

void TOthersPageModel::SetBuildLogFile(const std::string& text) {
    if (!Config)
        return;
    BuildLogFile = text;
    Config->SetConfig(ConfigBuildLog, text);
    Modified = true;
}

void TOthersPageModel::SetSaveBuildLog(bool save) {
    if (!Config)
        return;
    SaveBuildLog = save;
    Config->SetBuildLogEnabled(save);
    Modified = true;
}

// The configuration is only let go, not deleted, and Modified keeps its value.
void TOthersPageModel::Clear() {
    Config = nullptr;
    LibExt.clear();
    ObjExt.clear();
    ResExt.clear();
    BuildLogFile.clear();
    SaveBuildLog = false;
}

// The suffix is added, not exchanged: "build.txt" gives "build.txt.log", while "build.LOG" stays
// as it is.
std::string LogFileChoice(const std::string& chosen) {
    return SameText(ExtractFileExt(chosen), ".log") ? chosen : chosen + ".log";
}
