#pragma once
// Word and member completion in one editor: the key handling that opens, narrows, drives and closes the
// popup list in modes 2 (members) and 3 (words), and the accepts that write the chosen entry into the text.
#include <vector>

#include <QString>

#include "CompletionModel.h"

class QKeyEvent;
class TCodeIntelHost;
class TEditorForm;
class TScopeBar;
class TSymbolPanelOwner;

class TCompletion {
public:
    TCompletion(TEditorForm& editor, TScopeBar& bar, TSymbolPanelOwner& owner, TCodeIntelHost& host);

    // The edit control's key press before the control handles it; true when the key was used up.
    bool SynEditorKeyDown(QKeyEvent& key);
    // The key release after the control handled it.
    void SynEditorKeyUp(QKeyEvent& key);
    // The text changed: an open member list narrows to the word at the caret.
    void SynEditorChange();

    void FillMemberList(const QString& filter);
    void AcceptMemberCompletion(QChar k);
    void AcceptWordCompletion();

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

    TEditorForm& editor;
    TScopeBar& bar;
    TSymbolPanelOwner& owner;
    TCodeIntelHost& host;
};
