/*
 * Builds the debugger options page and moves its three settings between widgets and caller.
 * LoadOptions fills the widgets and marks the page unmodified; edits then arrive in Changed, which
 * sets Modified and tells OnChange. SaveOptions reads the widgets back if Modified is set, and
 * hands over either all the values or none.
 */
#include "DebugFrame.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "HelperfunctionsGui.h"
#include "Language.h"
#include "PromptService.h"

namespace {

QString Text(int id, const char* english) {
    return QString::fromStdString(LanguageText("form_debug", id, english));
}

} // namespace

// The widgets are children of the frame, so Qt deletes them with it. Their order of creation also
// gives the default tab order.
TDebugFrame::TDebugFrame(QWidget* owner) : QWidget(owner) {
    setObjectName("DebugFrame");
    chkbox_DetailInfo = Named(new QCheckBox("Fetch &detail info of source file ", this), "chkbox_DetailInfo");
    label_CaptureOutputDelay = Named(new QLabel("Capture &output delay (ms):", this), "label_CaptureOutputDelay");
    edit_CaptureOutputDelay = Named(new QLineEdit(this), "edit_CaptureOutputDelay");
    // The buddy makes the label's "&" shortcut move the focus to the edit field.
    label_CaptureOutputDelay->setBuddy(edit_CaptureOutputDelay);
    label_PipeBufferSize = Named(new QLabel("&Pipe buffer size (KBytes):", this), "label_PipeBufferSize");
    edit_PipeBufferSize = Named(new QLineEdit(this), "edit_PipeBufferSize");
    label_PipeBufferSize->setBuddy(edit_PipeBufferSize);
    for (QLineEdit* edit : {edit_CaptureOutputDelay, edit_PipeBufferSize})
        edit->setMaximumWidth(100);
    // What the delay is: a reply of gdb ends at its prompt, whenever gdb gets to it.
    const QString delay = "How long gdb may fall silent part-way through a reply before the reply is taken as it "
                          "stands; gdb may take as long as it needs to begin one.";
    label_CaptureOutputDelay->setToolTip(delay);
    edit_CaptureOutputDelay->setToolTip(delay);

    auto* column = new QVBoxLayout(this);
    column->addWidget(chkbox_DetailInfo);
    auto* form = new QFormLayout;
    form->addRow(label_CaptureOutputDelay, edit_CaptureOutputDelay);
    form->addRow(label_PipeBufferSize, edit_PipeBufferSize);
    column->addLayout(form);
    column->addStretch(1);

    connect(chkbox_DetailInfo, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(edit_CaptureOutputDelay, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(edit_PipeBufferSize, &QLineEdit::textChanged, this, [this] { Changed(); });
}

void TDebugFrame::LoadOptions(bool detailInfo, int captureOutputDelay, int pipeBufferSize) {
    // The setters below emit toggled and textChanged at once when a value differs. With loading
    // set, Changed ignores them, so filling the page does not count as an edit.
    loading = true;
    chkbox_DetailInfo->setChecked(detailInfo);
    edit_CaptureOutputDelay->setText(QString::number(captureOutputDelay));
    edit_PipeBufferSize->setText(QString::number(pipeBufferSize));
    loading = false;
    Modified = false;
}

// Writes to values only when it returns Stored; on Unchanged and Refused the caller's values stay
// as they were. Modified is left set here, so a refused page is parsed again at the next save.
TDebugFrame::TSaveResult TDebugFrame::SaveOptions(TDebugOptionValues& values) {
    if (!Modified)
        return TSaveResult::Unchanged;
    RefusedField = nullptr;
    int bad = 0;
    auto parsed = ParseDebugOptions(chkbox_DetailInfo->isChecked(), edit_CaptureOutputDelay->text().toStdString(),
                                    edit_PipeBufferSize->text().toStdString(), &bad);
    // A bad of 1 names the delay field; any other number falls to the pipe buffer field. The
    // message quotes the text as typed, such as "5x".
    if (!parsed) {
        // Storing half of the page would leave the two numbers out of step with what the page shows.
        QLineEdit* field = bad == 1 ? edit_CaptureOutputDelay : edit_PipeBufferSize;
        PromptService().MessageBox("\"" + field->text().toStdString() + "\" is not a whole number.", ApplicationTitle(),
                                   MB_OK | MB_ICONERROR);
        RefusedField = field;
        return TSaveResult::Refused;
    }
    values = *parsed;
    return TSaveResult::Stored;
}

// Replaces captions only. No field value changes, so neither Modified nor OnChange is affected,
// and the buddies set in the constructor stay in place.
void TDebugFrame::ApplyLanguage() {
    chkbox_DetailInfo->setText(Text(68001, "Fetch &detail info of source file "));
    label_CaptureOutputDelay->setText(Text(68002, "Capture &output delay (ms):"));
    label_PipeBufferSize->setText(Text(68003, "&Pipe buffer size (KBytes):"));
}

// Runs per signal, not once per page: typing 250 into an empty field calls OnChange three times.
void TDebugFrame::Changed() {
    if (loading)
        return;
    Modified = true;
    if (OnChange)
        OnChange();
}
