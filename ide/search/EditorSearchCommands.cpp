/*
 * Binds the search commands to the active editor and runs them. An accepted dialog writes its
 * texts and options to the shared search that all editors use, and then the editor's own search
 * starts from them. That search is made on first need and kept in the editor's slot, with
 * callbacks that lead back here for messages and for the prompts of a replace run. The
 * confirmation dialog sits in the same slot, so one run reuses it from prompt to prompt until the
 * search ends its prompts.
 */
#include "EditorSearchCommands.h"

#include <memory>

#include "CommandRegistry.h"
#include "ConfirmReplaceDialog.h"
#include "EditorForm.h"
#include "EditorSearch.h"
#include "Language.h"
#include "PromptService.h"
#include "RegexLibrary.h"
#include "SearchTextForm.h"

namespace {

// An editor's search and the confirmation dialog of its run of prompts, kept in the editor's slot for search.
class TEditorSearchState : public TEditorAttachment {
public:
    explicit TEditorSearchState(TEditorForm& editor) : Search(*editor.SynEditor, &editor) {}
    void TextChanged() override { Search.TextChanged(); }

    // Declared before the dialog, so it is destroyed after it.
    TEditorSearch Search;
    // Lives through one run of prompts.
    std::unique_ptr<TConfirmReplaceDialog> ConfirmDialog;
};

// Needs a slot already filled by SearchOf: the pointer is not tested, and the cast is right only
// while nothing but a TEditorSearchState is put there.
TEditorSearchState& StateOf(TEditorForm& editor) {
    return static_cast<TEditorSearchState&>(*editor.SearchState());
}

} // namespace

// The editors are held by reference and must outlive this object.
TEditorSearchCommands::TEditorSearchCommands(TEditorLink& editors, std::function<std::string()> installFolder)
    : editors(editors), installFolder(std::move(installFolder)) {}

// The bound functions keep this object's address, so it must live as long as the registry can call
// them.
void TEditorSearchCommands::RegisterCommands(TCommandRegistry& commands) {
    // Each acts on the active editor, enabled by what it answers.
    const auto route = [this, &commands](const char* name, bool (*can)(const TEditorForm&),
                                         void (*run)(TEditorSearchCommands&, TEditorForm&)) {
        // The functions given to Bind copy run and can, which are plain function pointers, because
        // route itself is gone once registration returns.
        commands.Bind(
            name,
            [this, run] {
                // The editor is looked up when the command runs, not when it is bound; without one
                // the command does nothing.
                if (TEditorForm* editor = editors.ActiveEditor())
                    run(*this, *editor);
            },
            [this, can] {
                const TEditorForm* editor = editors.ActiveEditor();
                // A null can means that an active editor is enough, as for act_FindMenu.
                return editor && (!can || can(*editor));
            });
    };
    // The text is shared, so a search made in one editor enables Find Next and Find Previous in
    // the others too.
    const auto hasSearchText = [](const TEditorForm&) { return !SharedSearch().SearchText.empty(); };
    route("act_FindMenu", nullptr,
          [](TEditorSearchCommands& self, TEditorForm& e) { self.ShowSearchDialog(e, false); });
    route("act_FindNextMenu", hasSearchText,
          [](TEditorSearchCommands& self, TEditorForm& e) { self.FindNext(e, false); });
    route("act_FindPreviousMenu", hasSearchText,
          [](TEditorSearchCommands& self, TEditorForm& e) { self.FindNext(e, true); });
    route(
        "act_ReplaceMenu", [](const TEditorForm& e) { return e.IsEditable(); },
        [](TEditorSearchCommands& self, TEditorForm& e) { self.ShowSearchDialog(e, true); });

    // Find in Files, placed by its own command, comes second in the menu and third on the bar.
    commands.Place("menu_Search", 1, {"act_FindMenu"});
    commands.Place("menu_Search", 1, {"act_FindNextMenu", "act_FindPreviousMenu", "act_ReplaceMenu"}, 2);
    commands.Place("SearchToolBar", 1, {"act_FindMenu", "act_ReplaceMenu"});
    // 3 here and 2 in the menu, because act_FindInFiles is placed with 2 on the bar and 1 in the
    // menu.
    commands.Place("SearchToolBar", 1, {"act_FindNextMenu", "act_FindPreviousMenu"}, 3);
}

// Returns the search in the slot, or builds one, sets its callbacks and only then hands it to the
// editor. The callbacks hold references to the editor and to this object, so both must be alive
// whenever a search runs.
TEditorSearch& TEditorSearchCommands::SearchOf(TEditorForm& editor) {
    if (editor.SearchState())
        return StateOf(editor).Search;
    auto state = std::make_unique<TEditorSearchState>(editor);
    // The reference stays good after the state is moved into the slot: the move passes on the
    // pointer, and the object stays where it is.
    TEditorSearch& search = state->Search;
    search.ShowNotFound = [](const std::string& text) {
        PromptService().MessageBox(
            ReplacePlaceholder(LanguageText("msg_info", 76035, "Search string \"%s\" not found."), text),
            ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
    };
    search.ShowSearchStopped = [](const std::string& message) {
        PromptService().MessageBox(message, ApplicationTitle(), MB_OK | MB_ICONWARNING);
    };
    // Turns the dialog's number into the search's answer: 6 replaces, 7 skips, 10 replaces all the
    // rest, and any other number, such as 2, cancels the run.
    search.AskReplace = [this, &editor](const std::string& found, const std::string&, int line, int column) {
        switch (AskReplace(editor, found, line, column)) {
        case 6:
            return raReplace;
        case 7:
            return raSkip;
        case 10:
            return raReplaceAll;
        default:
            return raCancel;
        }
    };
    // Drops the dialog at the end of a run, so the next run's first prompt makes a new one.
    search.EndPrompts = [&editor] { StateOf(editor).ConfirmDialog.reset(); };
    editor.SetSearchState(std::move(state));
    return search;
}

void TEditorSearchCommands::FindNext(TEditorForm& editor, bool backward) {
    SearchOf(editor).FindNext(backward);
}

// Works on a copy of the shared values and writes it back only after acceptance, so a cancelled
// dialog changes nothing. Find and Replace share this path; replace picks the dialog and decides
// whether the replace texts are stored.
void TEditorSearchCommands::ShowSearchDialog(TEditorForm& editor, bool replace) {
    TSharedSearch& shared = SharedSearch();
    TSearchDialogValues values;
    values.Options = shared.Options;
    values.SearchText = shared.SearchText;
    values.SearchTextHistory = shared.SearchTextHistory;
    values.ReplaceText = shared.ReplaceText;
    values.ReplaceTextHistory = shared.ReplaceTextHistory;
    bool accepted = false;
    if (SearchDialog) {
        std::string typed;
        accepted = SearchDialog(replace, values, typed);
        if (accepted) {
            // An empty message means the values passed. Otherwise the message is shown and the
            // call ends as if cancelled, before anything shared is written.
            const std::string message = CheckSearchValues(values, replace, typed, installFolder());
            if (!message.empty()) {
                PromptService().MessageBox(message, ApplicationTitle(), MB_OK | MB_ICONERROR);
                accepted = false;
            }
        }
    } else {
        // One pointer type serves both, since the Replace dialog derives from the Search dialog.
        std::unique_ptr<TSearchTextForm> dialog = replace ? std::make_unique<TReplaceTextForm>(&editor, installFolder())
                                                          : std::make_unique<TSearchTextForm>(&editor, installFolder());
        dialog->SetValues(values);
        accepted = dialog->exec() == QDialog::Accepted;
        if (accepted)
            values = dialog->Values();
    }
    if (!accepted)
        return;
    // Stored before the search starts, because SearchAfterDialog is given only the replace flag
    // and none of the values.
    shared.Options = values.Options;
    shared.SearchText = values.SearchText;
    shared.SearchTextHistory = values.SearchTextHistory;
    // A plain Find leaves the last replace text and its history as they were.
    if (replace) {
        shared.ReplaceText = values.ReplaceText;
        shared.ReplaceTextHistory = values.ReplaceTextHistory;
    }
    // The compiled pattern is noted together with the case setting and the compile count of this
    // moment. A plain or empty text leaves the three earlier values in place.
    if (values.Options.RegularExpressions && !values.SearchText.empty()) {
        shared.AcceptedPattern = values.Pattern;
        shared.AcceptedCaseSensitive = values.Options.CaseSensitive;
        shared.AcceptedCompile = RegexCompileCount();
    }
    SearchOf(editor).SearchAfterDialog(replace);
    // The keys go to the text searched, over what was found, even when the search started from another window.
    editor.SynEditor->setFocus();
}

int TEditorSearchCommands::AskReplace(TEditorForm& editor, const std::string& found, int line, int column) {
    // Each prompt names its own occurrence.
    const std::string prompt =
        ReplacePlaceholder(LanguageText("form_confirm_replace", 33002, "Replace this occurence of \"%s\"?"), found);
    if (ConfirmReplaceDialog)
        return ConfirmReplaceDialog(prompt);
    // A reference to the slot's pointer, so that the dialog made at the first prompt is still
    // there for the second.
    auto& dialog = StateOf(editor).ConfirmDialog;
    if (!dialog)
        dialog = std::make_unique<TConfirmReplaceDialog>(&editor);
    TSynEdit& control = *editor.SynEditor;
    // The column goes first, as the x of the cell. The result is relative to the viewport and is
    // mapped to the screen next, to match editorRect.
    const QPoint cell = control.RowColumnToPixels({column, line});
    const QPoint at = control.viewport()->mapToGlobal(cell);
    const QRect editorRect(editor.mapToGlobal(QPoint(0, 0)), editor.size());
    // Passes the top and the bottom of the found line: with the line at y 400 and a line height of
    // 16, the dialog gets 400 and 416.
    dialog->PrepareShow(editorRect, at.x(), at.y(), at.y() + control.LineHeight(), prompt);
    return dialog->exec();
}
