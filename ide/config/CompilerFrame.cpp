/*
 * Builds the compiler page's widgets and keeps them in step with Model. A user's edit goes to
 * Model first, through a lambda connected in the constructor, and the Show functions then redraw
 * what the edit may have changed. While they fill a widget they block its signals, so a redraw is
 * not taken for another edit. SetOptions binds the options that the edits are stored in, and
 * ClearControls lets go of them.
 */
#include "CompilerFrame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

TCompilerFrame::TCompilerFrame(QWidget* parent) : TConfigModelPage(parent) {
    setObjectName("CompilerOptionsFrame");
    label_Category = new QLabel("&Category:", this);
    combox_Category = new QComboBox(this);
    combox_Category->setObjectName("combox_Category");
    label_Category->setBuddy(combox_Category);
    btn_Function = MakeDefaultsButton(this, PopupMenu, menu_LoadDefault, menu_SaveasDefault);
    chkbox_Options = new QListWidget(this);
    chkbox_Options->setObjectName("chkbox_Options");
    label_RawOptions = new QLabel("&Raw Options: (You can edit following raw options to customize compiler)", this);
    memo_RawOptions = new QPlainTextEdit(this);
    memo_RawOptions->setObjectName("memo_RawOptions");
    memo_RawOptions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_RawOptions->installEventFilter(this);
    label_RawOptions->setBuddy(memo_RawOptions);

    auto* top = new QHBoxLayout;
    top->addWidget(label_Category);
    top->addWidget(combox_Category, 1);
    top->addWidget(btn_Function);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chkbox_Options, 3);
    layout->addWidget(label_RawOptions);
    layout->addWidget(memo_RawOptions, 1);

    connect(menu_LoadDefault, &QAction::triggered, this, [this] {
        Model.LoadDefault();
        ShowRawOptions();
        ShowItems();
    });
    connect(menu_SaveasDefault, &QAction::triggered, this, [this] { Model.SaveAsDefault(); });
    connect(combox_Category, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        Model.ChooseCategory(index);
        ShowItems();
    });
    // Ticking rewrites the raw text, from which the ticks are derived, so the text box and the
    // list are both refilled from Model. ShowItems deletes item, so it must be read before that
    // call.
    connect(chkbox_Options, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        Model.ClickItem(chkbox_Options->row(item), item->checkState() == Qt::Checked);
        ShowRawOptions();
        ShowItems();
    });
    // The box already shows the text just stored, so the check list is the one view to renew.
    connect(memo_RawOptions, &QPlainTextEdit::textChanged, this, [this] {
        Model.SetRawOptions(S(memo_RawOptions->toPlainText()));
        ShowItems();
    });
}

bool TCompilerFrame::eventFilter(QObject* watched, QEvent* event) {
    // Enter inserts no line break in the raw options.
    if (watched == memo_RawOptions && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// With options given, the binding itself marks the model modified; a host that wants the page
// unmarked must call SetModified(false) afterwards. Null empties the three views.
void TCompilerFrame::SetOptions(TBuilderOptions* options) {
    Model.SetOptions(options);
    ShowCategories();
    ShowItems();
    ShowRawOptions();
}

void TCompilerFrame::ShowCategories() {
    const QSignalBlocker block(combox_Category);
    combox_Category->clear();
    for (const std::string& name : Model.Categories)
        combox_Category->addItem(Q(name));
    combox_Category->setCurrentIndex(Model.CategoryIndex);
}

void TCompilerFrame::ShowItems() {
    // setFlags and setCheckState on an item of the list emit itemChanged; unblocked, filling the
    // list would run ClickItem and edit the raw text.
    const QSignalBlocker block(chkbox_Options);
    // clear() forgets the current row, so it is kept here and set again below if the new list
    // reaches that far: row 7 survives a refill of 10 items, but not a change to a category of 5.
    const int row = chkbox_Options->currentRow();
    chkbox_Options->clear();
    for (const TCompilerPageModel::TItem& item : Model.Items) {
        auto* w = new QListWidgetItem(Q(item.Desc), chkbox_Options);
        w->setFlags(w->flags() | Qt::ItemIsUserCheckable);
        w->setCheckState(item.Ticked ? Qt::Checked : Qt::Unchecked);
    }
    if (row < chkbox_Options->count())
        chkbox_Options->setCurrentRow(row);
}

void TCompilerFrame::ShowRawOptions() {
    const QSignalBlocker block(memo_RawOptions);
    // setPlainText moves the caret to the start and drops the undo history, so a box that already
    // holds the text is left alone.
    if (memo_RawOptions->toPlainText() != Q(Model.RawOptions))
        memo_RawOptions->setPlainText(Q(Model.RawOptions));
}

void TCompilerFrame::ApplyLanguage() {
    TrLabel("form_compiler", 50001, label_Category);
    TrLabel("form_compiler", 50002, label_RawOptions);
    TrDefaultsMenu(menu_LoadDefault, menu_SaveasDefault);
}

void TCompilerFrame::EnableControls(bool enable) {
    SetInputEnabled(combox_Category, enable);
    SetInputEnabled(chkbox_Options, enable);
    SetInputEnabled(memo_RawOptions, enable);
    btn_Function->setEnabled(enable);
}

void TCompilerFrame::ClearControls() {
    Model.Clear();
    ShowCategories();
    ShowItems();
    ShowRawOptions();
}
