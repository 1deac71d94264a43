// Real Visual C++ 6 projects and workspaces (tests/fixtures/convert/corpus, see its SOURCES.md) through the
// plug-in: each converts, reads back, and holds the folders, files and configurations that a few lines of
// plain parsing find in the source file.
#include "ConvertCommon.h"
#include "ConvertTestSupport.h"
#include "TempDir.h"

#include "Folder.h"
#include "Project.h"
#include "ProjectGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> CorpusFiles(const char* kind) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(QV_CORPUS_DIR) / kind))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool Starts(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

// The text between the first double quote at or after from and the next one.
std::string InQuotes(const std::string& line, size_t from) {
    size_t open = line.find('"', from);
    size_t close = line.find('"', open + 1);
    return line.substr(open + 1, close - open - 1);
}

struct TListed {
    std::string name;
    std::vector<std::string> configs;
    std::vector<std::string> folders;
    std::map<std::string, std::vector<std::string>> files;
};

// What a .dsp lists: its name, its configuration blocks, and its groups (flat: a group ends at any
// "# End Group") with the files of the target section, made absolute against the project's folder.
TListed ListDsp(const std::string& text, const fs::path& dir) {
    TListed listed;
    std::vector<std::string> lines = Lines(text);
    const std::string marker = "Name=\"";
    listed.name = lines[0].substr(lines[0].find(marker) + marker.size());
    listed.name.resize(listed.name.find("\" - "));
    std::string folder = NotInFolderName;
    bool inTarget = false;
    auto addFolder = [&listed](const std::string& name) {
        if (std::find(listed.folders.begin(), listed.folders.end(), name) == listed.folders.end())
            listed.folders.push_back(name);
    };
    for (const std::string& line : lines) {
        if (Starts(line, "!IF  ") || Starts(line, "!ELSEIF  ")) {
            std::string config = InQuotes(line, line.find("=="));
            if (std::find(listed.configs.begin(), listed.configs.end(), config) == listed.configs.end())
                listed.configs.push_back(config);
        } else if (Starts(line, "# Begin Target")) {
            inTarget = true;
        } else if (Starts(line, "# Begin Group ")) {
            folder = InQuotes(line, 0);
            addFolder(folder);
        } else if (Starts(line, "# End Group")) {
            folder = NotInFolderName;
        } else if (inTarget && Starts(line, "SOURCE=")) {
            std::string path = line.substr(7);
            if (!path.empty() && path[0] == '"')
                path = InQuotes(path, 0);
            addFolder(folder);
            if (path.empty())
                continue;
            if (path[0] == '\\') {
                listed.files[folder].push_back("C:" + path);
            } else {
                std::replace(path.begin(), path.end(), '\\', '/');
                listed.files[folder].push_back((dir / path).lexically_normal().string());
            }
        }
    }
    return listed;
}

void ExpectProjectLists(const std::string& projectPath, const TListed& listed) {
    TProject read("", projectPath, "2.0", false);
    ASSERT_EQ(read.GetErrorCode(), 0);
    EXPECT_EQ(read.GetName(), listed.name);
    std::vector<std::string> configs;
    for (const auto& config : read.GetConfigs())
        configs.push_back(config->GetName());
    EXPECT_EQ(configs, listed.configs);
    std::vector<std::string> folders;
    read.GetFolderNames(folders);
    // The reader gives every project the top-level pseudo-folder, last when it holds no file.
    std::vector<std::string> expectedFolders = listed.folders;
    if (std::find(expectedFolders.begin(), expectedFolders.end(), NotInFolderName) == expectedFolders.end())
        expectedFolders.push_back(NotInFolderName);
    EXPECT_EQ(folders, expectedFolders);
    for (const std::string& folder : folders) {
        std::vector<std::string> files;
        read.GetFileList(folder, files);
        auto expected = listed.files.find(folder);
        EXPECT_EQ(files, expected == listed.files.end() ? std::vector<std::string>{} : expected->second) << folder;
    }
    read.Discard();
}

// A workspace's member paths, as its project lines name them (quotes removed).
std::vector<std::string> ListDsw(const std::string& text) {
    std::vector<std::string> members;
    for (const std::string& line : Lines(text)) {
        size_t owner = line.find(" - Package Owner=");
        if (!Starts(line, "Project: \"") || owner == std::string::npos)
            continue;
        size_t start = line.find("\"=") + 2;
        std::string path = line.substr(start, owner - start);
        if (path[0] == '"')
            path = path.substr(1, path.size() - 2);
        members.push_back(path);
    }
    return members;
}

// Where a corpus project lies in its repository, for the workspaces of the same repository that name it.
struct TLayout {
    const char* workspace;
    const char* project;
    const char* memberPath; // relative to the workspace, as it names the member
};
const TLayout MemberLayouts[] = {
    {"uesp__tes4lib__obtestfile_obtestfile.dsw", "uesp__tes4lib__obtestfile_obtestfile.dsp", "obtestfile.dsp"},
    {"project64__project64__Project64.dsw", "project64__project64__Source_Common_Common.dsp",
     "SOURCE/Common/Common.dsp"},
};

} // namespace

TEST(AlderCorpus, EveryProjectConvertsAndListsItsFiles) {
    const std::vector<fs::path> files = CorpusFiles("dsp");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        TTempDir dir;
        // One level down, so that the "..\" paths of the projects stay inside the scratch folder.
        const std::string text = ReadAllBytes(file.string());
        const std::string source = dir.Write("project/" + file.filename().string(), text);
        TConvertRun run = RunConverter("Alder", source);
        ASSERT_TRUE(run.Loaded);
        ASSERT_EQ(run.Result, CONVERT_OK);
        EXPECT_EQ(run.Output, ReplaceTail(source, 3, "qvp"));
        TListed listed = ListDsp(text, dir.path / "project");
        EXPECT_FALSE(listed.configs.empty());
        EXPECT_FALSE(listed.folders.empty());
        ExpectProjectLists(run.Output, listed);
    }
}

TEST(AlderCorpus, WorkspacesWithoutMembersReportThem) {
    const std::vector<fs::path> files = CorpusFiles("dsw");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        TTempDir dir;
        const std::string text = ReadAllBytes(file.string());
        EXPECT_FALSE(ListDsw(text).empty());
        const std::string source = dir.Write(file.filename().string(), text);
        TConvertRun run = RunConverter("Alder", source);
        ASSERT_TRUE(run.Loaded);
        EXPECT_EQ(run.Result, CONVERT_ERR_OPEN);
        EXPECT_FALSE(fs::exists(ReplaceTail(source, 3, "qvpg")));
    }
}

TEST(AlderCorpus, WorkspaceWithItsMemberLaidOut) {
    for (const TLayout& layout : MemberLayouts) {
        SCOPED_TRACE(layout.workspace);
        TTempDir dir;
        const std::string text = ReadAllBytes((fs::path(QV_CORPUS_DIR) / "dsw" / layout.workspace).string());
        const std::vector<std::string> members = ListDsw(text);
        const std::string source = dir.Write("ws/" + std::string(layout.workspace), text);
        const std::string projectText = ReadAllBytes((fs::path(QV_CORPUS_DIR) / "dsp" / layout.project).string());
        const std::string member = dir.Write("ws/" + std::string(layout.memberPath), projectText);

        TConvertRun run = RunConverter("Alder", source);
        // Every other member is absent: the group lists the converted member as its project and the others as not
        // converted.
        EXPECT_EQ(run.Result, CONVERT_OK);
        EXPECT_EQ(run.Output, ReplaceTail(source, 3, "qvpg"));
        EXPECT_EQ(ReadNotConvertedMembers(run.Output).size(), members.size() - 1);
        const std::string projectPath = ReplaceTail(member, 3, "qvp");
        {
            TProjectGroup group("", run.Output);
            ASSERT_EQ(group.GetErrorCode(), 0);
            EXPECT_EQ(group.GetProjectPaths(), std::vector<std::string>{projectPath});
        }
        ExpectProjectLists(projectPath, ListDsp(projectText, fs::path(member).parent_path()));
    }
}
