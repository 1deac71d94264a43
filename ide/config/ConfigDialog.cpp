/*
 * Builds the common frame of a configuration dialog and connects its controls to their handlers.
 * Unsaved changes are kept in two places, Modified for the dialog itself and the marks of the
 * pages behind Pages; Apply is enabled while either is set, and OK closes the dialog once both are
 * clear. FormShow runs at the first show. Helpers that change the configuration box call
 * combox_BuildConfigChange themselves. Apart from the Apply button's update, which tests for null,
 * the functions that use Pages expect it to be set.
 */
#include "ConfigDialog.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "BuilderFile.h"
#include "ConfigControls.h"
#include "ConfigNames.h"
#include "ConfigPages.h"
#include "DirectoriesFrame.h"
#include "HelpButton.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "PromptService.h"
#include "SaveConfigForm.h"

TConfigDialog::TConfigDialog(QWidget* owner, const char* name, const char* caption, const char* setDebugText,
                             const char* applyText, int helpContext)
    : QDialog(owner) {
    setObjectName(name);
    setWindowTitle(caption);
    label_BuildConfig = new QLabel("&Build Configuraion:", this);
    combox_BuildConfig = new TConfigEntryCombo(this);
    combox_BuildConfig->setObjectName("combox_BuildConfig");
    label_BuildConfig->setBuddy(combox_BuildConfig);
    btn_Function = new QToolButton(this);
    btn_Function->setObjectName("btn_Function");
    btn_Function->setText(">");
    btn_SetDebug = MakeButton(this, "btn_SetDebug", setDebugText);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    PopupMenu = new QMenu(this);
    menu_DebugRelease = PopupMenu->addAction("Debug/Release");
    PopupMenu->addSeparator();
    menu_NewConfig = PopupMenu->addAction("New Configuration...");
    menu_SaveConfigAs = PopupMenu->addAction("Save Configuration As....");
    menu_RemoveConfig = PopupMenu->addAction("Remove Configuration");
    btn_Ok = MakeButton(this, "btn_Ok", "OK");
    btn_Ok->setDefault(true);
    btn_Cancel = MakeButton(this, "btn_Cancel", "Cancel");
    btn_Apply = MakeButton(this, "btn_Apply", applyText);
    btn_Apply->setEnabled(false);
    HelpSpeedButton = MakeHelpButton(this, helpContext);

    auto* top = new QHBoxLayout;
    top->addWidget(label_BuildConfig);
    top->addWidget(combox_BuildConfig, 1);
    top->addWidget(btn_Function);
    top->addWidget(btn_SetDebug);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpSpeedButton);
    buttons->addStretch(1);
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    buttons->addWidget(btn_Apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);

    // activated reports a choice by the user but not a setCurrentIndex from code, which is why
    // ShowAddedEntry and RemoveShownEntry call the handler directly.
    connect(combox_BuildConfig, qOverload<int>(&QComboBox::activated), this, [this] { combox_BuildConfigChange(); });
    connect(btn_Function, &QToolButton::clicked, this, [this] { PopupMenu->popup(QCursor::pos()); });
    connect(btn_SetDebug, &QPushButton::clicked, this, [this] { menu_DebugReleaseClick(); });
    connect(menu_DebugRelease, &QAction::triggered, this, [this] { menu_DebugReleaseClick(); });
    connect(menu_NewConfig, &QAction::triggered, this, [this] { menu_NewConfigClick(); });
    connect(menu_SaveConfigAs, &QAction::triggered, this, [this] { menu_SaveConfigAsClick(); });
    connect(menu_RemoveConfig, &QAction::triggered, this, [this] { menu_RemoveConfigClick(); });
    connect(btn_Apply, &QPushButton::clicked, this, [this] { act_ApplyBtnExecute(); });
    connect(btn_Ok, &QPushButton::clicked, this, [this] { btn_OkClick(); });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The Apply button follows the marks on idle, as an action's update does.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, [this] { act_ApplyBtnUpdate(); });
    // The marks of the pages are polled ten times a second, so an edit reaches the button after
    // about 100 ms at most while the event loop runs.
    idle->start(100);
}

TConfigDialog::~TConfigDialog() = default;

std::vector<std::string> TConfigDialog::Entries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < combox_BuildConfig->count(); ++i)
        entries.push_back(S(combox_BuildConfig->itemText(i)));
    return entries;
}

void TConfigDialog::act_ApplyBtnUpdate() {
    // The timer starts in the constructor, so this test has to hold up while Pages is still null.
    btn_Apply->setEnabled(Modified || (Pages && Pages->AnyModified()));
}

void TConfigDialog::btn_OkClick() {
    // The button may lag behind the last edit by one timer interval; without this refresh a quick
    // OK could close the dialog and lose that edit.
    act_ApplyBtnUpdate();
    if (btn_Apply->isEnabled()) {
        act_ApplyBtnExecute();
        // A mark that is still set after applying means the changes were not fully taken over, so
        // the dialog stays open with them.
        if (Modified || Pages->AnyModified())
            return;
    }
    accept();
}

void TConfigDialog::menu_DebugReleaseClick() {
    if (!Config)
        return;
    // The mode must change before the pages are bound again: the Compiler page, for one, picks the
    // Debug or Release text by the mode it finds at that time.
    ToggleBuildMode(*Config);
    Pages->BindModes(*Config);
    MarkShownMode();
    // The mode belongs to the configuration and not to a page, so the dialog's own mark records
    // the change.
    Modified = true;
    act_ApplyBtnUpdate();
}

// The menu texts come from one language section whichever dialog is shown. Pages must exist by
// now.
void TConfigDialog::ApplySharedLanguage() {
    const char* s = "form_buildoptions";
    TrMenu(s, 55004, menu_DebugRelease);
    TrMenu(s, 55005, menu_NewConfig);
    TrMenu(s, 55006, menu_SaveConfigAs);
    TrMenu(s, 55007, menu_RemoveConfig);
    TrOkCancel(btn_Ok, btn_Cancel);
    TrButton("cmd_general", 20107, btn_Apply);
    Pages->ApplyLanguage();
}

// Belongs after a completed apply: btn_OkClick takes marks that remain as a reason not to close.
void TConfigDialog::MarkApplied() {
    Modified = false;
    Pages->ClearModified();
    act_ApplyBtnUpdate();
}

void TConfigDialog::ShowAddedEntry(const std::string& name) {
    combox_BuildConfig->addItem(Q(name));
    combox_BuildConfig->setCurrentIndex(combox_BuildConfig->count() - 1);
    combox_BuildConfigChange();
}

void TConfigDialog::AutoDetectFolders() {
    // The folder page is brought to the front first, so the user sees the search start and its
    // results where they appear.
    PageControl->setCurrentWidget(Pages->DirectoriesFrame);
    Pages->DirectoriesFrame->btn_AutoDetectClick();
    act_ApplyBtnUpdate();
}

// Reads Config without a test, so a configuration must be bound. The name and type lines are built
// first and then take the place of %s in the question; any answer but OK counts as no.
bool TConfigDialog::ConfirmRemoveConfig() const {
    const std::string description = LanguageText("msg_info", 76057, "Configuration:") + " " + Config->GetName() + "\n" +
                                    LanguageText("msg_info", 76058, "Builder Type:") + " " + Config->GetType() + "\n";
    const std::string question = ReplacePlaceholder(
        LanguageText("msg_info", 76059, "Do you really want to remove following build configuration?\n\n%s"),
        description);
    return ShowMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void TConfigDialog::RemoveShownEntry() {
    const int index = combox_BuildConfig->currentIndex();
    if (index >= 0)
        combox_BuildConfig->removeItem(index);
    // The first entry follows the removed one: of three entries with the last removed, index 0 is
    // shown next. An emptied box gets -1, and the handler below runs in that case too, so it has
    // to cope with no entry.
    combox_BuildConfig->setCurrentIndex(combox_BuildConfig->count() > 0 ? 0 : -1);
    combox_BuildConfigChange();
}

// Offers the present name as the start of the new one. A cancelled dialog gives nullopt, which
// keeps it apart from an empty text; an accepted one gives the text just as the box holds it, so
// checks on the name are not made here.
std::optional<std::string> TConfigDialog::AskConfigName(TSaveConfigForm& form) {
    form.label_OldFileName->setText(Q(Config->GetName()));
    form.edit_NewFileName->setText(Q(Config->GetName()));
    if (RunConfigDialog(form) != QDialog::Accepted)
        return std::nullopt;
    return S(form.edit_NewFileName->text());
}

void TConfigDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event at each show, also when a minimized window is restored, but the dialog
    // must be filled once. The flag is set before FormShow so that a show event raised during it
    // does not start it again.
    if (!shown) {
        shown = true;
        FormShow();
    }
}
