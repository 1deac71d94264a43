/*
 * Shows one of the three folder lists of a configuration at a time and lets the user edit it. The
 * work is done in Model: a handler copies the list's current row into Model.Selected, calls the
 * model, and ShowItems then draws the list again from Model.Items. Edits go straight into the
 * TBuilderPaths objects given to SetPaths, which has to run before they have any effect.
 * Auto-detect goes round Model.Items and appends to the three path objects directly, so the shown
 * list is read again afterwards.
 */
#include "DirectoriesFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "BuilderPaths.h"
#include "CompilerAutoDetect.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "LocateCompilerForm.h"
#include "PromptService.h"

namespace {

// An entry whose folder did not exist stays grey when it is selected too.
class TMissingFolderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // ShowItems sets the UserRole flag on missing folders only; without it toBool gives false. The
    // base call fills the option from the item and so has to come first. The foreground set on the
    // item covers just the unselected state, hence the HighlightedText colour here.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::UserRole).toBool())
            option->palette.setColor(QPalette::HighlightedText, QColor(128, 128, 128));
    }
};

} // namespace

TDirectoriesFrame::TDirectoriesFrame(QWidget* parent) : TConfigModelPage(parent) {
    setObjectName("DirectoriesFrame");
    label_Directories = new QLabel("&Show directories for:", this);
    combox_Directories = new QComboBox(this);
    combox_Directories->setObjectName("combox_Directories");
    combox_Directories->addItems({"Include Files", "Library Files", "Executable Files"});
    label_Directories->setBuddy(combox_Directories);
    listbox_Directories = new QListWidget(this);
    listbox_Directories->setObjectName("listbox_Directories");
    listbox_Directories->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    listbox_Directories->setItemDelegate(new TMissingFolderDelegate(listbox_Directories));
    btn_Up = MakeArrowButton(this, "btn_Up", Qt::UpArrow);
    btn_Down = MakeArrowButton(this, "btn_Down", Qt::DownArrow);
    btn_AddNew = MakeButton(this, "btn_AddNew", "&Add");
    btn_Remove = MakeButton(this, "btn_Remove", "&Delete");
    btn_DeleteInvalid = MakeButton(this, "btn_DeleteInvalid", "Delete &Invalid Dirs. ");
    btn_AutoDetect = MakeButton(this, "btn_AutoDetect", "Auto-detect");
    // Stays off until SetPaths finds that the configuration has rules to search by.
    btn_AutoDetect->setEnabled(false);

    auto* side = new QVBoxLayout;
    side->addWidget(btn_Up);
    side->addWidget(btn_Down);
    side->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btn_AddNew);
    buttons->addWidget(btn_Remove);
    buttons->addWidget(btn_DeleteInvalid);
    buttons->addStretch(1);
    buttons->addWidget(btn_AutoDetect);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label_Directories, 0, 0);
    grid->addWidget(combox_Directories, 0, 1);
    grid->addWidget(listbox_Directories, 1, 0, 1, 2);
    grid->addLayout(side, 1, 2);
    grid->addLayout(buttons, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    // The activated signal comes only from a choice by the user, so setCurrentIndex in SetPaths
    // does not show the list a second time.
    connect(combox_Directories, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        Model.ShowList(index);
        ShowItems();
    });
    // Wraps a model operation into a click handler: row to model, operation, redraw. The selection
    // must be copied first, because the model works on Selected and is not told when the user
    // clicks another row.
    auto after = [this](void (TDirectoriesPageModel::*op)()) {
        return [this, op] {
            Model.Selected = listbox_Directories->currentRow();
            (Model.*op)();
            ShowItems();
        };
    };
    connect(btn_Up, &QToolButton::clicked, this, after(&TDirectoriesPageModel::MoveUp));
    connect(btn_Down, &QToolButton::clicked, this, after(&TDirectoriesPageModel::MoveDown));
    connect(btn_Remove, &QPushButton::clicked, this, after(&TDirectoriesPageModel::Remove));
    connect(btn_DeleteInvalid, &QPushButton::clicked, this, after(&TDirectoriesPageModel::DeleteInvalid));
    connect(btn_AddNew, &QPushButton::clicked, this, &TDirectoriesFrame::btn_AddNewClick);
    connect(btn_AutoDetect, &QPushButton::clicked, this, &TDirectoriesFrame::btn_AutoDetectClick);
}

// The model starts with the include list, so the box is set to index 0 to match. Auto-detect is
// switched last, as Model.SetPaths works out AutoDetectEnabled from the new rules.
void TDirectoriesFrame::SetPaths(TBuilderPaths* inc, TBuilderPaths* lib, TBuilderPaths* exe, TBuilderAutoDetect* rules,
                                 const std::string& builderType) {
    Model.SetPaths(inc, lib, exe, rules, builderType);
    combox_Directories->setCurrentIndex(0);
    ShowItems();
    btn_AutoDetect->setEnabled(Model.AutoDetectEnabled);
}

void TDirectoriesFrame::ShowItems() {
    // Clearing and refilling would otherwise send row changes for a list that is only half built.
    const QSignalBlocker block(listbox_Directories);
    listbox_Directories->clear();
    for (const TDirectoriesPageModel::TItem& item : Model.Items) {
        auto* w = new QListWidgetItem(Q(item.Text), listbox_Directories);
        // A folder that does not exist is drawn grey, selected or not.
        if (!item.Exists) {
            w->setForeground(QColor(128, 128, 128));
            w->setData(Qt::UserRole, true);
        }
    }
    // With Selected at -1 no row is current.
    listbox_Directories->setCurrentRow(Model.Selected);
}

void TDirectoriesFrame::btn_AddNewClick() {
    // AddStartFolder opens the browser at the selected entry, so the current row has to reach the
    // model before it is called.
    Model.Selected = listbox_Directories->currentRow();
    std::optional<std::string> folder = PromptService().BrowseForFolder(Model.AddStartFolder());
    if (!folder || folder->empty())
        return;
    Model.Add(*folder);
    ShowItems();
}

// Offers the installations found for the compiler, or a manual search when there are none, and
// appends matching folders below the chosen ones to the three lists. Leaving either question with
// Cancel returns before anything is changed.
void TDirectoriesFrame::btn_AutoDetectClick() {
    // The method is public and can be called without a click, so the button's state is tested here
    // as well. The three path pointers are set and cleared together, which is why the test of
    // IncPaths stands for the other two.
    if (!btn_AutoDetect->isEnabled() || !Model.AutoDetect || !Model.IncPaths)
        return;
    const std::vector<std::string> candidates = AutoDetectCandidates(*Model.AutoDetect, SettingsStoreFile);
    bool locateAtOnce = false;
    if (candidates.empty()) {
        const std::string text = ReplacePlaceholder(
            LanguageText("msg_info", 76107,
                         "Quarvel can not find the installatin of compiler \"%s\", do you want to locate it "
                         "manually?"),
            Model.BuilderType);
        if (ShowMessageBox(text, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        // The user has already agreed to search by hand, and the form is told so through this
        // flag.
        locateAtOnce = true;
    }
    std::vector<std::string> chosen;
    {
        // The form lives only in this block: the chosen folders are copied out and it is destroyed
        // before the long search begins.
        TLocateCompilerForm form(parentWidget(), locateAtOnce, candidates);
        if (RunConfigDialog(form) != QDialog::Accepted)
            return;
        chosen = form.SelectedDirs();
    }
    // The search takes a moment over a large tree: its text shows on the list meanwhile.
    listbox_Directories->clear();
    auto* progress = new QListWidgetItem(Q(LanguageText("form_locate_compiler", 82004, "Searching directories...")),
                                         listbox_Directories);
    progress->setForeground(QColor(128, 128, 128));
    QFont bold = progress->font();
    bold.setBold(true);
    progress->setFont(bold);
    progress->setTextAlignment(Qt::AlignHCenter);
    // The search blocks the event loop, so an ordinary update would not be painted until it is
    // over; repaint draws at once.
    listbox_Directories->repaint();
    // One search can add to any of the three lists, also those not on show, so the page is marked
    // by the count and not by what is visible.
    if (AppendMatchingFolders(chosen, *Model.IncPaths, *Model.LibPaths, *Model.ExePaths) > 0)
        Model.Modified = true;
    // The new folders are in the path objects but not yet in Model.Items. Reading the list again
    // also replaces the progress text, even when nothing was found.
    Model.ShowList(combox_Directories->currentIndex());
    ShowItems();
}

void TDirectoriesFrame::ApplyLanguage() {
    const char* s = "form_directories";
    TrLabel(s, 51001, label_Directories);
    TrButton(s, 51002, btn_AddNew);
    TrButton(s, 51003, btn_Remove);
    TrButton(s, 51004, btn_DeleteInvalid);
    TrButton(s, 51005, btn_AutoDetect);
}

// Auto-detect is left out because it depends on the rules and not on enable: TConfigPages::Bind
// calls this after SetPaths, and switching it on here would override that decision.
void TDirectoriesFrame::EnableControls(bool enable) {
    SetInputEnabled(combox_Directories, enable);
    SetInputEnabled(listbox_Directories, enable);
    SetEnabled({btn_Up, btn_Down, btn_AddNew, btn_Remove, btn_DeleteInvalid}, enable);
}

void TDirectoriesFrame::ClearControls() {
    // The pointers go with the configuration: Auto-detect waits for the next binding.
    Model.Clear();
    // The model is empty by now, so this empties the list on the page.
    ShowItems();
    btn_AutoDetect->setEnabled(false);
}
