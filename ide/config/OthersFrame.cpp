/*
 * Ties the extension boxes and the build log controls to TOthersPageModel. User input reaches the
 * model through signals that Qt sends for user actions only, so ShowValues can fill the widgets
 * without writing anything back. For the same reason, code that changes a box on the user's behalf
 * has to update the model itself. The log file box and its browse button are usable only while the
 * log check box is both enabled and checked.
 */
#include "OthersFrame.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "BuilderFile.h"
#include "FileFilters.h"
#include "Language.h"

// Starts empty, in which case btn_BrowseClick opens Qt's own save dialog. It is static, so a
// function set here serves every TOthersFrame.
std::function<std::optional<std::string>(const TFileDialogRequest&)> TOthersFrame::SaveLogDialog;

TOthersFrame::TOthersFrame(QWidget* parent) : TConfigModelPage(parent) {
    setObjectName("OthersFrame");
    group_Extensions = new QGroupBox("File Extensions", this);
    // label and box are references to the member pointers, so each call creates the two widgets
    // and stores them in the frame. The members are null until then, so the calls must come before
    // the layout and the connections.
    auto edit = [this](const char* name, const char* text, QLabel*& label, QLineEdit*& box) {
        label = new QLabel(text, group_Extensions);
        box = new QLineEdit(group_Extensions);
        box->setObjectName(name);
        label->setBuddy(box);
    };
    edit("edit_LibExt", "Lib&ary extension:", label_LibExt, edit_LibExt);
    edit("edit_ObjExt", "&Object file extension:", label_ObjExt, edit_ObjExt);
    edit("edit_ResExt", "&Resource object file prefix:", label_ResExt, edit_ResExt);
    auto* extensions = new QFormLayout(group_Extensions);
    extensions->addRow(label_LibExt, edit_LibExt);
    extensions->addRow(label_ObjExt, edit_ObjExt);
    extensions->addRow(label_ResExt, edit_ResExt);

    group_BuildLog = new QGroupBox("Build Log", this);
    chkbox_SaveBuildLog = new QCheckBox("&Save Build Log", group_BuildLog);
    chkbox_SaveBuildLog->setObjectName("chkbox_SaveBuildLog");
    label_BuildLogFile = new QLabel("Log &File:", group_BuildLog);
    edit_BuildLogFile = new QLineEdit(group_BuildLog);
    edit_BuildLogFile->setObjectName("edit_BuildLogFile");
    label_BuildLogFile->setBuddy(edit_BuildLogFile);
    btn_Browse = MakeButton(group_BuildLog, "btn_Browse", "...");
    label_Hint =
        new QLabel("$(PrjDir) = Project Directory\n$(QVRoot) = Quarvel Installation Directory", group_BuildLog);
    label_Hint->setStyleSheet("color: navy");
    auto* row = new QHBoxLayout;
    row->addWidget(label_BuildLogFile);
    row->addWidget(edit_BuildLogFile, 1);
    row->addWidget(btn_Browse);
    auto* log = new QVBoxLayout(group_BuildLog);
    log->addWidget(chkbox_SaveBuildLog);
    log->addLayout(row);
    log->addWidget(label_Hint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group_Extensions);
    layout->addWidget(group_BuildLog);
    layout->addStretch(1);

    const std::pair<QLineEdit*, int> extensionBoxes[] = {
        {edit_LibExt, ConfigLibExt}, {edit_ObjExt, ConfigObjExt}, {edit_ResExt, ConfigResExt}};
    // The init-capture kind = kind gives each handler its own copy; C++17 doesn't allow a
    // structured binding to be captured directly.
    for (auto [box, kind] : extensionBoxes)
        connect(box, &QLineEdit::textEdited, this,
                [this, kind = kind](const QString& text) { Model.SetExtension(kind, S(text)); });
    connect(edit_BuildLogFile, &QLineEdit::textEdited, this,
            [this](const QString& text) { Model.SetBuildLogFile(S(text)); });
    // clicked isn't sent by setChecked, so showing a configuration doesn't run this handler. That
    // is why ShowValues calls ShowLogEnabled itself.
    connect(chkbox_SaveBuildLog, &QCheckBox::clicked, this, [this](bool checked) {
        Model.SetSaveBuildLog(checked);
        ShowLogEnabled();
    });
    connect(btn_Browse, &QPushButton::clicked, this, &TOthersFrame::btn_BrowseClick);
}

void TOthersFrame::SetConfig(TBuilderFile* config) {
    Model.SetConfig(config);
    ShowValues();
}

void TOthersFrame::ShowValues() {
    edit_LibExt->setText(Q(Model.LibExt));
    edit_ObjExt->setText(Q(Model.ObjExt));
    edit_ResExt->setText(Q(Model.ResExt));
    edit_BuildLogFile->setText(Q(Model.BuildLogFile));
    chkbox_SaveBuildLog->setChecked(Model.SaveBuildLog);
    ShowLogEnabled();
}

void TOthersFrame::ShowLogEnabled() {
    // The enabled state counts too: on a disabled page, a checked box must not make the file box
    // and the browse button usable.
    const bool on = chkbox_SaveBuildLog->isEnabled() && chkbox_SaveBuildLog->isChecked();
    SetInputEnabled(edit_BuildLogFile, on);
    btn_Browse->setEnabled(on);
}

void TOthersFrame::btn_BrowseClick() {
    TFileDialogRequest request;
    request.filter = LogFilter;
    request.proposedFile = "Build.log";
    request.title = LanguageText("msg_id", 76090, "Save Log As");
    std::optional<std::string> chosen;
    if (SaveLogDialog) {
        chosen = SaveLogDialog(request);
    } else {
        const QString file =
            QFileDialog::getSaveFileName(this, Q(request.title), Q(request.proposedFile), QtNameFilter(request.filter));
        if (!file.isEmpty())
            chosen = S(file);
    }
    // Cancelling leaves chosen without a value, and an empty name is treated the same way: box and
    // model keep the old file.
    if (!chosen || chosen->empty())
        return;
    const std::string name = LogFileChoice(*chosen);
    edit_BuildLogFile->setText(Q(name));
    // setText doesn't send textEdited, so without this call the chosen name would be shown but
    // never reach the model.
    Model.SetBuildLogFile(name);
}

void TOthersFrame::ApplyLanguage() {
    const char* s = "form_others";
    TrGroup(s, 54001, group_Extensions);
    TrLabel(s, 54002, label_LibExt);
    TrLabel(s, 54003, label_ObjExt);
    TrLabel(s, 54004, label_ResExt);
    TrGroup(s, 54005, group_BuildLog);
    TrButton(s, 54006, chkbox_SaveBuildLog);
    TrLabel(s, 54007, label_BuildLogFile);
    TrLabel(s, 54008, label_Hint);
    label_Hint->setStyleSheet("color: navy");
}

void TOthersFrame::EnableControls(bool enable) {
    for (QLineEdit* box : {edit_LibExt, edit_ObjExt, edit_ResExt, edit_BuildLogFile})
        SetInputEnabled(box, enable);
    // The check box must be enabled before ShowLogEnabled reads its state. That call then disables
    // the log file box again, which the loop has just enabled, if no log is to be saved.
    chkbox_SaveBuildLog->setEnabled(enable);
    if (enable)
        ShowLogEnabled();
    else
        btn_Browse->setEnabled(false);
}

void TOthersFrame::ClearControls() {
    // The model is cleared first because ShowValues copies its fields into the widgets.
    Model.Clear();
    ShowValues();
}
