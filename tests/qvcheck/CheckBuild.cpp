// qvcheck build FILE ACTION [CONFIG]: runs ACTION of a project file (".qvp") or of one source file through the
// real build thread and message handler, in the installation folder named by the settings store's InstallDir.
// Prints every line the Build page would show, one a line; exit 0 when the action succeeded, 1 when not.
//
// The configuration: for a project, CONFIG (or its default one) among its own configurations; otherwise, and
// always for a source file, the global configuration named CONFIG (else the store's BuildConfigName, else
// the first one) from the installation's "config" folder.
#include "QvCheck.h"

#include "AsciiText.h"
#include "BuildActionThread.h"
#include "BuildLog.h"
#include "BuildThreadHost.h"
#include "Helperfunctions.h"
#include "Path.h"
#include "ProcessExecution.h"
#include "Project.h"
#include "Registry.h"
#include "TextFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The Build page on standard output; a debug request on standard error.
class TConsoleBuildHost : public TBuildThreadHost, public TBuildLogWatcher {
public:
    void LinesAdded(const std::vector<TBuildLogLine>& lines) override {
        for (const TBuildLogLine& line : lines)
            std::printf("%s\n", line.Text.c_str());
        std::fflush(stdout);
    }
    void DebugRequest(std::unique_ptr<TDebugInfo> info) override {
        std::fprintf(stderr, "debug request: %s %s\n", info->Program.c_str(), info->Target.c_str());
    }
};

std::unique_ptr<TBuilderFile> LoadGlobalConfig(const std::string& installDir, const std::string& name) {
    std::vector<std::string> names, paths;
    ScanConfigFiles(names, paths, JoinPath(installDir, "config"), true);
    size_t pick = 0;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            pick = i;
            break;
        }
    if (paths.empty())
        return nullptr;
    auto config = std::make_unique<TBuilderFile>();
    if (!config->LoadFromFile(paths[pick]))
        return nullptr;
    return config;
}

std::string ProjectVersion(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    int first = in.get();
    return first == '[' ? "1.0" : "2.0";
}

int CheckBuild(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: qvcheck build FILE ACTION [CONFIG]\n");
        return 64;
    }
    std::string installDir, configName;
    if (!ReadInstallSettings(installDir, configName)) {
        std::fprintf(stderr, "no InstallDir in the settings store %s\n", RegistryStorePath().c_str());
        return 1;
    }
    if (args.size() == 3)
        configName = args[2];
#ifdef QV_CONHOLD
    SetHelperProgramPath("conhold", QV_CONHOLD);
    SetHelperProgramPath("kindscan", QV_KINDSCAN);
#endif
    // The argument is a file of this system: a backslash in it is a letter of a name.
    std::string file = MakeAbsoluteNativePath(std::filesystem::current_path().string(), args[0]);
    if (!FileExists(file)) {
        std::fprintf(stderr, "cannot find %s\n", file.c_str());
        return 1;
    }

    std::unique_ptr<TProject> project;
    TBuilderFile* config = nullptr;
    std::unique_ptr<TBuilderFile> global;
    std::string activeFile;
    if (SameText(ExtractFileExt(file), ".qvp")) {
        project = std::make_unique<TProject>("", file, ProjectVersion(file), false);
        project->Discard(); // a check never writes the project back
        if (project->GetErrorCode() != 0) {
            std::fprintf(stderr, "cannot read the project %s (error %d)\n", file.c_str(), project->GetErrorCode());
            return 1;
        }
        config = project->FindConfig(args.size() == 3 ? configName : project->GetDefConfig());
    } else {
        activeFile = file;
    }
    if (!config) {
        global = LoadGlobalConfig(installDir, configName);
        config = global.get();
    }
    if (!config) {
        std::fprintf(stderr, "no build configuration in %s\n", JoinPath(installDir, "config").c_str());
        return 1;
    }

    TBuildRequest request;
    request.ActionName = args[1];
    request.Config = CloneBuilderFile(config);
    request.Project = SnapshotProject(project.get());
    request.ActiveFile = activeFile;
    request.InstallDir = installDir;
    TConsoleBuildHost host;
    TBuildLog log;
    log.SetWatcher(&host);
    TBuildActionThread build(false, std::move(request), host, log);
    build.WaitFor();
    return build.Succeeded() ? 0 : 1;
}

} // namespace

bool ReadInstallSettings(std::string& installDir, std::string& configName) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly("\\SOFTWARE\\Quarvel\\4"))
        return false;
    installDir = registry.ReadString("InstallDir").value_or("");
    configName = registry.ReadString("BuildConfigName").value_or("");
    return !installDir.empty();
}

QV_CHECK_COMMAND("build", "FILE ACTION [CONFIG]", CheckBuild);
