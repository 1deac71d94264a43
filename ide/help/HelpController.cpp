/*
 * Runs the help commands: it loads and saves the user's entries, shows them as actions in the Help
 * menu and opens a chosen one. An entry's target has its macros expanded and then goes, by its
 * type, to the help library or to the desktop's opener. Both are waited for on another thread, so
 * true from the opening methods means started, and a later failure is shown in a message box.
 * After the list changes, RebuildHelpMenu has to run for the menu to match it.
 */
#include "HelpController.h"

#include <QMenu>
#include <QUrl>

#include "Action.h"
#include "AsciiText.h"
#include "CommandRegistry.h"
#include "DesktopOpener.h"
#include "DynamicLibrary.h"
#include "HelpDialogs.h"
#include "Language.h"
#include "Path.h"
#include "PromptService.h"
#include "VirtualKeys.h"

namespace {

const char* const OnlineAddress = "https://quarvel.example/";
const char* const CommunityAddress = "https://quarvel.example/forum/";

// Encodes separators too, so "a b/c" becomes "a%20b%2Fc" and stays a single piece of an address.
std::string PercentEncoded(const std::string& text) {
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

// The help file (or address) that could not be opened is named, so that the user can see what is missing.
void FailToOpen(const std::string& file) {
    PromptService().MessageBox(LanguageText("msg_info", 76030, "Fail to open help file.") + "\n\n" + file,
                               ApplicationTitle(), MB_ICONERROR);
}

// A web site command that failed: its address and why.
void FailToOpenSite(const std::string& address, const std::string& why, int icon) {
    PromptService().MessageBox(LanguageText("msg_info", 76003, "Fail to execute the command.") + "\n\n" + address +
                                   ": " + why,
                               ApplicationTitle(), icon);
}

} // namespace

// The library together with its export. entry points into the library's code, so it may be called
// only while this object lives.
struct THelpLibrary {
    TDynamicLibrary library;
    uintptr_t (*entry)(void* caller, const char* file, uint32_t command, uintptr_t data) = nullptr;
};

// Encodes a copy of the values before they are put into the target, not the finished address: the
// target's own "?" and "&" keep their meaning, while a word such as "a&b" goes in as "a%26b" and
// cannot start another parameter.
std::string WebHelpAddress(const std::string& target, const TToolMacroValues& values) {
    TToolMacroValues encoded = values;
    for (std::string* s : {&encoded.FileName, &encoded.ProjectFile, &encoded.ProjectName, &encoded.HostApp,
                           &encoded.Parameters, &encoded.InstallDir, &encoded.Word})
        *s = PercentEncoded(*s);
    for (std::vector<std::string>* list : {&encoded.OpenFiles, &encoded.ProjectFiles})
        for (std::string& s : *list)
            s = PercentEncoded(s);
    std::string address = ExpandToolMacros(target, encoded);
    // The scheme has to stand in the target itself: in an encoded value "://" has become
    // "%3A%2F%2F" and fails this test.
    if (!StartsWithText(address, "http://") && !StartsWithText(address, "https://"))
        return {};
    return address;
}

// An empty list without a path stands in until LoadHelps, so helps can be used without a null
// check.
THelpController::THelpController(THelpHost& h) : host(h), helps(std::make_unique<THelps>(std::string())) {}

THelpController::~THelpController() = default;

void THelpController::RegisterCommands(TCommandRegistry& commands) {
    const auto always = [] { return true; };
    commands.Bind(
        "act_CustomizeHelp", [this] { act_CustomizeHelpExecute(); }, always);
    commands.Bind(
        "act_Help", [this] { ShowIdeHelp(); }, always);
    commands.Bind(
        "act_Online", [this] { OpenOnline(); }, always);
    commands.Bind(
        "act_Community", [this] { OpenCommunity(); }, always);
    commands.Place("menu_Help", 1, {"act_Help"});
    commands.Place("menu_Help", 2, {"act_CustomizeHelp"});
    commands.Place("menu_Help", 3, {"act_Online", "act_Community"});
    commands.Place("HelpToolBar", 1, {"act_Help"});
    // The user's entries go right after Customize Help.
    commands.AfterLayout([this] { RebuildHelpMenu(); });
}

void THelpController::LoadHelps(const std::string& path) {
    // The new list replaces the old one before it is read, so it stays in place after a failed
    // load too; loadError then tells SaveHelps what happened.
    helps = std::make_unique<THelps>(path);
    if (helps->LoadFromFile()) {
        loadError = 0;
        return;
    }
    loadError = helps->GetErrorCode();
    if (CurrentLanguage)
        CurrentLanguage->ShowMessageFmtInt("Load help files configuration fail. (%d).", 76029, MB_ICONERROR, loadError);
}

// After a load that failed for the file's version or damage, saving would overwrite entries the
// user has not seen, so it asks first. A Yes clears loadError, and later saves go ahead without
// the question; a No leaves it set, and the next save asks again.
bool THelpController::SaveHelps() {
    if (loadError == ListVersionError || loadError == ListDamaged) {
        const std::string question = "Helps.dat could not be read (" + std::to_string(loadError) +
                                     "). Replace it with the help entries listed now?";
        if (PromptService().MessageBox(question, ApplicationTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        loadError = 0;
    }
    std::string error;
    if (helps->SaveToFile(&error))
        return true;
    PromptService().MessageBox("Cannot write " + helps->GetPath() + ": " + error, ApplicationTitle(), MB_ICONERROR);
    return false;
}

// The menu follows the new list even when it was not written; SaveHelps tells the user of a write
// error itself.
void THelpController::ApplyHelps(const THelps& list) {
    helps->Assign(list);
    SaveHelps();
    RebuildHelpMenu();
}

void THelpController::act_CustomizeHelpExecute() {
    TConfigHelpForm dialog(
        host.DialogOwner(), *helps, [this](const THelps& list) { ApplyHelps(list); }, IsShortCutUsed);
    dialog.exec();
}

void THelpController::RebuildHelpMenu() {
    QMenu* menu = host.HelpMenu();
    // Deleting an action also takes it out of the menu and the owner widget. This comes before the
    // test for a menu, so that no old entries stay behind when there is none.
    for (TAction* a : actions)
        delete a;
    actions.clear();
    if (!menu)
        return;
    // Finds the separator of the last build, which is not in actions. menu->actions() returns a
    // list of its own, so deleting an item does not disturb the loop.
    for (QAction* item : menu->actions())
        if (item->property("qvTag").toInt() != 0)
            delete item;
    if (helps->GetCount() == 0)
        return;
    // Added before the search below: should Customize Help be the last item, it now has one after
    // it to insert in front of. If Customize Help is not found, before stays null and the entries
    // are appended.
    menu->addSeparator()->setProperty("qvTag", 1);
    // Right after "Customize Help...", in list order; each with the picture of the IDE's own help command.
    QAction* before = nullptr;
    QIcon picture;
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->objectName() == "act_CustomizeHelp" && i + 1 < items.size())
            before = items[i + 1];
        if (items[i]->objectName() == "act_Help")
            picture = items[i]->icon();
    }
    for (int i = 0; i < helps->GetCount(); ++i) {
        const THelp* help = helps->GetHelp(i);
        std::string caption;
        if (CurrentLanguage)
            CurrentLanguage->GetUserHelpItem(help->GetName(), caption);
        else
            caption = help->GetName();
        auto* action = new TAction(QString("act_UserHelp%1").arg(i), host.ActionOwner());
        action->setText(QString::fromStdString(caption));
        action->setStatusTip(QString::fromStdString(help->GetName()));
        action->setProperty("qvTag", 1);
        action->setIcon(picture);
        // The key is in the low 16 bits; 0 means that the entry has no shortcut.
        if (const int key = help->GetShortcut() & 0xFFFF; key != 0) {
            action->setShortcut(QKeySequence(ShortCutToQtKey(static_cast<TShortCut>(key))));
            // Qt runs neither of two actions that claim one key in the same context. A key that is
            // taken therefore gets the narrow widget context, which leaves the other command
            // working.
            action->setShortcutContext(host.KeyTaken(key) ? Qt::WidgetShortcut : Qt::ApplicationShortcut);
        }
        // Holds the index, not the entry: the list may be replaced before the menu is rebuilt,
        // which would leave a pointer dangling. The range test covers a list that has become
        // shorter.
        action->OnExecute = [this, i](TAction&) {
            if (i < helps->GetCount())
                OpenHelp(*helps->GetHelp(i));
        };
        action->OnUpdate = [](TAction& a) { a.setEnabled(true); };
        action->setEnabled(true);
        if (auto* owner = qobject_cast<QWidget*>(host.ActionOwner()))
            owner->addAction(action);
        menu->insertAction(before, action);
        actions.push_back(action);
    }
}

// Binds the library if that is still to be done, packs the call with all it needs and hands it to
// StartOpenerCall. The same failed handler serves a start that fails now and a call that returns 0
// later.
bool THelpController::CallHtmlHelpLink(const std::string& file, uint32_t command, uintptr_t data,
                                       const std::string& keyword) {
    if (!library) {
        // Not kept when it fails: the next call tries again.
        auto loaded = std::make_shared<THelpLibrary>();
        if (loaded->library.Load(JoinPath(host.InstallDir(), "libhelplink.so")))
            loaded->entry = loaded->library.Function<decltype(THelpLibrary::entry)>("HtmlHelpLink");
        // Kept only with its export found, so a library that is set can be called without testing
        // entry.
        if (loaded->entry)
            library = std::move(loaded);
    }
    if (!library) {
        FailToOpen(file);
        return false;
    }
    // The call holds the library (and its own copies of the texts) until it returns, whatever goes first.
    const auto call = [library = library, file, command, data, keyword](std::string&) {
        // Taken inside the call, so the pointer is to the closure's own copy of keyword, which
        // lasts until the library returns.
        const uintptr_t argument = command == 2 ? reinterpret_cast<uintptr_t>(keyword.c_str()) : data;
        return library->entry(nullptr, file.c_str(), command, argument) != 0;
    };
    const auto failed = [file](const std::string&) { FailToOpen(file); };
    std::string why;
    if (StartOpenerCall(this, call, failed, why))
        return true;
    // StartOpenerCall does not run failed when it returns false, so the message appears once.
    failed(why);
    return false;
}

bool THelpController::OpenHelp(const THelp& help) {
    std::string word;
    // Without an active editor the word of the last call is used again.
    if (host.WordAtCursor(word))
        CurrentWord = word;
    TToolMacroValues values = host.MacroValues();
    values.Word = CurrentWord;
    bool ok = false;
    std::string target = help.GetTargetFile();
    switch (help.GetType()) {
    case THelp::HtmlHelp:
        // Returns directly because CallHtmlHelpLink shows its own message; going on to the end
        // would show a second one.
        return CallHtmlHelpLink(ExpandToolMacros(target, values), 2, 0, CurrentWord);
    case THelp::WebHelp: {
        const std::string address = WebHelpAddress(target, values);
        // target is still the entry's unexpanded text here, so the message below shows what the
        // user typed.
        if (address.empty())
            break;
        target = address;
        // The opener runs on: should it fail, that is said when it ends.
        const auto failed = [address](const std::string&) { FailToOpen(address); };
        std::string why;
        ok = StartUrlOpener(this, address, failed, why);
        break;
    }
    default: // Windows Help does not exist here; an unknown type opens nothing
        break;
    }
    if (!ok)
        FailToOpen(target);
    return ok;
}

std::string THelpController::IdeHelpFile() const {
    return JoinPath(host.InstallDir(), "help/Quarvel.html");
}

bool THelpController::ShowIdeHelp() {
    return CallHtmlHelpLink(IdeHelpFile(), 0, 0);
}

bool THelpController::ApplicationHelp(int context) {
    // Command 15 takes the context number itself as its data, where command 2 takes a pointer to a
    // keyword.
    return CallHtmlHelpLink(IdeHelpFile(), 15, static_cast<uintptr_t>(context));
}

bool THelpController::OpenOnline() {
    return OpenSite(OnlineAddress, MB_ICONWARNING);
}

bool THelpController::OpenCommunity() {
    return OpenSite(CommunityAddress, MB_ICONERROR);
}

bool THelpController::OpenSite(const std::string& address, int icon) {
    // The opener may run the browser until it is closed: should it fail, that is said when it ends.
    const auto failed = [address, icon](const std::string& why) { FailToOpenSite(address, why, icon); };
    std::string why;
    if (StartUrlOpener(this, address, failed, why))
        return true;
    // The handler given to the opener runs only for a failure after the start, so this one is
    // reported here.
    failed(why);
    return false;
}
