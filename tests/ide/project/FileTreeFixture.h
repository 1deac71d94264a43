#pragma once
// The file tree tests' group: a copy of tests/fixtures/filetree/Work (three projects, one of them without
// files) opened the way the project commands open it, made current, with App active.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FileTree.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "TempDir.h"

class TOpenGroup {
public:
    TOpenGroup() {
        std::filesystem::copy(std::filesystem::path(QV_FIXTURES_DIR) / "filetree" / "Work", dir.path,
                              std::filesystem::copy_options::recursive);
        group = std::make_unique<TProjectGroup>("Work", dir / "Work.qvpg");
        for (const std::string& path : group->GetProjectPaths()) {
            auto project = std::make_unique<TProject>("", path, "2.0", false);
            projects.push_back(project.get());
            group->AddProject(project);
        }
        group->SetActiveProject(App());
        CurrentProjectGroup = group.get();
        CurrentProject = App();
    }
    ~TOpenGroup() {
        CurrentProject = nullptr;
        CurrentProjectGroup = nullptr;
    }
    TOpenGroup(const TOpenGroup&) = delete;
    TOpenGroup& operator=(const TOpenGroup&) = delete;

    TProject* App() const { return projects.at(0); }
    TProject* Lib() const { return projects.at(1); }
    TProject* Tools() const { return projects.at(2); }
    std::string operator/(const std::string& name) const { return dir / name; }

    TTempDir dir;
    std::unique_ptr<TProjectGroup> group;
    std::vector<TProject*> projects;
};

// One line per node in tree order: indent, text, "#image", "+" when expanded, "B" when bold.
inline std::string DumpTree(const TFileTree& tree) {
    std::string out;
    tree.ForEach([&](TFileTreeNode* node) {
        int depth = 0;
        for (const TFileTreeNode* p = node->Parent; p; p = p->Parent)
            ++depth;
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + node->Text + " #" + std::to_string(node->ImageIndex) +
               (node->Expanded ? " +" : "") + (node->Bold() ? " B" : "") + "\n";
    });
    return out;
}

// The node whose text (without the mark) is text, first in tree order.
inline TFileTreeNode* NodeByText(const TFileTree& tree, const std::string& text) {
    TFileTreeNode* found = nullptr;
    tree.ForEach([&](TFileTreeNode* node) {
        std::string t = node->Text;
        if (node->Marked)
            t.pop_back();
        if (!found && t == text)
            found = node;
    });
    return found;
}

// A folder's files as the project lists them, by file name.
inline std::string FolderFiles(const TProject* project, const std::string& folder) {
    std::vector<std::string> files;
    project->GetFileList(folder, files);
    std::string out;
    for (const std::string& f : files)
        out += (out.empty() ? "" : " ") + f.substr(f.rfind('/') + 1);
    return out;
}
