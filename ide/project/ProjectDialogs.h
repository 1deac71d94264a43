#pragma once
// The small modal dialogs of the file tree and the editor: New Folder / Rename Folder, Rename File (which
// copies the file to its new name itself), Add to project and File Properties.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "FileTree.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TNewFolderForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewFolderForm(QWidget* owner);
    ~TNewFolderForm() override;

    // true: "New Folder"; false: "Rename Folder" (the caller fills edit_FolderName).
    void SetMode(bool newFolder);
    // The OK action's update: OK is enabled and default only while the name is not empty.
    void act_OkButtonUpdate();

    QLabel* label_FolderName = nullptr;
    QLineEdit* edit_FolderName = nullptr;
    QAction* act_OkButton = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

class TRenameForm : public QDialog {
    Q_OBJECT
public:
    explicit TRenameForm(QWidget* owner);
    ~TRenameForm() override;

    // The folder of the file; the caller also puts the file name into label_OldFileName and edit_NewFileName.
    std::string Folder;
    // The new path as OK took it: folder and the new name as typed.
    std::string NewFilePath() const;

    QLabel* label_Rename = nullptr;
    QLabel* label_OldFileName = nullptr;
    QLabel* label_Rename2 = nullptr;
    QLineEdit* edit_NewFileName = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;

    // Copies the file to the new name without replacing an existing file; false (nothing left behind)
    // when it cannot.
    static bool CopyNewFile(const std::string& from, const std::string& to);

public slots:
    // OK: closes only when the copy succeeded; otherwise reports 76091 and stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};

class TAddToProjectForm : public QDialog {
    Q_OBJECT
public:
    // Shows the current project's top level and its folders.
    explicit TAddToProjectForm(QWidget* owner);
    ~TAddToProjectForm() override;

    // 1 the project's top level (name: the project file), 2 a folder (name: the folder); 1 with name
    // unchanged when nothing is selected.
    int GetSelectedFolder(std::string& name) const;

    QLabel* label_Info = nullptr;
    QTreeWidget* FileTreeView = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    std::vector<std::unique_ptr<NODEDATA>> nodes;
};

class TFilePropertiesForm : public QDialog {
    Q_OBJECT
public:
    TFilePropertiesForm(QWidget* owner, const std::string& fileName, const std::vector<std::string>& dependencies);
    ~TFilePropertiesForm() override;

    std::string FileName;
    std::vector<std::string> Dependencies;

    QToolButton* HelpSpeedButton = nullptr;
    QPushButton* Button1 = nullptr;
    QTabWidget* PageControl = nullptr;
    QLabel* label_FileName = nullptr;
    QLabel* label_Size = nullptr;
    QLabel* label_LastModified = nullptr;
    QLabel* label_Line = nullptr;
    QLineEdit* edit_FileName = nullptr;
    QLineEdit* edit_Size = nullptr;
    QLineEdit* edit_LastModified = nullptr;
    QLineEdit* edit_Line = nullptr;
    QLabel* label_Files = nullptr;
    QListWidget* listbox_Files = nullptr;

private:
    void FormCreate();
};

// Each holds its dialog while the dialog exists.
extern TNewFolderForm* NewFolderForm;
extern TRenameForm* RenameForm;
extern TAddToProjectForm* AddToProjectForm;
extern TFilePropertiesForm* FilePropertiesForm;
