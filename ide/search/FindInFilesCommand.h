#pragma once
// The command "Find in Files...": the remembered settings and histories into the dialog and back, the chosen
// message tab prepared, and the progress window that runs the search. One run at a time: a second command while
// one runs raises its window.
#include <functional>
#include <string>
#include <vector>

#include <QPointer>

#include "FindInFilesSettings.h"

class QWidget;
class TCommandRegistry;
class TSearchingFilesForm;
class TFindInFilesForm;

class TFindInFilesHost {
public:
    virtual ~TFindInFilesHost() = default;
    virtual QWidget* DialogOwner() = 0;
    virtual std::string InstallDir() = 0;
    virtual std::string OpenFileDir() = 0;
    virtual bool ProjectOpen() = 0;
    // The paths of scope 0 (open editors, last window first) and scope 1 (the project's files), taken on the main
    // thread before the run starts.
    virtual std::vector<std::string> OpenFiles() = 0;
    virtual std::vector<std::string> ProjectFiles() = 0;
    // The message window: the tab selected and emptied, then lines added to it.
    virtual void ClearTab(int tab) = 0;
    virtual void AddLine(const std::string& text, int tab, int tag) = 0;
};

class TFindInFilesCommand {
public:
    // settings: what the runs remember, read by each run and kept when its dialog is accepted.
    TFindInFilesCommand(TFindInFilesHost& host, TFindInFilesSettings& settings) : host(host), settings(settings) {}
    // A run still going stops first: its lines go to the host.
    ~TFindInFilesCommand();

    // Find in Files...: execution and update.
    void RegisterCommands(TCommandRegistry& commands);
    void Execute();
    // The running progress window, or null.
    TSearchingFilesForm* Running() const;
    // Stands in for the dialog (tests): may change the dialog's fields and return whether OK closed it.
    std::function<bool(TFindInFilesForm& dialog)> ShowDialog;

private:
    TFindInFilesHost& host;
    TFindInFilesSettings& settings;
    QPointer<TSearchingFilesForm> running;
};
