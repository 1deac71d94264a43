#pragma once
// What the editors' subsystem asks of the main window: the widgets the editors live in, the commands, the
// settings it reads and keeps, and the requests that belong to other subsystems.
#include <string>

class QToolBar;
class QWidget;
class TAction;
class TBuilderFile;
class TEditorForm;
class TMdiArea;
struct TFileFilters;

class TFileCommandsHost {
public:
    virtual ~TFileCommandsHost() = default;

    // The area of the editor windows and the tool bar that holds the file tab bar.
    virtual TMdiArea& EditorArea() = 0;
    virtual QToolBar& FileTabBar() = 0;
    virtual TAction* Action(const char* name) = 0;
    virtual void RunIdleUpdate() = 0;
    virtual QWidget* DialogOwner() = 0;
    virtual const TFileFilters& Filters() = 0;
    virtual std::string InstallDir() = 0;
    // The extension a new file gets.
    virtual std::string NewFileType() = 0;
    virtual std::string OpenFileDir() = 0;
    virtual void SetOpenFileDir(const std::string& folder) = 0;
    virtual std::string SettingsStoreFile() = 0;
    virtual void AddToRecentFiles(const std::string& fileName) = 0;
    // The status bar's Modified panel for the active editor.
    virtual void ShowModified(bool modified) = 0;
    virtual bool FullScreen() = 0;
    virtual void ExitFullScreen() {}
    // A file a drop named, opened by its kind (project, group or source).
    virtual void OpenByName(const std::string& file) = 0;
    // A file the open dialog named: as a drop, but a project opens as Project > Open opens it (its folder
    // becomes the open dialogs' folder).
    virtual void OpenChosenName(const std::string& file) { OpenByName(file); }
    // The user agreed to add a newly saved file to the current project.
    virtual void AddFileToProject(TEditorForm* editor, const std::string& fileName) = 0;
    // The global build configuration (Open Relative File searches its include folders); none by default.
    virtual TBuilderFile* GlobalBuilder() { return nullptr; }
};
