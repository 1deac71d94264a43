#pragma once
// Where an editor hands its file to the source parser. Code intelligence implements the queue; until it does,
// requests go nowhere.
#include <string>

class TEditorForm;
struct TWindowMessage;

struct TRoundItem {
    TEditorForm* Editor = nullptr;
    std::string FileName;
    int Kind = 1;
};

class TParseQueue {
public:
    virtual ~TParseQueue() = default;
    // onlyWhenIdle false: the request is served even while the user types.
    virtual void QueueParse(const TRoundItem& item, bool onlyWhenIdle) = 0;
    // The editor is going away: requests that name it are dropped.
    virtual void ForgetEditor(TEditorForm* editor) = 0;
    // A new editor window: code intelligence gives it its symbol panel.
    virtual void EditorCreated(TEditorForm* /*editor*/) {}
    // The editor took a file name: whether it is a C/C++ source may have changed.
    virtual void EditorSourceKindChanged(TEditorForm* /*editor*/) {}
    // A file's highlighter was found and loaded (the first use loads the parser too).
    virtual void HighlighterFound() {}
    // A message the editor received for its symbol tree or scope bar (1234 to 1236).
    virtual void EditorMessage(TEditorForm* /*editor*/, TWindowMessage& /*message*/) {}
    // The hint timer fired for the editor: its hover hint for the word under the resting mouse.
    virtual void ShowHoverHint(TEditorForm* /*editor*/) {}
    // The editor's scope bar is to show or hide.
    virtual void ScopeBarVisibilityChanged(TEditorForm* /*editor*/, bool /*visible*/) {}
    // The mouse moved over the text (x, y: client pixels): true when the hover hint's wait is to start again,
    // which closes the hint shown.
    virtual bool HoverMoved(TEditorForm* /*editor*/, int /*x*/, int /*y*/) { return false; }
    // The word of the hover hint shown, or empty.
    virtual std::string HoverWord(TEditorForm* /*editor*/) { return {}; }
    // Whether the text is to be parsed again at a later tick (it was reloaded), or not (the parse the load asked
    // for reads it).
    virtual void SetReparseNeeded(TEditorForm* /*editor*/, bool /*needed*/) {}
};
