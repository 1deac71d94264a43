/*
 * Shows the scope and symbol at the caret above the text, and lets the user filter scopes, go to
 * one or look a symbol up. WMReloadScopes reads ScopeEntries from a parse result; the combos and
 * the scope list are filled from them and from parser queries. The popup mode in the shared editor
 * state tells what the list's rows hold: 1 scopes, 2 members, 3 words, 4 templates, 0 closed.
 * Entry numbers are used only while their result is current, so a scope chosen during a parse
 * waits in pendingScope for the next reload.
 */
#include "ScopeBar.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>

#include "AssistPosition.h"
#include "CodeIntelHost.h"
#include "CompletionModel.h"
#include "EditorIntel.h"
#include "EditorLink.h"
#include "FindResultForm.h"
#include "FuncViewModel.h"
#include "JumpModel.h"
#include "Language.h"
#include "PopupPlacement.h"
#include "PromptService.h"
#include "SourceParser.h"
#include "SymbolImages.h"
#include "SymbolPanelOwner.h"
#include "SymbolTree.h"
#include "SynEdit.h"

namespace {

// The parser answers a word with its symbol's text in 1,024 bytes: a longer word names no symbol the combo could
// show, and the scope bar looks at no more of a line than this on each move of the caret.
constexpr int LongestWordLookedUp = 1024;

// Image numbers outside 0 to 22 give an empty icon, so a caller can pass -1 for text without an
// image.
QIcon SymbolIcon(int image) {
    return image >= 0 && image < 23 ? QIcon(SymbolImage(image)) : QIcon();
}

// Draws the popup list's rows by the editor's popup mode: scopes with their indentation and image, members with
// the name bold after its separator, words with their image, templates as plain text. A row's width is what it
// draws, so that the list's scroll range and the popup's size follow the text shown rather than its stored form.
class TPopupItemDelegate : public QStyledItemDelegate {
public:
    // The state is kept by reference and its mode is read at each measuring and drawing, so it
    // must outlive the delegate.
    TPopupItemDelegate(const TEditorIntel& state, QObject* parent) : QStyledItemDelegate(parent), state(state) {}

    // Must add up the same pieces in the same fonts as paint draws, or the end of a row is cut off
    // or the list scrolls too far. The height is 16 pixels whatever the font.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TRow row = Row(index);
        int end = row.textLeft;
        if (row.member && row.nameAt < 0) {
            end += Bold(option).horizontalAdvance(row.text);
        } else if (row.member) {
            // The separator takes two characters. With nameAt 3 and a name of 5 characters, the
            // head is characters 0 to 4, the name 5 to 9 and the tail starts at 10.
            const QString head = row.text.left(row.nameAt + 2);
            const QString tail = row.text.mid(row.nameAt + 2 + row.name.size());
            end += option.fontMetrics.horizontalAdvance(head) + Bold(option).horizontalAdvance(row.name) +
                   option.fontMetrics.horizontalAdvance(tail);
        } else {
            end += option.fontMetrics.horizontalAdvance(row.text);
        }
        return {option.fontMetrics.horizontalAdvance(row.indent) + end + 2, 16};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        if (!selected)
            p->fillRect(r, option.palette.base());
        const TRow row = Row(index);
        const int indentWidth = option.fontMetrics.horizontalAdvance(row.indent);
        const int x = 2 + indentWidth;
        // The highlight starts 16 pixels after the indentation, so the image's place is not
        // covered by the selection colour.
        if (selected)
            p->fillRect(QRect(r.left() + indentWidth + 16, r.top(), r.width() - indentWidth - 16, r.height()),
                        option.palette.highlight());
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        const int image = row.image;
        int tx = r.left() + indentWidth + row.textLeft;
        if (row.member) {
            if (image >= 0)
                p->drawPixmap(r.left() + x, r.top(), FuncViewImage(image));
            QFont bold = option.font;
            bold.setBold(true);
            const QRect line(tx, r.top(), r.right() - tx, r.height());
            if (row.nameAt < 0) {
                p->setFont(bold);
                p->drawText(line, Qt::AlignVCenter | Qt::AlignLeft, row.text);
            } else {
                const QString head = row.text.left(row.nameAt + 2);
                const QString tail = row.text.mid(row.nameAt + 2 + row.name.size());
                p->drawText(line, Qt::AlignVCenter | Qt::AlignLeft, head);
                // Each piece starts where the one before it ended, measured in the font that piece
                // was drawn with.
                tx += option.fontMetrics.horizontalAdvance(head);
                p->setFont(bold);
                p->drawText(QRect(tx, r.top(), r.right() - tx, r.height()), Qt::AlignVCenter | Qt::AlignLeft, row.name);
                tx += QFontMetrics(bold).horizontalAdvance(row.name);
                p->setFont(option.font);
                p->drawText(QRect(tx, r.top(), r.right() - tx, r.height()), Qt::AlignVCenter | Qt::AlignLeft, tail);
            }
        } else {
            if (state.PopupMode != 4 && image >= 0)
                p->drawPixmap(r.left() + x, r.top() + 1, SymbolImage(image));
            p->drawText(QRect(tx, r.top(), r.right() - tx, r.height()), Qt::AlignVCenter | Qt::AlignLeft, row.text);
        }
        p->restore();
    }

private:
    // A row as the popup mode shows it: the text starts textLeft pixels right of the indentation, after the image.
    struct TRow {
        QString indent;
        QString text;
        int image = -1;
        int textLeft = 16;
        bool member = false;
        QString name;    // a member's name, drawn bold
        int nameAt = -1; // where its separator stands in the text; -1: the whole text bold
    };
    TRow Row(const QModelIndex& index) const {
        TRow row;
        row.text = index.data(Qt::DisplayRole).toString();
        const int mode = state.PopupMode;
        // Mode 0 is read as scopes too: OpenScopeList fills the list before it sets the mode to 1,
        // so rows can be measured while the mode is still 0.
        if (mode == 1 || mode == 0) {
            const TScopeItemParts parts = SplitScopeItem(row.text);
            row.indent = QString(4 * parts.Indent, u' ');
            row.image = parts.Image;
            row.text = parts.Name;
        } else if (mode == 3) {
            const TWordItemParts parts = SplitWordItem(row.text);
            row.image = parts.Image;
            row.text = parts.Name;
        } else if (mode == 2) {
            row.member = true;
            row.image = index.data(Qt::UserRole + 1).toInt();
            row.textLeft = 20;
            row.name = index.data(Qt::UserRole + 2).toString();
            // The position is looked up in the text on each call; a negative answer makes sizeHint
            // and paint treat the whole text as the name.
            row.nameAt = MemberNamePosition(row.text, row.name, row.image);
        }
        return row;
    }
    static QFontMetrics Bold(const QStyleOptionViewItem& option) {
        QFont bold = option.font;
        bold.setBold(true);
        return QFontMetrics(bold);
    }

    const TEditorIntel& state;
};

} // namespace

// The hint's text number is the entry's number plus 50, so entry 32006 takes its status tip from
// 32056. Without a translated hint the tip is empty.
QAction* AddPanelMenuItem(QMenu* menu, const char* name, int id, const char* english) {
    QAction* item = menu->addAction(QString::fromStdString(LanguageText("form_editor", id, english)));
    item->setObjectName(name);
    item->setStatusTip(QString::fromStdString(LanguageText("form_editor_hint", id + 50, "")));
    return item;
}

TScopeBar::TScopeBar(TEditorView& editor, TEditorIntel& state, TScopeBarLinks links, TSymbolPanelOwner& owner,
                     TCodeIntelHost& host)
    : QWidget(nullptr), editor(editor), state(state), panel(std::move(links)), owner(owner), host(host) {
    setObjectName("ScopePanel");
    setFixedHeight(24);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedWidth(250);
    auto* left = new QHBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    ScopeEdit = new QComboBox(Panel2);
    ScopeEdit->setObjectName("ScopeEdit");
    ScopeEdit->setEditable(true);
    // Return in an editable combo would otherwise add the typed text as an item, while
    // SetComboItem and JumpToSymbol count on a single item at index 0.
    ScopeEdit->setInsertPolicy(QComboBox::NoInsert);
    ScopeEdit->setMaxVisibleItems(8);
    ScopeEdit->setToolTip("Go to scope (Alt+G)");
    ScopeEdit->setIconSize(QSize(12, 12));
    left->addWidget(ScopeEdit, 1);
    btn_ShowScope = new QToolButton(Panel2);
    btn_ShowScope->setObjectName("btn_ShowScope");
    btn_ShowScope->setArrowType(Qt::DownArrow);
    btn_ShowScope->setAutoRaise(true);
    left->addWidget(btn_ShowScope);
    row->addWidget(Panel2);

    SymbolEdit = new QComboBox(this);
    SymbolEdit->setObjectName("SymbolEdit");
    SymbolEdit->setEditable(true);
    SymbolEdit->setInsertPolicy(QComboBox::NoInsert);
    SymbolEdit->setIconSize(QSize(12, 12));
    // It shows what the parser says of the word at the caret: its text can be selected and copied, not typed over.
    SymbolEdit->lineEdit()->setReadOnly(true);
    row->addWidget(SymbolEdit, 1);
    btn_Go = new QPushButton("Go", this);
    btn_Go->setObjectName("btn_Go");
    btn_Go->setEnabled(false);
    btn_Go->setFixedWidth(36);
    row->addWidget(btn_Go);
    btn_Menu = new QToolButton(this);
    btn_Menu->setObjectName("btn_Menu");
    btn_Menu->setArrowType(Qt::DownArrow);
    btn_Menu->setAutoRaise(true);
    row->addWidget(btn_Menu);

    PopupMenu_Scope = new QMenu(this);
    PopupMenu_Scope->setObjectName("PopupMenu_Scope");
    menu_JumptoDefinition = PopupMenu_Scope->addAction("Jump to Definition", this, [this] { JumpToSymbol(0); });
    PopupMenu_Scope->setDefaultAction(menu_JumptoDefinition);
    menu_JumptoDeclaration = PopupMenu_Scope->addAction("Jump to Declaration", this, [this] { JumpToSymbol(1); });
    menu_FindReference = PopupMenu_Scope->addAction("Find Reference...", this, [this] { JumpToSymbol(2); });
    PopupMenu_Scope->addSeparator();
    connect(AddPanelMenuItem(PopupMenu_Scope, "menu_HideScopePanel", 32006, "Hide"), &QAction::triggered, this,
            [this] { SetScopeBarVisible(false); });
    connect(btn_Menu, &QToolButton::clicked, this, [this] { PopupMenu_Scope->popup(QCursor::pos()); });
    connect(btn_Go, &QPushButton::clicked, this, [this] { JumpToSymbol(0); });

    // The edit area: the bar over the edit control, the popup panel floating over both.
    EditPanel = new QWidget(&editor.Window());
    EditPanel->setObjectName("EditPanel");
    auto* column = new QVBoxLayout(EditPanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The bar was made without a parent; adding it to this layout makes it a child of EditPanel,
    // and the edit control is moved there in the same way.
    column->addWidget(this);
    column->addWidget(editor.SynEditor, 1);
    // The panel is a child of EditPanel but in none of its layouts, so it keeps the geometry it is
    // given and can lie over the text.
    ScopeListPanel = new QWidget(EditPanel);
    ScopeListPanel->setObjectName("ScopeListPanel");
    auto* listLayout = new QVBoxLayout(ScopeListPanel);
    listLayout->setContentsMargins(1, 1, 1, 1);
    ScopeList = new QListWidget(ScopeListPanel);
    ScopeList->setObjectName("ScopeList");
    ScopeList->setUniformItemSizes(true);
    // Without tracking, move events come only while a button is held, and the row under the mouse
    // could not be followed.
    ScopeList->setMouseTracking(true);
    ScopeList->setIconSize(QSize(12, 12));
    // A view does not take ownership of its delegate; the list as parent is what deletes it.
    ScopeList->setItemDelegate(new TPopupItemDelegate(state, ScopeList));
    listLayout->addWidget(ScopeList);
    ScopeListPanel->hide();

    connect(btn_ShowScope, &QToolButton::clicked, this, [this] { btn_ShowScopeClick(); });
    // textEdited reports what the user types and not text set by the program, so showing a scope
    // does not open the list.
    connect(ScopeEdit->lineEdit(), &QLineEdit::textEdited, this, [this] { ScopeEditChange(); });
    // Written with this-> because the constructor's parameter of the same name hides the member
    // and is not captured.
    connect(ScopeEdit, qOverload<int>(&QComboBox::activated), this, [this] { this->editor.SynEditor->setFocus(); });
    ScopeEdit->lineEdit()->installEventFilter(this);
    ScopeEdit->installEventFilter(this);
    for (QWidget* control :
         std::initializer_list<QWidget*>{btn_ShowScope, SymbolEdit, SymbolEdit->lineEdit(), btn_Go, btn_Menu})
        control->installEventFilter(this);
    // An item view gets its mouse events on the viewport, so a filter on the list itself would not
    // see them.
    ScopeList->viewport()->installEventFilter(this);
    // Return in the symbol combo's dropped-down list, which is a window of its own.
    SymbolEdit->view()->installEventFilter(this);

    // The editor's own context menu carries the three jump commands too: its entries, made with the menu.
    QAction** jumpItems[] = {&menu_JumptoDefinition2, &menu_JumptoDeclaration2, &menu_FindReference2};
    // The order of jumpItems and JumpItems must match the kinds of JumpToSymbol: 0 definition, 1
    // declaration, 2 reference. An editor without a context menu skips the loop.
    for (int kind = 0; kind < 3 && editor.PopupMenu; ++kind)
        if (auto* item =
                editor.PopupMenu->findChild<QAction*>(TEditorView::JumpItems[kind].Item, Qt::FindDirectChildrenOnly)) {
            *jumpItems[kind] = item;
            connect(item, &QAction::triggered, this, [this, kind] { JumpToSymbol(kind); });
        }
    // Comes last because it writes to the actions and to the button made above.
    EnableJumpCommands(-1);
}

void TScopeBar::SetScopeBarVisible(bool visible) {
    state.ScopeBarVisible = visible;
    setVisible(visible);
}

// The parameter hides the member of the same name: here state is the number that
// JumpCommandEnables takes, -1 from the constructor and 1 after a reload that brought scopes. The
// context menu's actions may be missing, so they are tested first.
void TScopeBar::EnableJumpCommands(int state) {
    const TJumpEnables e = JumpCommandEnables(state);
    menu_JumptoDefinition->setEnabled(e.ScopeDefinition);
    menu_JumptoDeclaration->setEnabled(e.ScopeDefinition);
    menu_FindReference->setEnabled(e.ScopeReference);
    btn_Go->setEnabled(e.GoButton);
    for (QAction* a : {menu_JumptoDefinition2, menu_JumptoDeclaration2})
        if (a)
            a->setEnabled(e.MenuDefinition);
    if (menu_FindReference2)
        menu_FindReference2->setEnabled(e.MenuReference);
}

// Replaces ScopeEntries with the scopes of the current parse result and brings whatever shows them
// up to date. With an unbound parser it returns at once and leaves the old list, the pending
// choice and the callback untouched.
void TScopeBar::WMReloadScopes() {
    TSourceParser& parser = owner.Parser();
    if (!parser.Bound())
        return;
    const char* text = parser.GetScopeEntries(state.ParseHandle);
    ScopeEntries.clear();
    // Recorded even when the parser gives no text: the result counts as read, so ScopesCurrent can
    // hold and a pending choice is settled against the empty list rather than kept waiting.
    scopesOfResult = state.ResultsHandedOver;
    if (text) {
        ScopeEntries = ReadScopeEntries(text);
        if (state.PopupMode == 0) {
            // The scope box that has the keys keeps its text and selection as the user has them (Go to Scope selected
            // the text to be typed over); it shows the caret's scope again when the user goes back to the text.
            if (!ScopeEditHasKeys())
                UpdateCurrentScope(editor.SynEditor->CaretX(), editor.SynEditor->CaretY());
            UpdateSymbolCombo(editor.SynEditor->CaretX(), editor.SynEditor->CaretY());
        } else if (state.PopupMode == 1) {
            // The open list keeps the filter typed into the scope box, and then its first scope selected.
            FilterList(ScopeList, ScopeEntries, true, scopeListFilter);
            if (!scopeListFilter.isEmpty())
                SelectFirstScope();
        }
        EnableJumpCommands(1);
    }
    // Runs after ScopeEntries has been replaced, because the choice must be found among the new
    // entries, whose numbers belong to the new result.
    if (pendingScope)
        GoToPendingScope();
    if (ScopesReloaded)
        ScopesReloaded();
}

// Tells whether the entry numbers in ScopeEntries may be handed to the parser. If the list was
// read at result 4 and result 5 has since been handed over, this is false until WMReloadScopes has
// run, even though no parse is under way.
bool TScopeBar::ScopesCurrent() const {
    return !panel.ParseInProgress() && state.ParseHandle != 0 && scopesOfResult == state.ResultsHandedOver;
}

bool TScopeBar::ScopeEditHasKeys() const {
    // Its window's focus, active or not: the keys come back to it when the user returns to the window.
    const QWidget* focus = window()->focusWidget();
    // The combo is editable, so the focus is usually on its line edit; the combo and its children
    // are both accepted.
    return focus && (focus == ScopeEdit || ScopeEdit->isAncestorOf(focus));
}

void TScopeBar::RefreshAtCaret() {
    UpdateCurrentScope(editor.SynEditor->CaretX(), editor.SynEditor->CaretY());
    UpdateSymbolCombo(editor.SynEditor->CaretX(), editor.SynEditor->CaretY());
}

// Asks the parser for the ranges of the entries and shows the one FindScopeAt picks; a negative
// answer leaves the combo as it was. While the member list is open nothing changes.
void TScopeBar::UpdateCurrentScope(int column, int line) {
    if (ScopeEntries.empty() || panel.ParseInProgress() || state.PopupMode == 2)
        return;
    TSourceParser& parser = owner.Parser();
    if (!parser.Bound())
        return;
    // Switched on only after the early returns, and no return stands between here and the call
    // that switches it off.
    panel.SetScopeTracking(true);
    // The parser's ranges are compared with a byte column, so the caret's column is converted
    // first. Note that ByteColumn takes the line before the column, the reverse of this method's
    // own order.
    const int best = FindScopeAt(
        static_cast<int>(ScopeEntries.size()),
        [&](int i) {
            TScopeRange r;
            parser.GetEntryScope(state.ParseHandle, static_cast<int>(ScopeEntries[size_t(i)].Entry), &r.StartLine,
                                 &r.StartColumn, &r.EndLine, &r.EndColumn);
            return r;
        },
        panel.ByteColumn(line, column), line, editor.SynEditor->LineCount());
    if (best >= 0)
        ShowScopeEntry(ScopeEntries[size_t(best)].Text, ScopeEntries[size_t(best)].Entry);
    panel.SetScopeTracking(false);
}

void TScopeBar::SetComboItem(QComboBox* combo, const QString& text, int image, intptr_t entry) {
    // One item only: the new one is added and the old one removed, so the combo's list never grows.
    combo->addItem(SymbolIcon(image), text, QVariant::fromValue<qlonglong>(entry));
    // The new item is made current while the old one is still there; removing index 0 then moves
    // it from 1 to 0, still current. JumpToSymbol reads the entry number from that index.
    combo->setCurrentIndex(combo->count() - 1);
    while (combo->count() > 1)
        combo->removeItem(0);
    // Puts the start of a long text in view instead of its end.
    combo->lineEdit()->setCursorPosition(0);
}

void TScopeBar::ShowScopeEntry(const QString& text, intptr_t entry) {
    const TScopeItemParts parts = SplitScopeItem(text);
    // While this flag is off, ScopeEditChange ignores changes, so a text set here cannot open the
    // list as if it had been typed.
    ScopeEditChangeEnabled = false;
    SetComboItem(ScopeEdit, parts.Name, parts.Image, entry);
    ScopeEditChangeEnabled = true;
}

// Shows the parser's text for the word at the caret, or the bare word with entry 0 when the parser
// has none or the position gets no assistance. When there is no result to ask, or a parse is
// running, the word stays empty and the combo is cleared.
void TScopeBar::UpdateSymbolCombo(int column, int line) {
    TSourceParser& parser = owner.Parser();
    std::string word;
    if (!panel.ParseInProgress() && state.ParseHandle != 0 && parser.Bound()) {
        word = editor.SynEditor->GetWordAtRowCol({column, line}, LongestWordLookedUp);
        if (!word.empty() && !IsNoAssistPosition(*editor.SynEditor, column, line)) {
            char buffer[1024] = {};
            int entry = 0, kind = 0;
            parser.GetRecentEntryText(state.ParseHandle, word.c_str(), line, panel.ByteColumn(line, column), buffer,
                                      sizeof buffer, &entry, &kind);
            // Ends the text inside the buffer however much was written, so at most 1,023 bytes are
            // shown.
            buffer[sizeof buffer - 1] = '\0';
            if (buffer[0] != '\0') {
                SetComboItem(SymbolEdit, QString::fromUtf8(buffer), KindToImage(kind), entry);
                return;
            }
        }
    }
    SetComboItem(SymbolEdit, QString::fromStdString(word), -1, 0);
}

// Previews the selected row in the symbol combo. Entry numbers cannot be looked up while a parse
// runs or without a result, so the combo then keeps its text. The preview is stored with entry 0;
// a jump calls RefreshAtCaret first and so works from the caret, not from this row.
void TScopeBar::ShowScopeListSelection() {
    QListWidgetItem* item = ScopeList->currentItem();
    TSourceParser& parser = owner.Parser();
    if (!item || !item->isSelected() || panel.ParseInProgress() || state.ParseHandle == 0 || !parser.Bound())
        return;
    // Member rows carry their own text and kind in the item's data, so the parser is not asked for
    // them.
    if (state.PopupMode == 2) {
        const int kind = item->data(Qt::UserRole + 1).toInt();
        SetComboItem(SymbolEdit, item->data(Qt::UserRole + 3).toString(),
                     KindToImage(TFuncViewModel::ParserKindOf(kind)), 0);
        return;
    }
    const int entry = static_cast<int>(item->data(Qt::UserRole).toLongLong());
    const char* text = parser.GetEntryText(entry, 0);
    if (text)
        SetComboItem(SymbolEdit, QString::fromUtf8(text), KindToImage(parser.GetDisplayType(entry)), 0);
}

// Fills the list with the entries that pass the filter, reusing the rows already there. With 5 old
// rows and 3 entries kept, rows 0 to 2 are rewritten and rows 4 and 3 are deleted. With measure
// set it also leaves the needed width in ScopeListWidth.
void TScopeBar::FilterList(QListWidget* target, const std::vector<TScopeItem>& source, bool measure,
                           const QString& filter) {
    // The width starts at the combo's plus 20 and grows to the widest kept text plus 20: a combo
    // of 210 and a text of 300 give 320.
    if (measure)
        ScopeListWidth = ScopeEdit->width() + 20;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(source.size()));
    for (const TScopeItem& item : source)
        texts << item.Text;
    const std::vector<int> kept = FilterEntries(texts, filter);
    // Holds back repainting until the list is complete, so half-filled states are not drawn.
    target->setUpdatesEnabled(false);
    const int oldCount = target->count();
    int i = 0;
    const QFontMetrics metrics(target->font());
    for (int k : kept) {
        const TScopeItem& item = source[size_t(k)];
        if (i < oldCount) {
            target->item(i)->setText(item.Text);
            target->item(i)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(item.Entry));
        } else {
            auto* row = new QListWidgetItem(item.Text, target);
            row->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(item.Entry));
        }
        if (measure)
            ScopeListWidth = std::max(ScopeListWidth, metrics.horizontalAdvance(ExpandFirstTabRun(item.Text)) + 20);
        ++i;
    }
    // Goes from the end so that the indexes still to be removed do not shift. takeItem hands the
    // item over to the caller, hence the delete.
    for (int j = oldCount - 1; j >= i; --j)
        delete target->takeItem(j);
    target->setUpdatesEnabled(true);
}

// The rows and their selection stay in the list, so a caller can close the popup first and then
// act on the selected row.
void TScopeBar::ClosePopup() {
    ScopeListPanel->hide();
    state.PopupMode = 0;
}

void TScopeBar::OpenScopeList(const QString& filter, bool addMargin) {
    // Whatever was chosen while a parse ran is left for the list.
    pendingScope.reset();
    // Kept so that WMReloadScopes can fill an open list again with the same filter after a parse.
    scopeListFilter = filter;
    FilterList(ScopeList, ScopeEntries, true, filter);
    // FilterList has to run first because it sets ScopeListWidth. With a combo of 210 and only
    // short texts the panel is 230 wide when opened by typing and 244 when opened by the button.
    const int width = ScopeEdit->width() > ScopeListWidth ? ScopeEdit->width() : ScopeListWidth + (addMargin ? 14 : 0);
    // The top of 24 is the bar's fixed height, so the panel begins right under the bar.
    ScopeListPanel->setGeometry(5, 24, width, editor.SynEditor->height());
    ScopeListPanel->show();
    ScopeListPanel->raise();
    state.PopupMode = 1;
}

void TScopeBar::btn_ShowScopeClick() {
    if (!ScopeListPanel->isHidden()) {
        // Read before ClosePopup sets the mode to 0. An open scope list is simply closed by the
        // button, while a member or word list gives way to the scope list.
        const int was = state.PopupMode;
        ClosePopup();
        editor.SynEditor->setFocus();
        if (was != 2 && was != 3)
            return;
    }
    OpenScopeList(QString(), true);
    FocusScopeEdit();
}

void TScopeBar::FocusScopeEdit() {
    // With the whole text selected, the first key typed replaces the scope's name and starts a new
    // filter.
    ScopeEdit->lineEdit()->selectAll();
    ScopeEdit->setFocus();
}

void TScopeBar::ReturnToText() {
    pendingScope.reset();
    // Must come before RefreshAtCaret, since UpdateCurrentScope does nothing while the mode is 2.
    ClosePopup();
    RefreshAtCaret();
    editor.SynEditor->setFocus();
}

void TScopeBar::GoToShownSymbol() {
    // Back in the text the combo shows the symbol at the caret, which is what "Go" looks up.
    ReturnToText();
    if (!SymbolEdit->currentText().isEmpty())
        JumpToSymbol(0);
}

void TScopeBar::ScopeEditChange() {
    if (!ScopeEditChangeEnabled)
        return;
    OpenScopeList(ScopeEdit->currentText(), false);
    // Selects the best candidate at once, so Return can jump without an arrow key being pressed
    // first.
    SelectFirstScope();
}

// Only the symbol combo is updated through ShowScopeListSelection, so the text being typed into
// the scope box is left alone. An empty list changes nothing.
void TScopeBar::SelectFirstScope() {
    if (ScopeList->count() > 0) {
        ScopeList->setCurrentRow(0);
        ShowScopeListSelection();
    }
}

// Jumps to the selected row if its entry number still counts; otherwise it remembers the choice
// and keeps the focus in the scope box until the reload. Without a selected row, or when ChoiceOf
// finds no choice, it only shows the caret's scope again and returns to the text.
void TScopeBar::JumpToSelectedScope() {
    QListWidgetItem* item = ScopeList->currentItem();
    if (item && item->isSelected()) {
        const intptr_t entry = static_cast<intptr_t>(item->data(Qt::UserRole).toLongLong());
        if (!ScopesCurrent()) {
            // A parse runs, or its list is still to be read: the list's places may be gone once it ends.
            pendingScope = ChoiceOf(ScopeEntries, entry);
            if (pendingScope) {
                // Entry 0 is stored because the row's number may mean nothing once the running
                // parse has ended; the name alone is shown meanwhile.
                ShowScopeEntry(item->text(), 0);
                FocusScopeEdit();
                return;
            }
        } else {
            JumpToScope(entry);
        }
    }
    // After a jump the caret may stand in another scope, so both combos are read again.
    RefreshAtCaret();
    editor.SynEditor->setFocus();
}

void TScopeBar::JumpToScope(intptr_t entry) {
    TSourceParser& parser = owner.Parser();
    if (entry == 0 || !parser.Bound())
        return;
    // The line is preset to -1, so if the parser sets no line for the entry, nothing is opened.
    int line = -1, column = 0;
    parser.GetLineColumn(static_cast<int>(entry), &line, &column, 0);
    // The parser's column is converted back with CharColumn, the counterpart of the ByteColumn
    // used when asking.
    if (line != -1)
        host.Navigation().OpenFileAtLine(editor.GetFileName(), line, panel.CharColumn(line, column));
}

// Finishes a choice that JumpToSelectedScope had to put off. The caller must have checked that
// pendingScope holds a value, since it is dereferenced here. While the scopes are not current it
// stays pending for a later reload.
void TScopeBar::GoToPendingScope() {
    if (!ScopesCurrent())
        return;
    const int index = FindChoice(ScopeEntries, *pendingScope);
    // Dropped as soon as it has been looked up, so each way out below leaves nothing to be jumped
    // to at the next parse.
    pendingScope.reset();
    // Gone elsewhere meanwhile (another editor's text, say): no jump takes the user back.
    if (!ScopeEditHasKeys())
        return;
    if (index < 0) {
        // The parse has no such scope any more: the box keeps the keys, the name to be typed over.
        FocusScopeEdit();
        return;
    }
    JumpToScope(ScopeEntries[size_t(index)].Entry);
    RefreshAtCaret();
    editor.SynEditor->setFocus();
}

void TScopeBar::ScopeListMouseMove(const QPoint& at) {
    static QPoint last(-1, -1); // one position for all editors
    // A move event at an unchanged position is ignored, so it does not take the selection back
    // from a row chosen with the keys. Lists in the other modes do not follow the mouse here.
    if (state.PopupMode != 1 || at == last)
        return;
    last = at;
    QListWidgetItem* item = ScopeList->itemAt(at);
    if (item)
        ScopeList->setCurrentItem(item);
    else
        ScopeList->setCurrentRow(-1);
    ShowScopeListSelection();
}

// Handles the keys and clicks of the bar's controls and its lists; returning true keeps the event
// from the control. The symbol list, the popup's viewport and the scope box are tested in turn,
// and a scope box key not taken there goes on to the general test at the end.
bool TScopeBar::eventFilter(QObject* watched, QEvent* event) {
    const auto plainReturn = [event] {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier, so that one is masked out; with
        // Shift, Ctrl or Alt held this is false.
        return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
               (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    };
    if (watched == SymbolEdit->view()) {
        // Return chooses its one item as Return in the combo does, and Escape leaves the list for the text as Escape
        // in the combo does; a click only closes the list, as before.
        if (plainReturn()) {
            SymbolEdit->hidePopup();
            GoToShownSymbol();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            SymbolEdit->hidePopup();
            ReturnToText();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == ScopeList->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            ScopeListMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonPress && state.PopupMode == 1) {
            // The press is consumed below and does not reach the list, so the row has to be made
            // current here.
            if (QListWidgetItem* item = ScopeList->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
                ScopeList->setCurrentItem(item);
            // Closing sets the mode to 0, so RefreshAtCaret at the end of the jump works on a
            // closed popup; the selected row survives.
            ClosePopup();
            JumpToSelectedScope();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == ScopeEdit->lineEdit() || watched == ScopeEdit) {
        if (event->type() == QEvent::FocusOut) {
            // Leaving the combo hides the list but keeps its mode, so that a click into the list still finds it. A
            // scope chosen while a parse ran is dropped when the user goes elsewhere, not when the window goes.
            if (!ScopeList->hasFocus() && !ScopeList->underMouse())
                ScopeListPanel->hide();
            // A context menu takes the focus with PopupFocusReason and, like a change of window,
            // does not drop the choice.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !ScopeEditHasKeys())
                pendingScope.reset();
        } else if (event->type() == QEvent::FocusIn && (state.PopupMode == 2 || state.PopupMode == 3)) {
            // Left open, such a list would get the arrow keys handled below, and its member or
            // word rows would be shown as scopes.
            ClosePopup();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_End:
            case Qt::Key_Home:
            case Qt::Key_Up:
            case Qt::Key_Down: {
                // An arrow key in the closed box opens the whole list without a filter, then moves
                // in it.
                if (!!ScopeListPanel->isHidden())
                    btn_ShowScopeClick();
                QKeyEvent copy(QEvent::KeyPress, key->key(), Qt::NoModifier);
                // The list moves its selection as if it had the keys, while the focus stays in the
                // scope box. sendEvent returns after the event has been handled, so currentItem
                // below is already the new row.
                QCoreApplication::sendEvent(ScopeList, &copy);
                if (QListWidgetItem* item = ScopeList->currentItem(); item && item->isSelected()) {
                    ShowScopeEntry(item->text(), item->data(Qt::UserRole).toLongLong());
                    ShowScopeListSelection();
                    // The name just shown is selected, so typing after an arrow key starts a new
                    // filter instead of adding to the name.
                    ScopeEdit->lineEdit()->selectAll();
                }
                // Consumed so that the combo does not also act on the key with its own single
                // item.
                return true;
            }
            case Qt::Key_Escape:
                ReturnToText();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Typing has already selected the first match, so this goes there unless the arrow
                // keys or the mouse chose another row.
                ClosePopup();
                JumpToSelectedScope();
                return true;
            default:
                break;
            }
        }
    }
    // The cast is valid only for a widget, so isWidgetType is tested before it.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched))) {
        // The bar's other controls: Escape leaves each of them for the text, the drop-down button answers Return
        // as it answers Space, by opening its list, and Return in the symbol combo chooses its symbol, as Return in
        // its list does.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            ReturnToText();
            return true;
        }
        if (watched == btn_ShowScope && plainReturn()) {
            btn_ShowScope->click();
            return true;
        }
        if ((watched == SymbolEdit || watched == SymbolEdit->lineEdit()) && plainReturn()) {
            GoToShownSymbol();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Looks up the symbol at the caret: kind 0 its definition, 1 its declaration, 2 its references.
// The entries shown in the two combos and the word at the cursor form the question, RunJumpQueries
// puts it to the parser, and ResolveJumpAnswer turns the answer into one of the actions below.
// Without a usable parse result the call does nothing.
void TScopeBar::JumpToSymbol(int kind) {
    TSourceParser& parser = owner.Parser();
    if (panel.ParseInProgress() || state.ParseHandle == 0 || !parser.Bound())
        return;
    // The combos may hold a previewed row or a pending scope, both stored with entry 0; this puts
    // the caret's own scope and symbol back before their numbers are read.
    RefreshAtCaret();
    const std::string word = editor.SynEditor->WordAtCursor();
    const int scopeEntry = ScopeEdit->count() > 0 ? static_cast<int>(ScopeEdit->itemData(0).toLongLong()) : 0;
    // An empty symbol text counts as no symbol and gives 0, the same number SetComboItem gets for
    // a word the parser has no text for.
    const int symbolEntry = SymbolEdit->count() > 0 && !SymbolEdit->itemText(0).isEmpty()
                                ? static_cast<int>(SymbolEdit->itemData(0).toLongLong())
                                : 0;
    std::vector<char> buffer;
    const int r = RunJumpQueries(
        kind,
        [&](int which, std::vector<char>& b) {
            // The conditional needs one common type, so the three queries must keep the same
            // signature. A value of which other than the first two asks for references.
            auto find = which == JumpDefinition    ? parser.FindDefinition
                        : which == JumpDeclaration ? parser.FindDeclaration
                                                   : parser.FindReference;
            const int result = find(scopeEntry, symbolEntry, word.c_str(), b.data(), static_cast<int>(b.size()));
            // Ends the answer inside the buffer, as the size passed is the whole buffer. The
            // buffer must not be empty when this is called.
            b.back() = '\0';
            return result;
        },
        buffer);
    const TJumpResolution resolution = ResolveJumpAnswer(
        r, buffer.data(), host.ActiveEditor() ? ViewOf(*host.ActiveEditor()).GetFileName() : std::string(),
        [](const std::string& f) {
            // With an error_code a path that cannot be examined counts as no file instead of
            // throwing.
            std::error_code ec;
            return std::filesystem::is_regular_file(f, ec);
        });
    TNavigation& navigation = host.Navigation();
    switch (resolution.Action) {
    case TJumpAction::NotFound:
        PromptService().MessageBox(
            FormatWithString(LanguageText("msg_info", 76036, "Fail to find the symbol \"%s\"."), word),
            ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
        break;
    case TJumpAction::OpenFile:
        navigation.OpenFileAtLine(resolution.File, 0, 0);
        break;
    case TJumpAction::MissingFile:
        PromptService().MessageBox(
            FormatWithString(LanguageText("msg_info", 76002, "Fail to open file \"%s\"."), resolution.File),
            ApplicationTitle(), MB_OK | MB_ICONERROR);
        break;
    case TJumpAction::OpenPlace:
        navigation.OpenFileAtLine(resolution.Places[0].File, resolution.Places[0].Line, resolution.Places[0].Column);
        break;
    case TJumpAction::Choose: {
        // The dialog is given the addresses of elements in resolution.Places. That vector outlives
        // the dialog and is not changed meanwhile, so the chosen result can still be read after
        // exec returns.
        TFindResultForm dialog(&editor.Window());
        for (const TFindResult& place : resolution.Places)
            dialog.AddResult(place.Text, place.Image, place.File, place.Line, place.Column, &place);
        dialog.SetTitle(kind, word, static_cast<int>(resolution.Places.size()));
        if (dialog.exec() == QDialog::Accepted)
            if (const TFindResult* chosen = dialog.GetSelectedResult())
                navigation.OpenFileAtLine(chosen->File, chosen->Line, chosen->Column);
        break;
    }
    // Nothing is opened and no message is shown.
    case TJumpAction::None:
        break;
    }
}
