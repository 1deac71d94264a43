#pragma once
// Calls a converter plug-in the way the IDE does: the .cnvt file loaded for one call of Convert with a
// 260-byte buffer, and unloaded again.
#include "DynamicLibrary.h"
#include "Folder.h"
#include "Project.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct TConvertRun {
    int Result = 0;
    std::string Output; // the buffer's text after the call
    bool Loaded = false;
};

inline std::string ConverterPath(const std::string& name) {
    return std::string(QV_CONVERTER_DIR) + "/" + name + ".cnvt";
}

inline TConvertRun RunConverter(const std::string& name, const std::string& source,
                                const std::string& builder = QV_GCC_TEMPLATE) {
    TConvertRun run;
    TDynamicLibrary plugin(ConverterPath(name));
    auto convert = plugin.Function<int (*)(const char*, char*, const char*)>("Convert");
    if (!convert)
        return run;
    run.Loaded = true;
    char output[260];
    std::memset(output, 'x', sizeof output); // the caller does not clear it
    output[259] = '\0';
    run.Result = convert(source.c_str(), output, builder.c_str());
    run.Output = output;
    return run;
}

// A converted project read back the way the IDE opens it; discarded (never rewritten) when the test is done.
struct TReadBack {
    explicit TReadBack(const std::string& path) : project("", path, "2.0", false) {}
    ~TReadBack() { project.Discard(); }
    TProject project;

    std::vector<std::string> Folders() const {
        std::vector<std::string> names;
        project.GetFolderNames(names);
        return names;
    }
    std::vector<std::string> Files(const std::string& folder) const {
        std::vector<std::string> files;
        project.GetFileList(folder, files);
        return files;
    }
    std::vector<std::string> Configs() const {
        std::vector<std::string> names;
        for (const auto& config : project.GetConfigs())
            names.push_back(config->GetName());
        return names;
    }
    const TBuilderFile& Config() const { return *project.GetConfigs().at(0); }
};

using TFolderFiles = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The folders that hold files or were named, with their files; the pseudo-folder only when it holds some.
inline TFolderFiles FoldersOf(const TProject& project) {
    TFolderFiles result;
    for (const auto& folder : project.GetFolders()) {
        std::vector<std::string> files;
        for (const auto& file : folder->GetFiles())
            files.push_back(file->GetFileName());
        if (folder->GetName() == NotInFolderName && files.empty())
            continue;
        result.emplace_back(folder->GetName(), files);
    }
    return result;
}
