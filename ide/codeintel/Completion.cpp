#include "Completion.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>

#include "AssistPosition.h"
#include "CodeIntelHost.h"
#include "EditorForm.h"
#include "EditorOptions.h"
#include "PopupPlacement.h"
#include "ScopeBar.h"
#include "SourceParser.h"
#include "SymbolPanelOwner.h"

namespace {

bool IsIdentifierChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'~';
}

} // namespace

TCompletion::TCompletion(TEditorForm& editor, TScopeBar& bar, TSymbolPanelOwner& owner, TCodeIntelHost& host)
    : editor(editor), bar(bar), owner(owner), host(host) {}

QStringList TCompletion::Lines() const {
    return ModelLines(*editor.SynEditor);
}

void TCompletion::CloseList() {
    bar.ClosePopup();
}

void TCompletion::SelectFirst() {
    if (bar.ScopeList->count() > 0)
        bar.ScopeList->setCurrentRow(0);
}

bool TCompletion::SynEditorKeyDown(QKeyEvent& key) {
    const int mode = editor.PopupMode;
    if (key.key() == Qt::Key_Escape && mode >= 2) {
        CloseList();
        return true;
    }
    if (mode < 2)
        return false;
    switch (key.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The list moves its selection; the edit control never sees the key.
        QKeyEvent copy(QEvent::KeyPress, key.key(), Qt::NoModifier);
        QCoreApplication::sendEvent(bar.ScopeList, &copy);
        if (mode == 2)
            bar.ShowScopeListSelection();
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mode == 2)
            AcceptMemberCompletion(QChar());
        else if (mode == 3)
            AcceptWordCompletion();
        if (mode == 3 || mode == 4)
            CloseList(); // the accepting Enter's own character closes these lists
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (mode == 3 || mode == 4)
            CloseList();
        return false;
    default:
        break;
    }
    // Typed characters: a member list accepts on a blank (swallowed) or any other non-identifier character
    // (written after the member); a word list closes on a non-identifier character; a template list on any.
    const QString text = key.text();
    if (text.size() != 1 || !text[0].isPrint())
        return false;
    const QChar c = text[0];
    if (mode == 2 && !IsIdentifierChar(c)) {
        AcceptMemberCompletion(c == u' ' ? QChar() : c);
        return true;
    }
    if ((mode == 3 && !IsIdentifierChar(c)) || mode == 4)
        CloseList();
    return false;
}

void TCompletion::SynEditorKeyUp(QKeyEvent& key) {
    if (!editor.IsCppSource())
        return;
    const int k = key.key();
    const bool control = key.modifiers() & Qt::ControlModifier;
    // Releases may name the unshifted key: '_' is the minus key, ':' the semicolon key, '>' the period key.
    const bool wordKey = (k >= Qt::Key_A && k <= Qt::Key_Z) || k == Qt::Key_Underscore || k == Qt::Key_Minus ||
                         (k >= Qt::Key_0 && k <= Qt::Key_9) || k == Qt::Key_Backspace || k == Qt::Key_End;
    const bool openParen = (k == Qt::Key_9 || k == Qt::Key_ParenLeft) && editor.LastKeyChar == '(';
    if (wordKey && !control && !openParen && WordCompletion(k, k == Qt::Key_Backspace))
        return;
    if (editor.PopupMode == 2 && editor.SynEditor->CaretX() < MemberListStartX)
        CloseList();
    if (k == Qt::Key_Period || k == Qt::Key_Greater || k == Qt::Key_Colon || k == Qt::Key_Semicolon)
        MemberCompletion();
}

bool TCompletion::WordCompletion(int key, bool backspace) {
    const TEditorOptions& o = host.EditorOptions();
    TSourceParser& parser = owner.Parser();
    if (!o.ShowSmartInput || !parser.Bound() || editor.PopupMode == 1 || editor.PopupMode == 2 ||
        editor.ParseHandle == 0)
        return true;
    if (backspace && editor.PopupMode != 3)
        return true;
    if (editor.ChangedByCommand) {
        editor.ChangedByCommand = false;
        return true;
    }
    const int column = editor.SynEditor->CaretX();
    const int line = editor.SynEditor->CaretY();
    if (IsNoAssistPosition(*editor.SynEditor, column - 1, line))
        return true;
    const QStringList lines = Lines();
    const QString text = line <= lines.size() ? lines[line - 1] : QString();
    const int ws = editor.SynEditor->WordStartEx({column, line}).Char;
    const int we = editor.SynEditor->WordEndEx({column, line}).Char;
    CompletionWord = CompletionWordOf(text, ws, we);
    if (CompletionWord.isEmpty() || CompletionWord.size() < o.SmartInputWordCount) {
        if (editor.PopupMode == 3)
            CloseList();
        return true;
    }
    QStringList entries;
    std::vector<intptr_t> objects;
    int n = o.SmartInputNumber;
    if (n > 0) {
        const std::string stored = editor.ExpandInput(CompletionWord.toStdString());
        if (!stored.empty()) {
            entries << QString::fromStdString(stored) + "`0";
            objects.push_back(0);
            --n;
        }
    }
    std::vector<char> buffer(1024);
    const int count = parser.GetRecentTokens(editor.ParseHandle, CompletionWord.toUtf8().constData(), line,
                                             ByteColumnOf(text, column), n, buffer.data(), int(buffer.size()));
    buffer.back() = '\0';
    if (count + static_cast<int>(entries.size()) < 1) {
        if (editor.PopupMode == 3)
            CloseList();
        return true;
    }
    for (const TWordEntry& w : ReadWordRecords(buffer.data())) {
        entries << w.Text;
        objects.push_back(w.Entry);
    }
    if (IsOnlyTypedWord(entries, CompletionWord) || (backspace && ws == column) || entries.isEmpty()) {
        if (editor.PopupMode == 3)
            CloseList();
        return true;
    }
    editor.PopupMode = 3;
    QListWidget* list = bar.ScopeList;
    list->setUpdatesEnabled(false);
    list->clear();
    int widest = 0;
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < entries.size(); ++i) {
        auto* row = new QListWidgetItem(entries[i], list);
        row->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(objects[size_t(i)]));
        widest = std::max(widest, metrics.horizontalAdvance(SplitWordItem(entries[i]).Name));
    }
    list->setUpdatesEnabled(true);
    const QPoint caret = editor.SynEditor->RowColumnToPixels({column, line});
    const QPoint at = editor.SynEditor->viewport()->mapTo(bar.EditPanel, caret);
    const TCaretPlace place{at.x(),
                            at.y(),
                            caret.x(),
                            caret.y(),
                            editor.SynEditor->viewport()->width(),
                            editor.SynEditor->viewport()->height(),
                            editor.SynEditor->LineHeight()};
    bar.ScopeListPanel->setGeometry(PlaceShortList(place, static_cast<int>(entries.size()), 16, widest, 24));
    SelectFirst();
    bar.ScopeListPanel->show();
    bar.ScopeListPanel->raise();
    (void)key;
    return false;
}

void TCompletion::MemberCompletion() {
    const TEditorOptions& o = host.EditorOptions();
    TSourceParser& parser = owner.Parser();
    if (!o.ShowMemberList || !parser.Bound() || editor.ParseHandle == 0 || editor.PopupMode != 0)
        return;
    const int column = editor.SynEditor->CaretX();
    const int line = editor.SynEditor->CaretY();
    const QStringList lines = Lines();
    const QString text = line <= lines.size() ? lines[line - 1] : QString();
    const int hostEnd = MemberHostEnd(text, column);
    if (hostEnd < 0 || IsNoAssistPosition(*editor.SynEditor, hostEnd, line))
        return;
    const THostExpression hostExpression = GetHostExpression(lines, hostEnd, line);
    QString hostText = hostExpression.Text + u';';
    if (hostText[0] == u'(' || hostText[0] == u'[')
        hostText[0] = u' ';
    const QString hostLine = hostExpression.Line <= lines.size() ? lines[hostExpression.Line - 1] : QString();
    std::vector<char> buffer(61440);
    const int found =
        parser.GetMembersByHostName(editor.ParseHandle, hostText.toUtf8().constData(), hostExpression.Line,
                                    ByteColumnOf(hostLine, hostExpression.Column), buffer.data(), int(buffer.size()));
    buffer.back() = '\0';
    if (found <= 0)
        return;
    CompletionResults = ReadMemberRecords(buffer.data());
    editor.PopupMode = 2;
    FillMemberList(QString());
    const QPoint caret = editor.SynEditor->RowColumnToPixels({column, line});
    const QPoint at = editor.SynEditor->viewport()->mapTo(bar.EditPanel, caret);
    const TCaretPlace place{at.x(),
                            at.y(),
                            caret.x(),
                            caret.y(),
                            editor.SynEditor->viewport()->width(),
                            editor.SynEditor->viewport()->height(),
                            editor.SynEditor->LineHeight()};
    bar.ScopeListPanel->setGeometry(PlaceMemberList(place, o.MemberListWidth, o.MemberListHeight));
    bar.ScopeListPanel->show();
    bar.ScopeListPanel->raise();
    SelectFirst();
    bar.ShowScopeListSelection();
    MemberListStartX = column;
    editor.SynEditor->setFocus();
}

void TCompletion::FillMemberList(const QString& filter) {
    QListWidget* list = bar.ScopeList;
    list->setUpdatesEnabled(false);
    list->clear();
    for (const TMemberEntry& e : FillMemberEntries(CompletionResults, filter, host.EditorOptions().MemberListContent)) {
        const TCodeCompletionResult& r = CompletionResults[size_t(e.Result)];
        auto* row = new QListWidgetItem(e.Text, list);
        row->setData(Qt::UserRole, e.Result);
        row->setData(Qt::UserRole + 1, r.Kind);
        row->setData(Qt::UserRole + 2, r.Name);
        row->setData(Qt::UserRole + 3, r.Text);
    }
    list->setUpdatesEnabled(true);
}

void TCompletion::SynEditorChange() {
    if (editor.PopupMode != 2)
        return;
    FillMemberList(QString::fromStdString(editor.SynEditor->WordAtCursor()));
    SelectFirst();
    bar.ShowScopeListSelection();
}

void TCompletion::AcceptMemberCompletion(QChar k) {
    CloseList();
    QListWidgetItem* item = bar.ScopeList->currentItem();
    if (!item || !item->isSelected()) {
        if (!k.isNull())
            editor.SynEditor->SetSelText(QString(k).toStdString());
        return;
    }
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= static_cast<int>(CompletionResults.size())) {
        editor.SynEditor->setFocus();
        return;
    }
    const TCodeCompletionResult& r = CompletionResults[size_t(index)];
    const TBufferCoord caret = editor.SynEditor->CaretXY();
    const QStringList lines = Lines();
    const QString text = caret.Line <= lines.size() ? lines[caret.Line - 1] : QString();
    const int ws = editor.SynEditor->WordStartEx(caret).Char;
    const int start = std::min(AcceptSelectionStart(text, ws), caret.Char);
    const TMemberAccept accept = MemberAcceptText(r, k);
    editor.SynEditor->SetCaretAndSelection(caret, {start, caret.Line}, caret);
    editor.SynEditor->SetSelText(accept.Text.toStdString());
    if (accept.BackStep > 0) {
        const TBufferCoord now = editor.SynEditor->CaretXY();
        editor.SynEditor->SetCaretXY({now.Char - accept.BackStep, now.Line});
    }
    editor.SynEditor->setFocus();
}

void TCompletion::AcceptWordCompletion() {
    QListWidgetItem* item = bar.ScopeList->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString replacement = SplitWordItem(item->text()).Name;
    const TBufferCoord caret = editor.SynEditor->CaretXY();
    const QStringList lines = Lines();
    const QString text = caret.Line <= lines.size() ? lines[caret.Line - 1] : QString();
    const int ws = editor.SynEditor->WordStartEx(caret).Char;
    const int start = std::min(AcceptSelectionStart(text, ws), caret.Char);
    editor.SynEditor->SetCaretAndSelection(caret, {start, caret.Line}, caret);
    editor.SynEditor->SetSelText(replacement.toStdString());
    TSourceParser& parser = owner.Parser();
    if (parser.Bound())
        parser.ResortRecentToken(static_cast<int>(item->data(Qt::UserRole).toLongLong()),
                                 replacement.toUtf8().constData());
    editor.UpdateBraceMatch();
}
