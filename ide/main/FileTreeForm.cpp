/*
 * Builds the dockable file tree window through its TDockableForm base. The operations defined here
 * have empty bodies, so calling them in any order, even with null projects, leaves the tree and
 * the view unchanged.
 */
#include "FileTreeForm.h"

TFileTreeForm::TFileTreeForm(const QString& name, const QString& caption, QWidget* owner)
    : TDockableForm(name, caption, 3, owner) {}

// Members such as tree and items are destroyed before the TDockableForm base.
TFileTreeForm::~TFileTreeForm() = default;

void TFileTreeForm::LoadProject(TProject*) {}
void TFileTreeForm::LoadProjectGroup() {}
void TFileTreeForm::UpdateCaptions() {}
void TFileTreeForm::SetActiveProject(TProject*) {}
void TFileTreeForm::ProjectClosed(TProject*) {}
void TFileTreeForm::RemoveProject(TProject*) {}
void TFileTreeForm::Clear() {}
void TFileTreeForm::ShowFile(const std::string&) {}
void TFileTreeForm::FileClosed(const std::string&) {}
void TFileTreeForm::MarkFileModified(const std::string&, bool) {}
void TFileTreeForm::RenameFile(const std::string&, const std::string&) {}
void TFileTreeForm::AddFileToActiveProject(int, const std::string&, const std::string&) {}
void TFileTreeForm::menu_AddProjectFileClick(QObject*) {}
void TFileTreeForm::FormClose(QWidget*) {}
