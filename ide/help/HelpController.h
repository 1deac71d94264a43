#pragma once
// The help commands in the main window: the user's help entries from Helps.dat as commands of the Help menu
// right after "Customize Help...", the IDE's own help (HTML under InstallDir/help, one anchor per help context)
// and the web site commands. Compiled and indexed help goes through the help library (libhelplink.so in
// InstallDir), bound at its first use and tried again after a failed load. The library waits for the desktop's
// opener, which may run a viewer until the user closes it: each call runs on a thread of its own.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Help.h"
#include "HelpLink.h"
#include "ToolMacros.h"

class QMenu;
class QWidget;
class TAction;
class TCommandRegistry;
struct THelpLibrary;

class THelpHost {
public:
    virtual ~THelpHost() = default;
    virtual std::string InstallDir() = 0;
    virtual QMenu* HelpMenu() = 0;
    virtual QObject* ActionOwner() = 0;
    // The macro values; Word is the help command's keyword.
    virtual TToolMacroValues MacroValues() = 0;
    // The active editor's selection or the word at its caret; false without an active editor.
    virtual bool WordAtCursor(std::string& word) = 0;
    virtual bool KeyTaken(int shortCut) = 0;
    // The owner of the help dialogs.
    virtual QWidget* DialogOwner() { return nullptr; }
};

class THelpController : public QObject, public THelpLink {
    Q_OBJECT
public:
    explicit THelpController(THelpHost& host);
    ~THelpController() override;
    // Customize Help and the Help menu's fixed entries: execution, update and place; the user's entries of the
    // Help menu once it is laid out.
    void RegisterCommands(TCommandRegistry& commands);

    // Reads Helps.dat; the menu follows at its next rebuild.
    void LoadHelps(const std::string& path);
    bool SaveHelps();
    void ApplyHelps(const THelps& list);
    void RebuildHelpMenu();
    THelps* Helps() { return helps.get(); }
    // "Customize Help...": the dialog on a copy of the list; Apply and OK apply it.
    void act_CustomizeHelpExecute();
    // Whether the main window answers a shortcut already; the dialog refuses such a shortcut for an entry.
    std::function<bool(int shortCut)> IsShortCutUsed;

    // Calls the help library for file and returns at once (data for command 2 is keyword). False, with 76030
    // naming the file, when the library or its export is missing; should the call show nothing (it returns 0),
    // that is said when it returns.
    bool CallHtmlHelpLink(const std::string& file, uint32_t command, uintptr_t data, const std::string& keyword = {});
    // A user help entry's command: false (76030 shown, naming the file) when it cannot start; should it open nothing
    // later (the library's call or a web entry's opener fails), that is shown then.
    bool OpenHelp(const THelp& help);
    // "Quarvel Help...": the IDE's help at its start page.
    bool ShowIdeHelp();
    // Context help (every dialog's help button): the IDE's help at the context's anchor.
    bool ApplicationHelp(int context);
    // "Quarvel Online..." and "Quarvel Community...": false when the desktop's opener cannot start; should it end
    // with an error later, that is shown then (76003).
    bool OpenOnline();
    bool OpenCommunity();
    std::string IdeHelpFile() const;

    std::string CurrentWord;

private:
    bool OpenSite(const std::string& address, int icon);

    THelpHost& host;
    std::unique_ptr<THelps> helps;
    std::vector<TAction*> actions;
    int loadError = 0;
    // Shared with the calls running in it: unloaded once this controller and the last of them are done.
    std::shared_ptr<const THelpLibrary> library;
};

// A web help target: the text with its macros expanded, each value percent-encoded; empty unless the result is
// an http or https address.
std::string WebHelpAddress(const std::string& target, const TToolMacroValues& values);
