#pragma once
// Word and member completion in one editor: the key handling that opens, narrows, drives and closes the
// popup list in modes 2 (members), 3 (words) and 4 (code templates), the accepts that write the chosen entry
// into the text, and the mouse on the list and its panel (clicks, dragging the member list's edges).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "CompletionModel.h"
#include "PopupPlacement.h"
#include "SynEditTypes.h"

class QKeyEvent;
class QMouseEvent;
class QObject;
class TParameterHints;
class TCodeIntelHost;
class TEditorView;
struct TEditorIntel;
class TScopeBar;
class TSymbolPanelOwner;

class TCompletion {
public:
    TCompletion(TEditorView& editor, TEditorIntel& state, TScopeBar& bar, TSymbolPanelOwner& owner,
                TCodeIntelHost& host);
    ~TCompletion();

    // The edit control's key press before the control handles it; true when the key was used up.
    bool SynEditorKeyDown(QKeyEvent& key);
    // The key release after the control handled it; typed: it ends a press the text took as typing, the only kind
    // of release that opens a list.
    void SynEditorKeyUp(QKeyEvent& key, bool typed);
    // The text changed: an open member list narrows to the word at the caret.
    void SynEditorChange();

    void FillMemberList(const QString& filter);
    void AcceptMemberCompletion(QChar k);
    void AcceptWordCompletion();

    // The template list: the names in the map's order beside the caret (refused while the scope list or the
    // template list is open).
    void ShowCodeTemplateList(const std::map<std::string, std::string>& templates);
    // Inserts the selected template; the accepting key closes the list.
    void AcceptCodeTemplate();
    // Every status change of the edit control closes the lists it ends.
    void StatusChange(TSynStatusChanges changes);
    // The editor stopped being the active window: the popup closes.
    void FormDeactivate();
    // The list's clicks: a member shows in the scope bar, a double click accepts.
    void ScopeListClick();
    void ScopeListDblClick();
    // Dragging the member list's right or bottom edge (panel pixels).
    void ScopeListPanelMouseDown(const QPoint& at);
    void ScopeListPanelMouseMove(const QPoint& at);
    void ScopeListPanelMouseUp();
    // The editor lets go of its panel: no more mouse or window events reach this.
    void Detach();

    // The parameter hint, which the member list hides while it is open and an accepted function opens.
    TParameterHints* Hints = nullptr;
    // 0 none, 1 the right edge, 2 the bottom edge of the member list being dragged.
    int PopupResizeEdge = 0;
    std::vector<TCodeCompletionResult> CompletionResults;
    QString CompletionWord;
    int MemberListStartX = 0;

private:
    void MemberCompletion();
    // True when word completion handled the key to its end (the key-up handler stops there).
    bool WordCompletion(int key, bool backspace);
    void CloseList();
    void SelectFirst();
    QStringList Lines() const;
    // The caret in pixels, for placing a list.
    TCaretPlace CaretPlace() const;
    // What the popup panel takes to show the list's rows (up to ten) and their text as drawn: the rows, the list's
    // frame and scroll bar, the panel's margins.
    QSize ShortListNeeds() const;

    TEditorView& editor;
    TEditorIntel& state;
    TScopeBar& bar;
    TSymbolPanelOwner& owner;
    TCodeIntelHost& host;
    // Carries the list's signals and watches the panel and the editor window; goes with this.
    std::unique_ptr<QObject> mouse;
};
