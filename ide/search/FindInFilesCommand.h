#pragma once
// The command "Find in Files...": the remembered settings and histories into the dialog and back, the chosen
// message tab prepared, and the progress window that runs the search. One run at a time: a second command while
// one runs raises its window.
#include <functional>
#include <string>
#include <vector>

#include <QPointer>

class QWidget;
class TCommandRegistry;
class TSearchingFilesForm;
class TFindInFilesForm;

struct TFindInFilesSettings {
    std::string SearchText, SearchTextHistory, FileTypes, FileTypesHistory, SearchPath, SearchPathHistory;
    int Where = 0;
    bool WholeWordsOnly = false, CaseSensitive = false, RegExpr = false, SubDir = false;
};

class TFindInFilesHost {
public:
    virtual ~TFindInFilesHost() = default;
    virtual TFindInFilesSettings LoadSettings() = 0;
    virtual void StoreSettings(const TFindInFilesSettings& settings) = 0;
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
    explicit TFindInFilesCommand(TFindInFilesHost& host) : host(host) {}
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
    QPointer<TSearchingFilesForm> running;
};
