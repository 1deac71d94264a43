/*
 * Chooses between a project's own configurations and the global one, and expands the installation
 * placeholder in a folder taken from a path list.
 */
#include "CurrentBuilder.h"

#include "BuilderFile.h"
#include "BuilderPaths.h"
#include "Project.h"

TBuilderFile* GetCurrentBuilder(const TProject* current, TBuilderFile* global) {
    if (current && current->GetVersion() != "1.0" && !current->GetConfigs().empty()) {
        if (!current->GetDefConfig().empty())
            return current->FindConfig(current->GetDefConfig());
        return current->GetConfigs().front().get();
    }
    return global;
}

std::string GetIncludePath(const TBuilderPaths& paths, int index, const std::string& installDir) {
    std::string path = paths.GetPath(index);
    static const std::string root = "$(QVRoot)";
    const size_t at = path.find(root);
    // The replacement needs a valid position; a path without the placeholder is returned
    // unchanged.
    if (at != std::string::npos)
        path.replace(at, root.size(), installDir);
    return path;
}
