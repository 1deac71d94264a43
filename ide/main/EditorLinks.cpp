/*
 * Forwards editor requests to the file commands held in fileCommands, a pointer this class neither
 * creates nor deletes. Until Attach supplies one, queries answer false or nullopt and actions on
 * editors do nothing, so callers need no check of their own. Requests about a single editor look
 * up the active one afresh on each call, and none is cached here.
 */
#include "EditorLinks.h"

#include "EditorForm.h"
#include "FileCommands.h"
#include "Helperfunctions.h"
#include "SingleWindows.h"

bool TEditorLinks::CloseAllEditors() {
    return fileCommands && fileCommands->CloseAll();
}

bool TEditorLinks::HasActiveEditor() {
    return fileCommands && fileCommands->ActiveEditor();
}

void TEditorLinks::CheckChangedFiles() {
    if (fileCommands)
        fileCommands->CheckChangedFiles();
}

std::optional<TEditorStatus> TEditorLinks::ActiveEditorStatus() {
    TEditorForm* editor = fileCommands ? fileCommands->ActiveEditor() : nullptr;
    if (!editor)
        return std::nullopt;
    // Code 2 gives Raised, 1 gives Lowered, and any other value, including the initial 0, gives
    // None.
    auto bevelOf = [](int code) {
        return code == 2 ? TBevelKind::Raised : code == 1 ? TBevelKind::Lowered : TBevelKind::None;
    };
    TEditorStatus status;
    QPoint caret = editor->GetCaretXY();
    status.Column = caret.x();
    status.Line = caret.y();
    status.Modified = editor->GetModified();
    // Both mode text calls report through this one variable, so the insert mode's bevel must be
    // converted before the selection call reuses it.
    int bevel = 0;
    status.InsertModeText = editor->GetInsertModeText(bevel);
    status.InsertModeBevel = bevelOf(bevel);
    status.SelectionModeText = editor->GetSelectionModeText(bevel);
    status.SelectionModeBevel = bevelOf(bevel);
    status.FileTimeText = editor->GetModifiedText();
    status.SizeText = editor->GetSizeText();
    return status;
}

bool TEditorLinks::ActiveEditorIsCppSource() {
    TEditorForm* editor = fileCommands ? fileCommands->ActiveEditor() : nullptr;
    return editor && editor->IsCppSource();
}

void TEditorLinks::FocusActiveEditor() {
    if (TEditorForm* editor = fileCommands ? fileCommands->ActiveEditor() : nullptr)
        editor->SynEditor->setFocus();
}

void TEditorLinks::FreeHighlighters() {
    if (fileCommands)
        fileCommands->FreeHighlighters();
}

void TEditorLinks::WriteOtherSettings() {
    if (fileCommands)
        fileCommands->SaveEditorOptions();
}

bool TEditorLinks::OpenFile(const std::string& path) {
    return fileCommands && fileCommands->OpenFile(path);
}

void TEditorLinks::ShowOpenedFile(const std::string& path) {
    // Runs before the fileCommands check, so the tree is told even when none is attached.
    if (FileTreeForm)
        FileTreeForm->ShowFile(path);
    if (!fileCommands)
        return;
    // The first match in last-to-first order wins; without a match no tab is shown.
    for (TEditorForm* editor : fileCommands->EditorsLastToFirst())
        if (!PathsDiffer(editor->GetTitle(), path)) {
            fileCommands->ShowFileTab(path, editor);
            return;
        }
}
