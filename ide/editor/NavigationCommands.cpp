/*
 * Carries out the cursor and bookmark commands on whichever editor is active when they run, and
 * ties them to actions, menus and tool bars. RegisterCommands does the tying: it gives each
 * command name a function to run and one that updates the action, then builds the pop-up menus and
 * places the commands. Bookmarks live in the editor's control, so the menu entries are brought up
 * to date from there as a menu opens. The methods look up the active editor afresh on each call
 * and do nothing without one, except for the moves through the cursor history, which the editors'
 * subsystem keeps.
 */
#include "NavigationCommands.h"

#include <algorithm>

#include <QCursor>
#include <QMenu>

#include "Action.h"
#include "AsciiText.h"
#include "BuilderFile.h"
#include "CommandRegistry.h"
#include "CurrentBuilder.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "GotoLineForm.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "Path.h"
#include "Project.h"
#include "PromptService.h"

namespace {

// The file-name part without its extension (which begins at the last ".").
std::string BaseName(const std::string& path) {
    const std::string name = ExtractFileName(path);
    // Only the last dot counts: "a.tar.gz" gives "a.tar", "Makefile" stays whole, and ".h" gives
    // an empty name.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::vector<std::string> FilesOf(const std::string& folder) {
    std::vector<std::string> files;
    ListFiles(files, folder, false);
    // Listed by name, so that the choice does not depend on the file system's order.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TNavigationCommands::TNavigationCommands(TFileCommands& editors)
    : editors(editors), context(std::make_unique<QObject>()) {}

// Defaulted here and not in the header, where QObject is only declared: the unique_ptr needs the
// complete type to delete it.
TNavigationCommands::~TNavigationCommands() = default;

// Back or Forward is asked for an entry only after the matching check has passed. An entry with a
// file name is reached by that name; one without can be reached only through its editor pointer,
// and is dropped when that is null.
void TNavigationCommands::GotoHistoryEntry(bool back) {
    TRecentCursorPositions& history = editors.CursorHistory;
    if (back ? !history.CanGoBack() : !history.CanGoForward())
        return;
    const TCursorPosition entry = back ? history.Back() : history.Forward();
    if (entry.FileName.empty()) {
        if (!entry.Editor)
            return;
        editors.BringEditorToFront(entry.Editor);
        editors.MoveCaretTo(entry.Line, entry.Column);
        return;
    }
    editors.TrackCursor = false;
    editors.OpenFileAtLine(entry.FileName, entry.Line, entry.Column);
}

void TNavigationCommands::GotoLine() {
    TEditorForm* editor = editors.ActiveEditor();
    if (!editor)
        return;
    // A control that reports 0 lines still gives the dialog a count of 1, so the range it offers
    // is not empty.
    const int count = std::max(1, editor->SynEditor->LineCount());
    // Stays empty when the dialog is cancelled, and the caret is then left where it is.
    std::optional<int> line;
    if (GotoLineDialog) {
        line = GotoLineDialog(count, editor->GetCaretLine());
    } else {
        TGotoLineForm dialog(editors.DialogOwner(), count, editor->GetCaretLine());
        if (dialog.exec() == QDialog::Accepted)
            line = dialog.LineNumber();
    }
    if (line)
        editors.MoveCaretTo(*line, 0);
}

void TNavigationCommands::ToggleBookmark() {
    TEditorForm* editor = editors.ActiveEditor();
    if (!editor)
        return;
    editor->SynEditor->SetBookMark(editor->TakeNextBookmark(), 0, editor->GetCaretLine());
}

// The command stays enabled without an editor (see always in RegisterCommands), so the check here
// is what makes it do nothing then.
void TNavigationCommands::SetMarker(int n) {
    if (TEditorForm* editor = editors.ActiveEditor())
        editor->SynEditor->SetBookMark(n, 0, editor->GetCaretLine());
}

void TNavigationCommands::GotoMarker(int n) {
    if (TEditorForm* editor = editors.ActiveEditor()) {
        // The jump comes first: the second call brings into view the place the caret has by then.
        editor->SynEditor->GotoBookMark(n);
        editor->SynEditor->EnsureCursorPosVisible();
    }
}

void TNavigationCommands::ClearAllBookmarks() {
    TEditorForm* editor = editors.ActiveEditor();
    if (!editor)
        return;
    for (int n = 0; n <= 9; ++n)
        editor->SynEditor->ClearBookMark(n);
    // ToggleBookmark takes its number from the editor's count, so the count goes back together
    // with the bookmarks.
    editor->ResetNextBookmark();
}

void TNavigationCommands::ToggleColumnSelection(bool on) {
    TEditorForm* editor = editors.ActiveEditor();
    if (!editor)
        return;
    TSynEdit& control = *editor->SynEditor;
    control.SetSelectionMode(on ? TSynSelectionMode::smColumn : TSynSelectionMode::smNormal);
    // Only the eoScrollPastEol bit changes with the mode; the other options are handed back as
    // they were.
    control.SetOptions(on ? control.Options() | eoScrollPastEol : control.Options() & ~eoScrollPastEol);
}

bool TNavigationCommands::TryRelative(const std::string& candidate, const std::string& current,
                                      const std::string& base) {
    // With /p/unit.cpp as current and "unit" as base, /p/unit.h can pass, /p/main.h fails on its
    // name, and /p/unit.cpp itself is turned away by PathsDiffer.
    if (!SameText(BaseName(candidate), base) || !editors.IsCppFile(candidate) || !PathsDiffer(candidate, current))
        return false;
    // A candidate that fails to open does not count as found, so the caller goes on looking.
    if (!editors.OpenFile(candidate))
        return false;
    editors.ShowOpenedFile(candidate);
    return true;
}

bool TNavigationCommands::OpenRelativeFile() {
    TEditorForm* editor = editors.ActiveEditor();
    if (!editor)
        return false;
    // Name, base and project membership are read before the first file opens, since opening files
    // can change which editor is active; editor is not used after that.
    const std::string current = editor->FileName;
    const std::string base = BaseName(current);
    const bool inProject = editor->IsInProject();
    bool found = false;
    // Every match of the folder and of the project opens, not only the first.
    for (const std::string& file : FilesOf(ExtractFileDir(current)))
        found = TryRelative(file, current, base) || found;
    if (CurrentProject && inProject) {
        std::vector<std::string> files;
        CurrentProject->GetFileList("", files);
        // TryRelative stands left of the ||, here and in the folder's loop, so it runs for every
        // file. The other way round, the first match would skip the rest.
        for (const std::string& file : files)
            found = TryRelative(file, current, base) || found;
    }
    // Else the include folders of the configuration in force, from the last one; the first match ends it.
    if (!found) {
        TBuilderFile* builder = GetCurrentBuilder(CurrentProject, editors.GlobalBuilder());
        if (builder) {
            const TBuilderPaths& paths = builder->GetIncPaths();
            // With three paths the order is 2, 1, 0. A match in folder 1 ends the inner loop by
            // the break and this one by !found, so folder 0 is not even listed.
            for (int i = paths.GetPathCount() - 1; i >= 0 && !found; --i)
                for (const std::string& file : FilesOf(GetIncludePath(paths, i, editors.InstallDir())))
                    if (TryRelative(file, current, base)) {
                        found = true;
                        break;
                    }
        }
    }
    if (!found)
        PromptService().MessageBox(LanguageText("msg_info", 76027, "No relative file opened."), ApplicationTitle(),
                                   MB_OK | MB_ICONINFORMATION);
    return found;
}

// Runs as a menu opens, so the marks need no update when a bookmark is set or cleared. Without an
// editor the entries keep their last state.
void TNavigationCommands::CheckBookmarkItems() {
    TEditorForm* editor = editors.ActiveEditor();
    if (!editor)
        return;
    for (int n = 0; n <= 9; ++n)
        if (TAction* a = editors.Action(("act_SetMarker" + std::to_string(n)).c_str())) {
            // An action shows a mark only while it is checkable.
            a->setCheckable(true);
            a->setChecked(editor->SynEditor->IsBookmark(n));
        }
}

void TNavigationCommands::FillGotoBookmarkItems() {
    TEditorForm* editor = editors.ActiveEditor();
    if (!editor)
        return;
    for (int n = 0; n <= 9; ++n) {
        TAction* a = editors.Action(("act_GotoMarker" + std::to_string(n)).c_str());
        if (!a)
            continue;
        int x = 0, y = 0;
        std::string caption;
        if (editor->SynEditor->GetBookMark(n, x, y))
            caption = ReplacePlaceholder(LanguageText("msg_info", 76044, "Line%d"), std::to_string(y)) + ": " +
                      std::string(editor->SynEditor->LineText(y)) + "...";
        else
            caption = ReplacePlaceholder(LanguageText("cmd_search", 13012, "Goto Bookmark %d"), std::to_string(n));
        // A "&" of the line's text is shown, not taken as a hot key.
        std::string shown;
        // Qt shows "&&" as one "&", so "a && b" is passed on as "a &&&& b". This runs on the
        // finished caption, which covers the translated wording too.
        for (char c : caption) {
            shown += c;
            if (c == '&')
                shown += '&';
        }
        a->setText(QString::fromStdString(shown));
    }
}

void TNavigationCommands::RegisterCommands(TCommandRegistry& commands) {
    // Fits functions without a parameter to BindAction, whose callback receives the action. The
    // functions bound below hold this, so the object must live as long as the commands can run.
    auto bind = [&commands](const std::string& name, std::function<void(TAction&)> update, std::function<void()> run) {
        commands.BindAction(
            name, [run = std::move(run)](TAction&) { run(); }, std::move(update));
    };
    auto always = [](TAction& a) { a.setEnabled(true); };
    auto editorActive = [this](TAction& a) { a.setEnabled(editors.ActiveEditor() != nullptr); };
    bind(
        "act_PreviousCurPos", [this](TAction& a) { a.setEnabled(editors.CursorHistory.CanGoBack()); },
        [this] { GotoHistoryEntry(true); });
    bind(
        "act_NextCurPos", [this](TAction& a) { a.setEnabled(editors.CursorHistory.CanGoForward()); },
        [this] { GotoHistoryEntry(false); });
    bind("act_GotoLineMenu", editorActive, [this] { GotoLine(); });
    bind("act_ToggleBookmark", editorActive, [this] { ToggleBookmark(); });
    bind("act_ClearAllBookmarks", editorActive, [this] { ClearAllBookmarks(); });
    for (int n = 0; n <= 9; ++n) {
        // n is captured by value: each command keeps its own digit after the loop has moved on.
        bind("act_SetMarker" + std::to_string(n), always, [this, n] { SetMarker(n); });
        bind("act_GotoMarker" + std::to_string(n), always, [this, n] { GotoMarker(n); });
    }
    bind(
        "act_OpenRelativeFile", [this](TAction& a) { a.setEnabled(editors.ActiveEditorIsCppSource()); },
        [this] { OpenRelativeFile(); });
    commands
        .BindAction(
            "act_ColumnSelection",
            // Turns over what the active editor's control shows (the check mark's source), not the mark.
            [this](TAction&) {
                // Any mode but smNormal counts as on, here and for the check mark, so running the
                // command from any such mode leads back to smNormal.
                if (TEditorForm* editor = editors.ActiveEditor())
                    ToggleColumnSelection(editor->SynEditor->SelectionMode() == TSynSelectionMode::smNormal);
            },
            [this](TAction& a) {
                TEditorForm* editor = editors.ActiveEditor();
                a.setEnabled(editor != nullptr);
                a.setChecked(editor && editor->SynEditor->SelectionMode() != TSynSelectionMode::smNormal);
            })
        .setCheckable(true);

    // The bookmark menus: the Search menu's submenus and the tool buttons' drop-down menus.
    QWidget* owner = editors.DialogOwner();
    auto* toggleMenu = new QMenu(owner);
    toggleMenu->setObjectName("BookMarkPopupMenu");
    GBookMarkPopupMenu = new QMenu(owner);
    GBookMarkPopupMenu->setObjectName("GBookMarkPopupMenu");
    for (int n = 0; n <= 9; ++n) {
        // The menus show the commands' own actions, so a caption or check mark set on an action
        // appears wherever that action is shown.
        toggleMenu->addAction(&commands.Command("act_SetMarker" + std::to_string(n)));
        GBookMarkPopupMenu->addAction(&commands.Command("act_GotoMarker" + std::to_string(n)));
    }
    // The menus belong to owner and may outlive this object, which the lambdas use. With context
    // as the receiver, Qt drops the connections when it is destroyed.
    QObject::connect(toggleMenu, &QMenu::aboutToShow, context.get(), [this] { CheckBookmarkItems(); });
    QObject::connect(GBookMarkPopupMenu, &QMenu::aboutToShow, context.get(), [this] { FillGotoBookmarkItems(); });
    if (owner) {
        // Looked up once, by object name: a submenu that does not exist yet at this point gets no
        // refresh on opening.
        if (auto* menu = owner->findChild<QMenu*>("menu_SetBookmark"))
            QObject::connect(menu, &QMenu::aboutToShow, context.get(), [this] { CheckBookmarkItems(); });
        if (auto* menu = owner->findChild<QMenu*>("menu_GotoBookmark"))
            QObject::connect(menu, &QMenu::aboutToShow, context.get(), [this] { FillGotoBookmarkItems(); });
    }
    commands.DropDown("act_ToggleBookmark", *toggleMenu);
    // popup emits aboutToShow before the menu appears, so the captions are filled on this way in
    // as well.
    bind("act_GotoBookmark", editorActive, [this] { GBookMarkPopupMenu->popup(QCursor::pos()); });

    commands.Place("menu_File", 1, {"act_OpenRelativeFile"}, 2); // after New and Open
    commands.Place("menu_Edit", 3, {"act_ColumnSelection"}, 1);  // after Select All
    commands.Place("menu_Search", 2, {"act_GotoLineMenu"});
    commands.Place("menu_Search", 3, {"menu_SetBookmark", "menu_GotoBookmark", "act_ClearAllBookmarks"});
    commands.Place("menu_Search", 4, {"act_PreviousCurPos", "act_NextCurPos"});
    for (int n = 0; n <= 9; ++n) {
        commands.Place("menu_SetBookmark", 1, {"act_SetMarker" + std::to_string(n)});
        commands.Place("menu_GotoBookmark", 1, {"act_GotoMarker" + std::to_string(n)});
    }
    commands.Place("SearchToolBar", 2, {"act_ToggleBookmark", "act_GotoBookmark"});
    commands.Place("SearchToolBar", 3, {"act_PreviousCurPos", "act_NextCurPos"});
}
