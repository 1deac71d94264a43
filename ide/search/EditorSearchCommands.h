#pragma once
// Find, Replace, Find Next and Find Previous in the active editor: the Search or Replace dialog over the texts
// and options all editors share, then the editor's own search (where it goes on from, the text rxmatch holds and
// the prompts of a run), which lives in the slot the editor offers search.
#include <functional>
#include <string>

class TCommandRegistry;
class TEditorForm;
class TEditorLink;
class TEditorSearch;
struct TSearchDialogValues;

class TEditorSearchCommands {
public:
    // installFolder: where rxmatch lies, asked at each dialog.
    TEditorSearchCommands(TEditorLink& editors, std::function<std::string()> installFolder);

    void RegisterCommands(TCommandRegistry& commands);
    // The dialog (Replace's when replace), then the first search of what it accepted.
    void ShowSearchDialog(TEditorForm& editor, bool replace);
    void FindNext(TEditorForm& editor, bool backward);
    // The editor's search, made at its first use.
    TEditorSearch& SearchOf(TEditorForm& editor);

    // Stand-ins for the Search/Replace dialog (false: cancelled; the values in and out as the dialog takes and
    // gives them, the typed replace text in typedReplace) and the confirmation prompt (6, 7, 10 or 2). Unset: the
    // real dialogs.
    std::function<bool(bool replace, TSearchDialogValues& values, std::string& typedReplace)> SearchDialog;
    std::function<int(const std::string& prompt)> ConfirmReplaceDialog;

private:
    // The prompt of one occurrence: 6 replace, 7 skip, 10 replace all, other cancel.
    int AskReplace(TEditorForm& editor, const std::string& found, int line, int column);

    TEditorLink& editors;
    std::function<std::string()> installFolder;
};
