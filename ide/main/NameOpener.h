#pragma once
// Opening by name: the command line's arguments, dropped files, another start's hand-off and the recent lists'
// entries. A project or a project group opens as one, anything else in an editor; a request that comes while a
// project operation waits for the user runs after it.
#include <memory>
#include <string>
#include <vector>

class QWidget;
class THeldKeys;
struct TLinks;
struct TProjectFolders;
struct TWindowMessage;

class TNameOpener {
public:
    // window: the main window, brought to the front for a hand-off and holding the keys typed while the command
    // line opens. links and folders are the window's, read when a name opens.
    TNameOpener(QWidget& window, const TLinks& links, TProjectFolders& folders);
    ~TNameOpener();
    TNameOpener(const TNameOpener&) = delete;
    TNameOpener& operator=(const TNameOpener&) = delete;

    // The arguments after the program name and the folder they are resolved against.
    void SetCommandLine(std::vector<std::string> arguments, std::string currentFolder);
    // From now until the command line has opened, the keys typed go to the editor it leaves in front; nothing is
    // held without a command line.
    void HoldKeys();
    // Opens each argument that names something, then hands the held keys on.
    void OpenCommandLine();

    void OpenDroppedName(const std::string& name);
    void WMDropFiles(const std::vector<std::string>& names);
    // Another start's request: the window comes to the front and the path opens. The receiving buffer holds
    // MaxHandOffPath characters: a longer request is refused rather than cut.
    void WMCopyData(const TWindowMessage& message);
    // Opens a source file in an editor and shows it; true when it opened now.
    bool OpenSourceFile(const std::string& path);
    // A recent project or project group; an opened project's folder becomes the open dialogs' folder.
    void OpenRecentProject(const std::string& path);
    // A file the general Open command's dialog chose: a project as a recent one opens, anything else as a drop.
    void OpenChosenName(const std::string& name);

private:
    QWidget& window;
    const TLinks& links;
    TProjectFolders& folders;
    std::vector<std::string> commandLine;
    std::string commandLineFolder;
    std::unique_ptr<THeldKeys> keysWhileOpening;
};
