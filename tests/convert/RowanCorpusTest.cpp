// Rowan over the corpus of real Visual C++ 7 projects and solutions: every file converts, reads back through
// the project reader, and holds the folders and files its source lists. What is expected is taken from the
// source text by a few lines of scanning here, not by the converter.
#include "ConvertTestSupport.h"
#include "TempDir.h"

#include "ConvertCommon.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "vXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles(const std::string& format) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(QV_CORPUS_DIR) / format))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// ---- the independent reading of a .vcproj

// The value of an attribute in a tag's text, entity-decoded; empty when the tag has none.
std::string AttributeIn(const std::string& tag, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(tag, match, std::regex("\\s" + name + "=\"([^\"]*)\"")))
        return {};
    std::string value = match[1];
    XmlDecode(value);
    return value;
}

struct TTag {
    std::string name; // "/Name" for a closing tag
    std::string text; // the whole tag
    bool selfClosing = false;
};

// The tags between the first open and the next close of a section element.
std::vector<TTag> TagsOfSection(const std::string& text, const std::string& section) {
    std::vector<TTag> tags;
    const size_t begin = text.find("<" + section + ">");
    const size_t end = text.find("</" + section + ">");
    if (begin == std::string::npos || end == std::string::npos)
        return tags;
    for (size_t at = text.find('<', begin + 1); at != std::string::npos && at < end; at = text.find('<', at + 1)) {
        const size_t close = text.find('>', at);
        TTag tag;
        tag.text = text.substr(at, close - at + 1);
        tag.name = tag.text.substr(1, tag.text.find_first_of(" \t\r\n/>", 2) - 1);
        if (tag.text[1] == '/')
            tag.name = "/" + tag.text.substr(2, tag.text.size() - 3);
        tag.selfClosing = tag.text.size() >= 2 && tag.text[tag.text.size() - 2] == '/';
        tags.push_back(tag);
    }
    return tags;
}

std::string ExpectedFilePath(const fs::path& dir, const std::string& listed) {
    if (!listed.empty() && listed[0] == '\\')
        return "C:" + listed;
    return (dir / Slashes(listed)).lexically_normal().string();
}

// Top-level filters become folders (a filter without a name adds its files to the ungrouped ones) holding
// their files and those of the filters inside them; top-level files are the ungrouped files.
TFolderFiles ExpectedFolders(const std::string& text, const fs::path& dir) {
    TFolderFiles folders;
    auto folderNamed = [&](const std::string& name) -> std::vector<std::string>& {
        for (auto& folder : folders)
            if (folder.first == name)
                return folder.second;
        return folders.emplace_back(name, std::vector<std::string>{}).second;
    };
    int depth = 0;
    std::string current;
    for (const TTag& tag : TagsOfSection(text, "Files")) {
        if (tag.name == "Filter") {
            if (depth == 0) {
                current = AttributeIn(tag.text, "Name");
                if (!current.empty())
                    folderNamed(current);
                else
                    current = NotInFolderName;
            }
            if (!tag.selfClosing)
                ++depth;
        } else if (tag.name == "/Filter") {
            --depth;
        } else if (tag.name == "File") {
            const std::string listed = AttributeIn(tag.text, "RelativePath");
            if (!listed.empty())
                folderNamed(depth == 0 ? NotInFolderName : current).push_back(ExpectedFilePath(dir, listed));
        }
    }
    // The pseudo-folder is left out while it is empty, as FoldersOf does.
    std::erase_if(folders, [](const auto& f) { return f.first == NotInFolderName && f.second.empty(); });
    return folders;
}

std::vector<std::string> ExpectedConfigurations(const std::string& text) {
    std::vector<std::string> names;
    int depth = 0; // nesting inside Configurations; a configuration is a direct child
    for (const TTag& tag : TagsOfSection(text, "Configurations")) {
        if (tag.name.starts_with("/"))
            --depth;
        else {
            if (depth == 0 && tag.name == "Configuration")
                names.push_back(AttributeIn(tag.text, "Name"));
            if (!tag.selfClosing)
                ++depth;
        }
    }
    return names;
}

std::string RootName(const std::string& text) {
    const size_t root = text.find("<VisualStudioProject");
    return AttributeIn(text.substr(root, text.find('>', root) - root + 1), "Name");
}

// Converts a .vcproj lying at path (already placed in a scratch folder) or checks the project a solution
// converted there, against what its text lists.
void CheckProject(const fs::path& source, const fs::path& project) {
    SCOPED_TRACE(source.filename().string());
    const std::string text = ReadAllBytes(source.string());
    TReadBack read(project.string());
    ASSERT_EQ(read.project.GetErrorCode(), 0);
    EXPECT_EQ(read.project.GetName(), RootName(text));
    EXPECT_EQ(FoldersOf(read.project), ExpectedFolders(text, source.parent_path()));
    std::vector<std::string> configurations;
    for (const auto& config : read.project.GetConfigs())
        configurations.push_back(config->GetName());
    EXPECT_EQ(configurations, ExpectedConfigurations(text));
}

// ---- where each corpus file came from

struct TOrigin {
    std::string repository;
    std::string path; // inside the repository
};

// SOURCES.md rows: - `format/file` | owner/repo | `path/in/repo` | commit
std::map<std::string, TOrigin> CorpusOrigins() {
    std::map<std::string, TOrigin> origins;
    std::istringstream in(ReadAllBytes(std::string(QV_CORPUS_DIR) + "/SOURCES.md"));
    const std::regex row("^- `([^`]+)` \\| ([^ ]+) \\| `([^`]+)` \\|");
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, row))
            origins[match[1]] = {match[2], match[3]};
    }
    return origins;
}

// The .vcproj member paths of a solution, as it writes them.
std::vector<std::string> SolutionMembers(const std::string& text) {
    std::vector<std::string> members;
    std::istringstream in(text);
    const std::regex line("^Project\\(\"\\{[^}]*\\}\"\\) = \"[^\"]*\", \"([^\"]*)\", \"\\{");
    for (std::string l; std::getline(in, l);) {
        std::smatch match;
        if (std::regex_search(l, match, line)) {
            const std::string path = match[1];
            if (path.find(".vcproj") != std::string::npos || path.find(".VCPROJ") != std::string::npos)
                members.push_back(path);
        }
    }
    return members;
}

} // namespace

TEST(RowanCorpus, EveryProjectConvertsAndReadsBack) {
    const auto files = CorpusFiles("vcproj");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        TTempDir dir;
        const fs::path source = dir.path / file.filename();
        fs::copy_file(file, source);
        const TConvertRun run = RunConverter("Rowan", source.string());
        ASSERT_TRUE(run.Loaded);
        ASSERT_EQ(run.Result, CONVERT_OK);
        EXPECT_EQ(run.Output, ReplaceTail(source.string(), 6, "qvp"));
        CheckProject(source, run.Output);
    }
}

TEST(RowanCorpus, SolutionsListWhatConverted) {
    const auto origins = CorpusOrigins();
    const auto files = CorpusFiles("sln");
    ASSERT_FALSE(files.empty());
    int laidOut = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        TTempDir dir;
        const fs::path solution = dir.path / file.filename();
        fs::copy_file(file, solution);
        const std::vector<std::string> members = SolutionMembers(ReadAllBytes(file.string()));
        ASSERT_FALSE(members.empty());

        // A member the corpus holds too (same repository, same place) is laid out where the solution names it.
        const TOrigin& origin = origins.at("sln/" + file.filename().string());
        std::vector<std::string> present;
        for (const std::string& member : members) {
            const std::string wanted =
                (fs::path(origin.path).parent_path() / Slashes(member)).lexically_normal().string();
            for (const auto& [corpusFile, other] : origins) {
                if (!corpusFile.starts_with("vcproj/") || other.repository != origin.repository || other.path != wanted)
                    continue;
                const fs::path place = (dir.path / Slashes(member)).lexically_normal();
                fs::create_directories(place.parent_path());
                fs::copy_file(fs::path(QV_CORPUS_DIR) / corpusFile, place);
                present.push_back(member);
                ++laidOut;
            }
        }

        const TConvertRun run = RunConverter("Rowan", solution.string());
        ASSERT_TRUE(run.Loaded);
        // Nothing converted is a failure without a group; otherwise the group lists every absent member as not
        // converted.
        EXPECT_EQ(run.Result, present.empty() ? CONVERT_ERR_OPEN : CONVERT_OK);
        const std::string group = ReplaceTail(solution.string(), 3, "qvpg");
        if (present.empty()) {
            EXPECT_FALSE(fs::exists(group));
            continue;
        }
        EXPECT_EQ(run.Output, group);
        EXPECT_EQ(ReadNotConvertedMembers(group).size(), members.size() - present.size());
        std::vector<std::string> expected;
        for (const std::string& member : present)
            expected.push_back((dir.path / Slashes(ReplaceTail(member, 6, "qvp"))).lexically_normal().string());
        TProjectGroup read("", group);
        ASSERT_EQ(read.GetErrorCode(), 0);
        EXPECT_EQ(read.GetProjectPaths(), expected);
        EXPECT_NE(ReadAllBytes(group).find("<Project active=\"1\">" + ReplaceTail(Slashes(present[0]), 6, "qvp")),
                  std::string::npos);
        for (size_t i = 0; i < present.size(); ++i)
            CheckProject((dir.path / Slashes(present[i])).lexically_normal(), expected[i]);
    }
    // tes4lib-vc8 and the Quake3Explorer example are held with their solutions.
    EXPECT_GE(laidOut, 2);
}
