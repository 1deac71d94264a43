/*
 * Shows scopes in a list that narrows as the user types, and gives the entry of the chosen row.
 * Entries holds the full list; Fill builds the rows from it and the filter, and each row carries
 * its entry value, so that rows are matched with Entries by value and not by position. Keys typed
 * in the filter box also move the selection, through the event filter. A choice made while
 * EntriesCurrent says no is remembered, and ReplaceEntries repeats it on the new entries.
 */
#include "AllSymbolsForm.h"

#include <optional>
#include <utility>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "FindResultForm.h"
#include "JumpModel.h"
#include "Language.h"
#include "PopupPlacement.h"
#include "SymbolImages.h"

namespace {

// Rows drawn as the scope list draws them: indentation, image, name.
class TScopeRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TScopeItemParts parts = SplitScopeItem(index.data(Qt::DisplayRole).toString());
        // One indent level is as wide as four spaces in the row's font, so level 2 starts eight
        // spaces in.
        const int indent = option.fontMetrics.horizontalAdvance(QString(4 * parts.Indent, u' '));
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(r, option.palette.base());
        // The highlight leaves out the indentation and the 16 pixels of the image column, which
        // keep the base colour.
        if (selected)
            p->fillRect(QRect(r.left() + indent + 16, r.top(), r.width() - indent - 16, r.height()),
                        option.palette.highlight());
        if (parts.Image >= 0)
            p->drawPixmap(r.left() + 2 + indent, r.top() + 1, SymbolImage(parts.Image));
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        // The image column is left free even without an image, so that names of one level line up.
        const int x = r.left() + 16 + indent;
        p->drawText(QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, parts.Name);
        p->restore();
    }
};

} // namespace

TAllSymbolsForm::TAllSymbolsForm(QWidget* owner) : QDialog(owner) {
    setObjectName("AllSymbolsForm");
    setWindowTitle(QString::fromStdString(LanguageText("form_allsymbols", 66001, "Go to Scope")));
    resize(444, 332);
    auto* column = new QVBoxLayout(this);
    edit_Select = new QLineEdit(this);
    edit_Select->setObjectName("edit_Select");
    column->addWidget(edit_Select);
    listbox_Symbols = new QListWidget(this);
    listbox_Symbols->setObjectName("listbox_Symbols");
    listbox_Symbols->setUniformItemSizes(true);
    listbox_Symbols->setItemDelegate(new TScopeRowDelegate(listbox_Symbols));
    column->addWidget(listbox_Symbols, 1);
    edit_Text = new QPlainTextEdit(this);
    edit_Text->setObjectName("edit_Text");
    edit_Text->setReadOnly(true);
    edit_Text->setFixedHeight(48);
    edit_Text->setBackgroundRole(QPalette::Button);
    column->addWidget(edit_Text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btn_Ok = new QPushButton(QString::fromStdString(LanguageText("form_allsymbols", 66002, "Select")), this);
    btn_Ok->setObjectName("btn_Ok");
    btn_Ok->setDefault(true);
    btn_Cancel = new QPushButton(QString::fromStdString(LanguageText("form_allsymbols", 66003, "Close")), this);
    btn_Cancel->setObjectName("btn_Cancel");
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    column->addLayout(buttons);
    // accept is virtual, so this connection and the double click below reach the override, with
    // its check that the entries are current.
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit_Select, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (EditChangeEnabled)
            Fill(text);
    });
    connect(listbox_Symbols, &QListWidget::itemClicked, this, [this] {
        ShowEntryName();
        ShowEntryText();
        // Back to the filter box, where typing and the arrow keys are handled.
        edit_Select->setFocus();
    });
    connect(listbox_Symbols, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    edit_Select->installEventFilter(this);
    AllSymbolsForm = this;
}

TAllSymbolsForm::~TAllSymbolsForm() {
    // A form created later may have taken over the global pointer, which must then stay.
    if (AllSymbolsForm == this)
        AllSymbolsForm = nullptr;
}

void TAllSymbolsForm::SetTitle(bool allFiles) {
    const std::string current = windowTitle().toStdString();
    setWindowTitle(QString::fromStdString(allFiles ? LanguageText("form_allsymbols", 66004, current)
                                                   : LanguageText("form_allsymbols", 66001, current)));
}

// Appends: repeated calls add up, and the rows appear only with the next Fill, such as the one in
// showEvent.
void TAllSymbolsForm::SetEntries(const std::vector<TScopeItem>& entries) {
    Entries.insert(Entries.end(), entries.begin(), entries.end());
}

void TAllSymbolsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Fill(QString());
}

void TAllSymbolsForm::ReplaceEntries(const std::vector<TScopeItem>& entries) {
    // The choice and the pending flag are both taken before anything changes: ChoiceOf needs the
    // old Entries, and Fill resets acceptWhenCurrent.
    const std::optional<TScopeChoice> chosen = ChoiceOf(Entries, SelectedEntry());
    const bool accepting = std::exchange(acceptWhenCurrent, false);
    Entries = entries;
    // Selects the first row as a fallback. If the chosen scope is gone or hidden by the filter,
    // that row stays selected and a pending accept lapses.
    Fill(filter);
    const int index = chosen ? FindChoice(Entries, *chosen) : -1;
    if (index < 0)
        return;
    for (int row = 0; row < listbox_Symbols->count(); ++row)
        if (listbox_Symbols->item(row)->data(Qt::UserRole).toLongLong() == Entries[size_t(index)].Entry) {
            listbox_Symbols->setCurrentRow(row);
            ShowEntryText();
            // Asks EntriesCurrent again, so the choice may be put off once more.
            if (accepting)
                accept();
            return;
        }
}

// A postponed choice only sets the flag; a changed filter or an arrow key cancels it,
// ReplaceEntries takes it up.
void TAllSymbolsForm::accept() {
    if (EntriesCurrent && !EntriesCurrent()) {
        acceptWhenCurrent = true;
        return;
    }
    QDialog::accept();
}

void TAllSymbolsForm::Fill(const QString& typed) {
    // Keeps what was typed, as the box itself may later show a scope's name put there by
    // ShowEntryName.
    filter = typed;
    acceptWhenCurrent = false;
    QStringList texts;
    for (const TScopeItem& item : Entries)
        texts << item.Text;
    listbox_Symbols->clear();
    for (int k : FilterEntries(texts, filter)) {
        auto* row = new QListWidgetItem(Entries[size_t(k)].Text, listbox_Symbols);
        row->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(Entries[size_t(k)].Entry));
    }
    // Without a match the text box keeps the text of the scope shown last.
    if (listbox_Symbols->count() > 0) {
        listbox_Symbols->setCurrentRow(0);
        ShowEntryText();
    }
}

intptr_t TAllSymbolsForm::SelectedEntry() const {
    QListWidgetItem* item = listbox_Symbols->currentItem();
    return item && item->isSelected() ? static_cast<intptr_t>(item->data(Qt::UserRole).toLongLong()) : 0;
}

void TAllSymbolsForm::ShowEntryName() {
    QListWidgetItem* item = listbox_Symbols->currentItem();
    if (!item)
        return;
    // setText emits textChanged at once; without the flag, Fill would filter the list by the name
    // just shown.
    EditChangeEnabled = false;
    edit_Select->setText(SplitScopeItem(item->text()).Name);
    EditChangeEnabled = true;
}

void TAllSymbolsForm::ShowEntryText() {
    const intptr_t entry = SelectedEntry();
    if (entry == 0 || !EntryText)
        return;
    if (const char* text = EntryText(entry))
        edit_Text->setPlainText(QString::fromUtf8(text));
}

bool TAllSymbolsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_Select && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            acceptWhenCurrent = false;
            // -1 stands for no selected row, also when a current row is left unselected.
            const int row = listbox_Symbols->currentItem() && listbox_Symbols->currentItem()->isSelected()
                                ? listbox_Symbols->currentRow()
                                : -1;
            const int next = key == Qt::Key_Down ? RowAfterDown(row, listbox_Symbols->count()) : RowAfterUp(row);
            listbox_Symbols->setCurrentRow(next < listbox_Symbols->count() ? next : -1);
            if (next < 0)
                listbox_Symbols->clearSelection();
            // An entry with the value 0 looks like no selection to SelectedEntry, so the row
            // itself is asked too.
            if (SelectedEntry() != 0 ||
                (listbox_Symbols->currentItem() && listbox_Symbols->currentItem()->isSelected())) {
                ShowEntryName();
                ShowEntryText();
                // With the name selected, the next typed character replaces it and starts a new
                // filter.
                edit_Select->selectAll();
            }
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (listbox_Symbols->currentItem() && listbox_Symbols->currentItem()->isSelected())
                accept();
            // Taken even with nothing selected; passed on, the key would press the dialog's
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
