// qvcheck project FILE: what the project reader makes of a project file, one item a line: version, name,
// type, target name and type, default configuration, each folder with its files (absolute paths), the
// breakpoints, watches and configuration names. A file the reader refuses prints "error N" with its code
// (exit 1); a missing file or one whose first line is no project's prints "error -2" or "error -3".
//
// qvcheck group FILE: the group file's project paths (absolute), the active one followed by " active";
// "error N" (exit 1) when the reader refuses the file or it is missing.
//
// Neither command writes anything: the objects are dropped without their final write.
#include "QvCheck.h"

#include "Path.h"
#include "Project.h"
#include "ProjectGroup.h"

#include <cstdio>
#include <fstream>

namespace {

int PrintError(int code) {
    std::printf("error %d\n", code);
    return 1;
}

int CheckProject(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qvcheck project FILE\n");
        return 64;
    }
    if (!FileExists(args[0]))
        return PrintError(ProjectErrorUnreadable);
    bool unreadable = false;
    std::string version = VersionOfFile(args[0], unreadable);
    if (version.empty())
        return PrintError(unreadable ? ProjectErrorUnreadable : ProjectErrorDamaged);
    TProject project("", args[0], version, false);
    project.Discard();
    if (project.GetErrorCode() != 0)
        return PrintError(project.GetErrorCode());
    std::printf("version %s\n", project.GetVersion().c_str());
    std::printf("name %s\n", project.GetName().c_str());
    std::printf("type %s\n", project.GetType().c_str());
    std::printf("target-name %s\n", project.GetTargetName().c_str());
    std::printf("target-type %s\n", project.GetTargetType().c_str());
    std::printf("defconfig %s\n", project.GetDefConfig().c_str());
    for (const auto& folder : project.GetFolders()) {
        std::printf("folder %s\n", folder->GetName().c_str());
        for (const auto& file : folder->GetFiles()) {
            std::printf("  file %s", file->GetFileName().c_str());
            if (file->GetTopLine() > 1 || file->GetCaretX() > 1 || file->GetCaretY() > 1)
                std::printf(" at %d %d %d", file->GetTopLine(), file->GetCaretX(), file->GetCaretY());
            std::printf("\n");
        }
    }
    for (const auto& bp : project.GetBreakpoints()) {
        std::printf("breakpoint %s:%d", bp->GetFileName().c_str(), bp->GetLine());
        if (!bp->GetCondition().empty())
            std::printf(" if %s", bp->GetCondition().c_str());
        std::printf("\n");
    }
    for (const std::string& watch : project.GetWatches())
        std::printf("watch %s\n", watch.c_str());
    for (const auto& config : project.GetConfigs())
        std::printf("config %s\n", config->GetName().c_str());
    return 0;
}

int CheckGroup(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qvcheck group FILE\n");
        return 64;
    }
    if (!FileExists(args[0]))
        return PrintError(GroupErrorUnreadable);
    // A group without a file name of its own writes nothing when it closes.
    TProjectGroup group;
    group.Read(args[0]);
    if (group.GetErrorCode() != 0)
        return PrintError(group.GetErrorCode());
    for (const std::string& path : group.GetProjectPaths())
        std::printf("%s%s\n", path.c_str(), path == group.GetActiveProjectPath() ? " active" : "");
    return 0;
}

} // namespace

// The version the main window would open the file with, by its first character; empty when it is none.
// unreadable is set when the file cannot be opened.
std::string VersionOfFile(const std::string& path, bool& unreadable) {
    std::ifstream in(path, std::ios::binary);
    unreadable = !in;
    std::string line;
    if (!in || !std::getline(in, line))
        return std::string();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() < 2)
        return std::string();
    if (line[0] == '[')
        return "1.0";
    if (line[0] == '<')
        return "2.0";
    return std::string();
}

QV_CHECK_COMMAND("project", "FILE", CheckProject);
QV_CHECK_COMMAND("group", "FILE", CheckGroup);
