#pragma once
// The file tree: the open project group as a tree of its projects, their folders and files, plus the open
// source files of no project. The main window drives it through the operations below whenever projects,
// groups and editors change.
#include <string>

#include "DockableForm.h"

class TProject;

class TFileTreeForm : public TDockableForm {
    Q_OBJECT
public:
    TFileTreeForm(const QString& name, const QString& caption, QWidget* owner);
    ~TFileTreeForm() override;

    // Whether it counts as shown lives in the dock layer, with the other tool windows'.

    void LoadProject(TProject* project);
    void LoadProjectGroup();
    void UpdateCaptions();
    void SetActiveProject(TProject* project);
    void ProjectClosed(TProject* project);
    void RemoveProject(TProject* project);
    void Clear();
    void ShowFile(const std::string& fileName);
    void FileClosed(const std::string& fileName);
    void MarkFileModified(const std::string& fileName, bool modified);
    void RenameFile(const std::string& oldName, const std::string& newName);
    // kind 1: the active project's top level; kind 2: its folder of that name.
    void AddFileToActiveProject(int kind, const std::string& folder, const std::string& fileName);
    void menu_AddProjectFileClick(QObject* sender);
    void FormClose(QWidget* sender);
};
