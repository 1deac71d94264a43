/*
 * Runs the popup list that completes members, words and code templates in one editor. A key press
 * goes first to SynEditorKeyDown, which steers, accepts from or closes an open list; the release
 * reaches SynEditorKeyUp after the text has changed and may ask the parser for a new list. The
 * answers become list rows, and an accept replaces the piece of word before the caret. All of
 * these share state.PopupMode, which is set before the panel is measured and shown.
 */
#include "Completion.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "AssistPosition.h"
#include "CodeIntelHost.h"
#include "EditorIntel.h"
#include "EditorLink.h"
#include "EditorOptions.h"
#include "ParameterHints.h"
#include "PopupPlacement.h"
#include "PopupRules.h"
#include "ScopeBar.h"
#include "SourceParser.h"
#include "SymbolPanelOwner.h"
#include "SynEdit.h"

namespace {

// The longest word the word completion looks up: the parser keeps no longer one, and a longer word is not walked.
constexpr int LongestCompletionWord = 1024;

bool IsIdentifierChar(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'~';
}

// The popup panel's margins around its list in a mode: the member list leaves a strip at the right and the bottom.
QMargins PanelMargins(int mode) {
    const int edge = mode == 2 ? 5 : 1;
    return {1, 1, edge, edge};
}

// The popup panel's mouse and the editor window's activation, handed to the completion. The member list leaves a
// strip of its panel free at the right and the bottom: its edges, which the mouse drags.
class TPopupWatch : public QObject {
public:
    TPopupWatch(TCompletion& completion, TEditorView& editor, const TEditorIntel& state, QWidget& panel)
        : completion(completion), window(editor.Window()), state(state), panel(panel) {
        // Without tracking, Qt reports mouse moves only while a button is down, and the cursor
        // could not change over a draggable edge.
        panel.setMouseTracking(true);
        panel.installEventFilter(this);
        window.installEventFilter(this);
        FollowWindow();
    }
    void Detach() {
        panel.removeEventFilter(this);
        window.removeEventFilter(this);
        QObject::disconnect(activation);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window) {
            // A new parent means another MDI frame, or none, so the activation signal has to be
            // picked up again from there.
            if (event->type() == QEvent::ParentChange)
                FollowWindow();
            return false;
        }
        // Margins are applied as the panel shows, from the mode in force then; PopupMode therefore
        // has to be set before show() is called, or the list gets the previous mode's edges.
        if (event->type() == QEvent::ShowToParent) {
            if (QLayout* layout = panel.layout())
                layout->setContentsMargins(PanelMargins(state.PopupMode));
            return false;
        }
        if (state.PopupMode != 2)
            return false;
        auto position = [event] { return static_cast<QMouseEvent*>(event)->position().toPoint(); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            completion.ScopeListPanelMouseDown(position());
            return completion.PopupResizeEdge != 0;
        case QEvent::MouseMove:
            completion.ScopeListPanelMouseMove(position());
            return true;
        case QEvent::MouseButtonRelease: {
            // Read before the call, because ScopeListPanelMouseUp sets the edge back to 0.
            const bool dragging = completion.PopupResizeEdge != 0;
            completion.ScopeListPanelMouseUp();
            return dragging;
        }
        default:
            return false;
        }
    }

private:
    // The editor's MDI window tells when it stops being the active one.
    void FollowWindow() {
        // The old connection goes first; otherwise a window moved between frames would still close
        // the popup when its former frame loses activation.
        QObject::disconnect(activation);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
            activation = connect(frame, &QMdiSubWindow::windowStateChanged, this,
                                 [this](Qt::WindowStates before, Qt::WindowStates now) {
                                     if ((before & Qt::WindowActive) && !(now & Qt::WindowActive))
                                         completion.FormDeactivate();
                                 });
    }

    TCompletion& completion;
    // The editor's window itself, not the view: its events still come while the editor is being destroyed, when
    // the view's virtual calls no longer may be made.
    QWidget& window;
    const TEditorIntel& state;
    QWidget& panel;
    QMetaObject::Connection activation;
};

} // namespace

TCompletion::TCompletion(TEditorView& editor, TEditorIntel& state, TScopeBar& bar, TSymbolPanelOwner& owner,
                         TCodeIntelHost& host)
    : editor(editor), state(state), bar(bar), owner(owner), host(host) {
    mouse = std::make_unique<TPopupWatch>(*this, editor, state, *bar.ScopeListPanel);
    QObject::connect(bar.ScopeList, &QListWidget::itemClicked, mouse.get(), [this] { ScopeListClick(); });
    QObject::connect(bar.ScopeList, &QListWidget::itemDoubleClicked, mouse.get(), [this] { ScopeListDblClick(); });
}

// Defined here because the header only forward-declares QObject, and unique_ptr needs the complete
// type to delete it.
TCompletion::~TCompletion() = default;

void TCompletion::Detach() {
    if (mouse)
        static_cast<TPopupWatch*>(mouse.get())->Detach();
    mouse.reset();
    Hints = nullptr;
}

TCaretPlace TCompletion::CaretPlace() const {
    const QPoint caret = editor.SynEditor->RowColumnToPixels(editor.SynEditor->CaretXY());
    const QPoint at = editor.SynEditor->viewport()->mapTo(bar.EditPanel, caret);
    return {at.x(),
            at.y(),
            caret.x(),
            caret.y(),
            editor.SynEditor->viewport()->width(),
            editor.SynEditor->viewport()->height(),
            editor.SynEditor->LineHeight()};
}

// PopupMode must already hold the new mode, since the margins depend on it. For twelve rows of 18
// pixels, a frame width of 1 and margins of 1, the height is 10 * 18 + 2 + 2 = 184, and the width
// gains the scroll bar because two rows stay out of view.
QSize TCompletion::ShortListNeeds() const {
    QListWidget* list = bar.ScopeList;
    // Measured before its first showing, the list must have its style's frame and font already.
    list->ensurePolished();
    const int count = list->count();
    int width = 0, rowHeight = 0;
    for (int i = 0; i < count; ++i) {
        const QSize row = list->sizeHintForIndex(list->model()->index(i, 0));
        width = std::max(width, row.width());
        rowHeight = std::max(rowHeight, row.height());
    }
    // Past ten rows the list scrolls: its vertical scroll bar takes from the rows' width.
    if (count > 10)
        width += list->verticalScrollBar()->sizeHint().width();
    // The margins the panel takes when it shows in this mode.
    const QMargins margins = PanelMargins(state.PopupMode);
    const int frame = 2 * list->frameWidth();
    return {width + frame + margins.left() + margins.right(),
            std::min(count, 10) * rowHeight + frame + margins.top() + margins.bottom()};
}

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
    const int mode = state.PopupMode;
    editor.HideMarkedLine();
    // Enter behind "{" indents the new line by a tab, typed after the line break Enter makes. An Enter that
    // accepts from the popup list, or one with Ctrl or Alt, makes no line break and gets no tab.
    const bool enter = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
                       !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (enter && mode < 2 && TabFollowsEnter(editor.SynEditor->LineText(editor.SynEditor->CaretY()))) {
        // Posted, not sent: the tab waits in the event queue until the current Enter has been
        // handled, so it lands on the new line. Qt deletes posted events itself, hence the plain
        // new.
        QCoreApplication::postEvent(editor.SynEditor,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")));
        QCoreApplication::postEvent(
            editor.SynEditor, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")));
    }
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
        // The event is handled before sendEvent returns, so a copy on the stack is enough. It
        // carries no modifiers, so Shift+Down moves the row just as Down does.
        QCoreApplication::sendEvent(bar.ScopeList, &copy);
        if (mode == 2)
            bar.ShowScopeListSelection();
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // AcceptMemberCompletion closes its list itself; the other two accepts leave that to the
        // caller.
        if (mode == 2)
            AcceptMemberCompletion(QChar());
        else if (mode == 3)
            AcceptWordCompletion();
        else if (mode == 4)
            AcceptCodeTemplate();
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
        // An opening parenthesis is passed on as well; MemberAcceptText leaves it out for a
        // function, which gets its own pair.
        AcceptMemberCompletion(c == u' ' ? QChar() : c);
        return true;
    }
    if ((mode == 3 && !IsIdentifierChar(c)) || mode == 4)
        CloseList();
    return false;
}

// Works on the text as it is after the key. The word look-up comes first, and if it returns true
// the release ends there; the member look-up is tried only for the keys that can finish '.', '->'
// or '::'.
void TCompletion::SynEditorKeyUp(QKeyEvent& key, bool typed) {
    if (!editor.IsCppSource())
        return;
    const int k = key.key();
    const bool control = key.modifiers() & Qt::ControlModifier;
    // Releases may name the unshifted key: '_' is the minus key, ':' the semicolon key, '>' the period key.
    const bool wordKey = (k >= Qt::Key_A && k <= Qt::Key_Z) || k == Qt::Key_Underscore || k == Qt::Key_Minus ||
                         (k >= Qt::Key_0 && k <= Qt::Key_9) || k == Qt::Key_Backspace || k == Qt::Key_End;
    // Shift+9 may be released as plain 9, which would pass for a digit; the last typed character
    // tells the two apart.
    const bool openParen = (k == Qt::Key_9 || k == Qt::Key_ParenLeft) && editor.LastKeyChar() == '(';
    if (typed && wordKey && !control && !openParen && WordCompletion(k, k == Qt::Key_Backspace))
        return;
    if (state.PopupMode == 2 && editor.SynEditor->CaretX() < MemberListStartX)
        CloseList();
    if (typed && (k == Qt::Key_Period || k == Qt::Key_Greater || k == Qt::Key_Colon || k == Qt::Key_Semicolon))
        MemberCompletion();
}

// Checks that a list may open, takes the word at the caret, collects a stored expansion and the
// parser's recent tokens, then fills and places the list. Returns false only when the list has
// been shown. Once the word has been read, an exit with nothing to offer also closes a word list
// still open from an earlier key.
bool TCompletion::WordCompletion(int key, bool backspace) {
    const TEditorOptions& o = host.EditorOptions();
    TSourceParser& parser = owner.Parser();
    if (!o.ShowSmartInput || !parser.Bound() || state.PopupMode == 1 || state.PopupMode == 2 || state.ParseHandle == 0)
        return true;
    if (backspace && state.PopupMode != 3)
        return true;
    if (editor.ChangedByCommand()) {
        editor.ClearChangedByCommand();
        return true;
    }
    const int column = editor.SynEditor->CaretX();
    const int line = editor.SynEditor->CaretY();
    // Only the word and the character before it are looked at, each key: a word longer than any the parser keeps
    // offers nothing (and is not highlighted to find out whether it is code), and the text of the line is never
    // taken whole.
    TSynEdit& edit = *editor.SynEditor;
    const bool wordFits = !edit.GetWordAtRowCol({column, line}, LongestCompletionWord).empty();
    if (wordFits && IsNoAssistPosition(edit, column - 1, line))
        return true;
    const int ws = wordFits ? edit.WordStartEx({column, line}).Char : 0;
    const int we = wordFits ? edit.WordEndEx({column, line}).Char : 0;
    // The piece starts one character before the word, so that a '#' there is seen. For '#inc' with
    // the word running from column 2 to 5, from is 1, the piece is '#inc', and CompletionWordOf
    // receives 2 and 5, cuts out 'inc' and puts the '#' back.
    const int from = std::max(1, ws - 1);
    const std::string_view lineText = edit.LineText(line);
    // Byte columns count from 1, offsets from 0. Both ends are held to the line's length, since
    // string_view::substr throws for a start beyond the end, and the length taken below cannot go
    // under zero.
    const size_t fromByte = std::min<size_t>(lineText.size(), static_cast<size_t>(edit.ByteColumnOf(line, from) - 1));
    const size_t toByte = std::min<size_t>(lineText.size(), static_cast<size_t>(edit.ByteColumnOf(line, we) - 1));
    const std::string_view piece = wordFits ? lineText.substr(fromByte, toByte - std::min(toByte, fromByte)) : "";
    CompletionWord = wordFits ? CompletionWordOf(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())),
                                                 ws - from + 1, we - from + 1)
                              : QString();
    if (CompletionWord.isEmpty() || CompletionWord.size() < o.SmartInputWordCount) {
        if (state.PopupMode == 3)
            CloseList();
        return true;
    }
    QStringList entries;
    std::vector<intptr_t> objects;
    int n = o.SmartInputNumber;
    if (n > 0) {
        // A stored expansion takes the first row and one of the places: with SmartInputNumber at
        // 10 the parser is then asked for 9. entries and objects grow together, because a row
        // finds its object by index.
        const std::string stored = editor.ExpandInput(CompletionWord.toStdString());
        if (!stored.empty()) {
            entries << QString::fromStdString(stored) + "`0";
            objects.push_back(0);
            --n;
        }
    }
    std::vector<char> buffer(1024);
    const int count = parser.GetRecentTokens(state.ParseHandle, CompletionWord.toUtf8().constData(), line,
                                             edit.ByteColumnOf(line, column), n, buffer.data(), int(buffer.size()));
    // The terminator gives the text read below an end even if the answer filled the buffer; a
    // record cut short there has no end mark and is dropped by ReadRecords.
    buffer.back() = '\0';
    if (count + static_cast<int>(entries.size()) < 1) {
        if (state.PopupMode == 3)
            CloseList();
        return true;
    }
    for (const TWordEntry& w : ReadWordRecords(buffer.data())) {
        entries << w.Text;
        objects.push_back(w.Entry);
    }
    // A list that only repeats what is typed offers nothing, and after a Backspace that leaves the
    // caret at the word's start there is no typed part to complete.
    if (IsOnlyTypedWord(entries, CompletionWord) || (backspace && ws == column) || entries.isEmpty()) {
        if (state.PopupMode == 3)
            CloseList();
        return true;
    }
    state.PopupMode = 3;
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
    bar.ScopeListPanel->setGeometry(
        PlaceShortList(CaretPlace(), static_cast<int>(entries.size()), 16, widest, 24, ShortListNeeds()));
    SelectFirst();
    bar.ScopeListPanel->show();
    bar.ScopeListPanel->raise();
    (void)key;
    return false;
}

// Opens only when no popup of any mode is there. The separator before the caret gives the end of
// the host, GetHostExpression walks back to its start, and the parser is asked for the members of
// that expression.
void TCompletion::MemberCompletion() {
    const TEditorOptions& o = host.EditorOptions();
    TSourceParser& parser = owner.Parser();
    if (!o.ShowMemberList || !parser.Bound() || state.ParseHandle == 0 || state.PopupMode != 0)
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
    // The appended ';' makes sure that there is a first character. For 'x[obj.' the host comes
    // back as '[obj', and the bracket that only encloses it is blanked, giving ' obj;'.
    if (hostText[0] == u'(' || hostText[0] == u'[')
        hostText[0] = u' ';
    const QString hostLine = hostExpression.Line <= lines.size() ? lines[hostExpression.Line - 1] : QString();
    std::vector<char> buffer(61440);
    // The parser counts bytes, the host expression characters, so the column is converted on the
    // host's own line, which can lie above the caret's.
    const int found =
        parser.GetMembersByHostName(state.ParseHandle, hostText.toUtf8().constData(), hostExpression.Line,
                                    ByteColumnOf(hostLine, hostExpression.Column), buffer.data(), int(buffer.size()));
    buffer.back() = '\0';
    if (found <= 0)
        return;
    CompletionResults = ReadMemberRecords(buffer.data());
    state.PopupMode = 2;
    FillMemberList(QString());
    // The parameter hint would lie under the list: it goes while the list is open, its call stays.
    if (Hints)
        Hints->HideForMemberList();
    bar.ScopeListPanel->setGeometry(PlaceMemberList(CaretPlace(), o.MemberListWidth, o.MemberListHeight));
    bar.ScopeListPanel->show();
    bar.ScopeListPanel->raise();
    SelectFirst();
    bar.ShowScopeListSelection();
    // With 'obj.' typed from column 1 the start is 5; deleting the dot moves the caret to 4, which
    // counts as having left the list.
    MemberListStartX = column;
    editor.SynEditor->setFocus();
}

// Filters the complete results each time, so deleting a typed character brings members back. The
// first data role holds the index into CompletionResults that AcceptMemberCompletion needs,
// because sorting and filtering make row numbers differ from it.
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
    if (state.PopupMode != 2)
        return;
    FillMemberList(QString::fromStdString(editor.SynEditor->WordAtCursor()));
    SelectFirst();
    bar.ShowScopeListSelection();
}

// k is the character to write after the member, or null for none. The list is closed before the
// text changes, so that SynEditorChange does not narrow it during the insertion; its rows and
// selection are still read afterwards, so ClosePopup has to leave them in place.
void TCompletion::AcceptMemberCompletion(QChar k) {
    CloseList();
    QListWidgetItem* item = bar.ScopeList->currentItem();
    if (!item || !item->isSelected()) {
        // The key handler has used up the key, so a character typed with nothing selected must be
        // written here or it would be lost.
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
    // For 'obj.si' with the caret at 7 the word starts at 5, so 'si' is replaced and text right of
    // the caret stays. The min keeps the start from passing the caret when AcceptSelectionStart
    // steps over a '<'.
    const int start = std::min(AcceptSelectionStart(text, ws), caret.Char);
    const TMemberAccept accept = MemberAcceptText(r, k);
    editor.SynEditor->SetCaretAndSelection(caret, {start, caret.Line}, caret);
    editor.SynEditor->SetSelText(accept.Text.toStdString());
    if (accept.BackStep > 0) {
        const TBufferCoord now = editor.SynEditor->CaretXY();
        editor.SynEditor->SetCaretXY({now.Char - accept.BackStep, now.Line});
    }
    if (Hints)
        Hints->MemberAccepted();
    editor.SynEditor->setFocus();
}

// Inserts the name without the '`' and image number that follow it in the row's text. The list is
// left open for the caller.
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
    // The row is read again after the text has changed, so nothing that the insertion sets off may
    // clear the list; SynEditorChange keeps to this by refilling in mode 2 only. A stored
    // expansion hands over 0 here.
    TSourceParser& parser = owner.Parser();
    if (parser.Bound())
        parser.ResortRecentToken(static_cast<int>(item->data(Qt::UserRole).toLongLong()),
                                 replacement.toUtf8().constData());
    editor.UpdateBraceMatch();
}

void TCompletion::ShowCodeTemplateList(const std::map<std::string, std::string>& templates) {
    if (state.PopupMode == 1 || state.PopupMode == 4)
        return;
    // The panel takes its margins only when it is shown, so coming from the member list with its
    // wider edges it has to be closed and shown anew.
    if (state.PopupMode == 2 || state.PopupMode == 3)
        CloseList();
    QListWidget* list = bar.ScopeList;
    list->setUpdatesEnabled(false);
    list->clear();
    int widest = 0;
    const QFontMetrics metrics(list->font());
    for (const auto& [name, body] : templates) {
        auto* row = new QListWidgetItem(QString::fromStdString(name), list);
        // The name as stored: the look-up at the accept finds it even when it is not valid UTF-8.
        row->setData(Qt::UserRole, QByteArray::fromStdString(name));
        widest = std::max(widest, metrics.horizontalAdvance(row->text()));
    }
    list->setUpdatesEnabled(true);
    state.PopupMode = 4; // the rows are measured as this mode draws them
    bar.ScopeListPanel->setGeometry(PlaceShortList(CaretPlace(), list->count(), 16, widest, 40, ShortListNeeds()));
    SelectFirst();
    bar.ScopeListPanel->show();
    bar.ScopeListPanel->raise();
}

void TCompletion::AcceptCodeTemplate() {
    QListWidgetItem* item = bar.ScopeList->currentItem();
    if (!item || !item->isSelected())
        return;
    editor.InsertCodeTemplate(item->data(Qt::UserRole).toByteArray().toStdString());
}

void TCompletion::StatusChange(TSynStatusChanges changes) {
    const int mode = state.PopupMode;
    if (mode < 2)
        return;
    const bool left = editor.SynEditor->CaretX() < MemberListStartX;
    if (PopupModeAfterStatusChange(mode, left, changes & scTopLine) == 0)
        CloseList();
}

void TCompletion::FormDeactivate() {
    CloseList();
}

void TCompletion::ScopeListClick() {
    switch (state.PopupMode) {
    case 2:
        bar.ShowScopeListSelection();
        editor.SynEditor->setFocus();
        break;
    case 3:
    case 4:
        editor.SynEditor->setFocus();
        break;
    default:
        break;
    }
}

// AcceptMemberCompletion returns the focus itself once it has inserted a member; after the other
// two accepts it has to be done here.
void TCompletion::ScopeListDblClick() {
    switch (state.PopupMode) {
    case 2:
        AcceptMemberCompletion(QChar());
        break;
    case 3:
        AcceptWordCompletion();
        editor.SynEditor->setFocus();
        break;
    case 4:
        AcceptCodeTemplate();
        editor.SynEditor->setFocus();
        break;
    default:
        break;
    }
}

void TCompletion::ScopeListPanelMouseDown(const QPoint& at) {
    if (state.PopupMode != 2)
        return;
    // 0 when the press misses both edges, which keeps later moves from resizing and lets the event
    // filter pass the press on.
    PopupResizeEdge = PopupResizeEdgeAt(at, bar.ScopeListPanel->size());
}

void TCompletion::ScopeListPanelMouseMove(const QPoint& at) {
    if (state.PopupMode != 2)
        return;
    QWidget* panel = bar.ScopeListPanel;
    TEditorOptions& o = host.EditorOptions();
    // The size holds for the next member list, and through the options across runs.
    if (PopupResizeEdge == 1) {
        panel->resize(DraggedListExtent(at.x()), panel->height());
        // Read back from the panel, so that the option holds the size Qt granted, within the
        // panel's limits, and not the one asked for.
        o.MemberListWidth = panel->width();
    } else if (PopupResizeEdge == 2) {
        panel->resize(panel->width(), DraggedListExtent(at.y()));
        o.MemberListHeight = panel->height();
    }
    switch (PopupResizeEdgeAt(at, panel->size())) {
    case 1:
        panel->setCursor(Qt::SizeHorCursor);
        break;
    case 2:
        panel->setCursor(Qt::SizeVerCursor);
        break;
    default:
        panel->unsetCursor();
        break;
    }
}

void TCompletion::ScopeListPanelMouseUp() {
    PopupResizeEdge = 0;
}
