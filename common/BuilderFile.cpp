/*
 * Implements the text selection, action query and target name check of a build configuration.
 */
#include "BuilderFile.h"

std::string& TBuilderFile::ConfigText(int kind) {
    switch (kind) {
    case ConfigLibExt:
        return libExt;
    case ConfigObjExt:
        return objExt;
    case ConfigResExt:
        return resExt;
    // Unknown numbers land here too, so setting one overwrites the build-log name.
    default:
        return buildLogFile;
    }
}

const std::string& TBuilderFile::GetConfig(int kind) const {
    // The cast lets reading and writing share one switch; ConfigText only picks a member and
    // changes nothing.
    return const_cast<TBuilderFile*>(this)->ConfigText(kind);
}

void TBuilderFile::SetConfig(int kind, const std::string& text) {
    ConfigText(kind) = text;
}

bool TBuilderFile::QueryAction(const std::string& actionName, std::string& extList, bool& hasProjectSteps) const {
    const TBuilderAction* action = actions.FindAction(actionName);
    if (!action)
        return false;
    hasProjectSteps = action->GetProjectStepCount() > 0;
    extList = action->GetExtList();
    return true;
}

std::string TargetNameFault(const std::string& targetName) {
    // Only the exact names "." and ".." are refused: "a.out" passes, "bin/a" does not.
    if (targetName.find_first_of("/\\") == std::string::npos && targetName != "." && targetName != "..")
        return {};
    return "The target name \"" + targetName +
           "\" names a folder. A target name is the name of a file; its folder is the target directory.";
}
