#pragma once
// The parameter hint of one editor: the stack of open calls whose hint was shown, the box above the caret with
// the parameter lists of the innermost call and its current argument bold, kept up to date as the caret moves,
// painted after the edit control's own painting.
#include <deque>
#include <vector>

#include <QFont>
#include <QRect>

#include "HintText.h"
#include "SynEdit.h"

class TCodeIntelHost;
class TEditorView;
struct TEditorIntel;
class TSymbolPanelOwner;

// One open call with a hint: the column just after its "(" and its line.
struct TCodeParametersInfo {
    int X = 0;
    int Y = 0;
};

class TParameterHints : public TSynEditPlugin {
public:
    TParameterHints(TEditorView& editor, TEditorIntel& state, bool& visible, TSymbolPanelOwner& owner,
                    TCodeIntelHost& host);

    // The parser's answer for the call whose "(" stands before (x, y), painted with argument k bold; the
    // parser's result (0 without an answer or when nothing was asked).
    int ShowParameterHint(int x, int y, int k);
    // With ParameterHintVisible: paints the answer's lists; without: erases the hint and pops the innermost call.
    void UpdateParameterHint(const char* answer, int k);
    // The key release: "(" typed behind a name opens a hint.
    void KeyUp(int key);
    // Every status change of the edit control: the hint follows the caret.
    void StatusChange(TSynStatusChanges changes);
    // Escape, a click in the text: the hint goes with its innermost call.
    void Hide();
    // The member list opens: the hint goes, its call stays on the stack.
    void HideForMemberList();
    // A member was accepted: a function's "(" before the caret opens its hint, else the innermost call's hint
    // follows the caret.
    void MemberAccepted();

    void AfterPaint(QPainter& canvas, const QRect& clip, int first, int last) override;

    std::deque<TCodeParametersInfo> ParameterHints;
    QRect ParameterHintRect;
    std::vector<TParameterLine> Lines; // as painted

private:
    // A refresh of the call at (x, y); a refresh without an answer removes that call once and gives the
    // enclosing call its hint back.
    void Refresh(int x, int y, int k);
    QFont HintFont(bool bold) const;

    TEditorView& editor;
    TEditorIntel& state;
    bool& visible;
    TSymbolPanelOwner& owner;
    TCodeIntelHost& host;
};
