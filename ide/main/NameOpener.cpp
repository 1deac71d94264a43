/*
 * Sends a path to the project operations or to an editor, by the kind that OpenKindOf gives it. At
 * start the order is SetCommandLine, HoldKeys, OpenCommandLine: HoldKeys looks at the stored
 * arguments, and OpenCommandLine releases the keys after the last one. Drops and hand-offs end in
 * OpenDroppedName, which drops no name silently.
 */
#include "NameOpener.h"

#include <QWidget>

#include "AsciiText.h"
#include "HeldKeys.h"
#include "HelperfunctionsGui.h"
#include "Links.h"
#include "Path.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "WindowMessage.h"

TNameOpener::TNameOpener(QWidget& window, const TLinks& links, TProjectFolders& folders)
    : window(window), links(links), folders(folders) {}

TNameOpener::~TNameOpener() = default;

void TNameOpener::SetCommandLine(std::vector<std::string> arguments, std::string currentFolder) {
    commandLine = std::move(arguments);
    commandLineFolder = std::move(currentFolder);
}

void TNameOpener::HoldKeys() {
    if (!commandLine.empty())
        keysWhileOpening = std::make_unique<THeldKeys>(&window);
}

void TNameOpener::OpenCommandLine() {
    for (const std::string& argument : commandLine) {
        std::string path = CommandLinePath(argument, commandLineFolder);
        if (path.empty())
            continue;
        OpenDroppedName(path);
    }
    if (keysWhileOpening) {
        keysWhileOpening->Release();
        keysWhileOpening.reset();
    }
}

void TNameOpener::OpenDroppedName(const std::string& name) {
    switch (OpenKindOf(name)) {
    case TOpenKind::Project:
        links.Projects->OpenProjectInGroup(name, false);
        break;
    case TOpenKind::ProjectGroup:
        links.Projects->OpenProjectGroup(name);
        break;
    case TOpenKind::SourceFile:
        OpenSourceFile(name);
        break;
    }
}

void TNameOpener::OpenChosenName(const std::string& name) {
    if (OpenKindOf(name) == TOpenKind::Project)
        OpenRecentProject(name);
    else
        OpenDroppedName(name);
}

void TNameOpener::WMDropFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        OpenDroppedName(name);
}

void TNameOpener::WMCopyData(const TWindowMessage& m) {
    // Refused before the window is raised; a text of exactly MaxHandOffPath bytes still passes.
    if (!m.HasText || m.Text.size() > MaxHandOffPath)
        return;
    BringWindowToFront(window);
    OpenDroppedName(m.Text);
}

bool TNameOpener::OpenSourceFile(const std::string& path) {
    // A queued request outlives this call: it reports into a flag of its own.
    auto opened = std::make_shared<bool>(false);
    // The path is captured by value because the request may run after the caller's string is gone.
    const bool queued = links.Projects->RunOrQueue([this, path, opened] {
        *opened = links.Editors->OpenFile(path);
        if (*opened)
            links.Editors->ShowOpenedFile(path);
    });
    // A queued request also gives false, although the file may still open later.
    return !queued && *opened;
}

void TNameOpener::OpenRecentProject(const std::string& path) {
    if (SameText(ExtractFileExt(path), ".qvp")) {
        links.Projects->OpenProjectInGroup(path, false);
        // The folder comes from the project that is current after the call, and stays as it was
        // when there is none.
        if (links.Projects->HasCurrentProject())
            folders.SetOpenDirs(ExtractFileDir(links.Projects->CurrentProjectFileName()));
    } else if (SameText(ExtractFileExt(path), ".qvpg")) {
        links.Projects->OpenProjectGroup(path);
    }
}
