/*
 * Shows a child process's text in a read-only pane and hands lines typed below it to the attached
 * runner. The controls are made late: the first setVisible(true) or the first call of an accessor
 * such as memo_Console() leads to MakeControls, and code that can run earlier tests the pointers
 * first. A typed line enters through act_SendButtonExecute, which sends it at once or holds it
 * until a timer finds the runner ready. Settings is loaded in the constructor, read by each write
 * to the pane, changed by the context menu and written back by SaveSettings.
 */
#include "ConsoleForm.h"

#include <filesystem>

#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "Language.h"
#include "PromptService.h"
#include "RunExe.h"
#include "SynColors.h"

namespace {

// The console keeps the newest text up to this many characters: a program that prints without end must not fill
// the memory with it.
constexpr int MaxConsoleCharacters = 1024 * 1024;
// How often a line held for a busy runner looks whether it is taken now.
constexpr int HeldLineLookMs = 20;

// Style is read bit by bit, so 3 gives bold and italic together. The preset name "Terminal" is
// mapped to the Monospace family rather than looked up as it stands.
QFont FontOf(const TConsoleFont& f) {
    QFont font(QString::fromStdString(f.Name), f.Size);
    if (f.Name == "Terminal")
        font.setStyleHint(QFont::Monospace), font.setFamily("Monospace");
    font.setBold(f.Style & 1);
    font.setItalic(f.Style & 2);
    return font;
}

// The reverse of FontOf for a font picked in a dialog. Qt gives a point size of -1 for a font
// sized in pixels, and 9 then stands in. Bold and italic give 1 + 2 = 3.
TConsoleFont FontFrom(const QFont& font) {
    TConsoleFont f;
    f.Name = font.family().toStdString();
    f.Size = font.pointSize() > 0 ? font.pointSize() : 9;
    f.Style = (font.bold() ? 1 : 0) + (font.italic() ? 2 : 0);
    return f;
}

// Red goes into the lowest byte, the reverse of QRgb's order: red 255, green 128, blue 0 becomes
// 255 + 32768 = 33023. The alpha value is dropped.
TColor ToTColor(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

// No controls exist yet, so ApplySettings only places the window here and Translate only sets its
// title; MakeControls later does the rest of both.
TConsoleForm::TConsoleForm(const std::string& settingsFile, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), settingsFile(settingsFile) {
    setObjectName("ConsoleForm");
    setWindowTitle("Consoler");
    // Remembered for SaveSettings: after a failed read Settings holds the presets, and writing
    // those would replace the user's values.
    settingsReadable = Settings.Read(settingsFile);
    ApplySettings();
    Translate();
}

// The controls must exist before the base class shows the window, because showEvent calls
// ApplyFonts, which uses them without a null test.
void TConsoleForm::setVisible(bool visible) {
    if (visible)
        MakeControls();
    QWidget::setVisible(visible);
}

void TConsoleForm::MakeControls() {
    // The pane's pointer stands for all three controls, which makes repeated calls harmless.
    if (memoConsole)
        return;
    memoConsole = new QTextEdit(this);
    memoConsole->setObjectName("memo_Console");
    memoConsole->setReadOnly(true);
    memoConsole->document()->setUndoRedoEnabled(false); // nothing to undo in a read-only text, and it would keep all
    memoConsole->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memoConsole, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowMenu(at); });
    editCommand = new QLineEdit(this);
    editCommand->setObjectName("edit_Command");
    // Lets eventFilter see Up and Down before the box handles them.
    editCommand->installEventFilter(this);
    btnSend = new QPushButton("&Enter", this);
    btnSend->setObjectName("btn_Send");
    btnSend->setDefault(true);
    connect(btnSend, &QPushButton::clicked, this, [this] { act_SendButtonExecute(); });
    // A default button reacts to Enter only in a QDialog, and this window is a plain QWidget, so
    // the key is connected here. The test keeps Enter without effect while the button is disabled,
    // as during a held line.
    connect(editCommand, &QLineEdit::returnPressed, this, [this] {
        if (btnSend->isEnabled())
            act_SendButtonExecute();
    });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(editCommand, 1);
    bottom->addWidget(btnSend);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(memoConsole, 1);
    column->addLayout(bottom);
    ApplyControlSettings();
    Translate();
    UpdateSend();
}

QTextEdit* TConsoleForm::memo_Console() {
    MakeControls();
    return memoConsole;
}

QLineEdit* TConsoleForm::edit_Command() {
    MakeControls();
    return editCommand;
}

QPushButton* TConsoleForm::btn_Send() {
    MakeControls();
    return btnSend;
}

// The delegated constructor has already read the settings and set a fixed object name, which the
// given name replaces.
TConsoleForm::TConsoleForm(const QString& name, const QString& caption, QWidget* owner)
    : TConsoleForm(ConsoleSettingsFile(QCoreApplication::applicationDirPath().toStdString()), owner) {
    setObjectName(name);
    setWindowTitle(caption);
    Translate();
}

TConsoleForm::~TConsoleForm() = default;

// Needs the controls: ApplyControlSettings tests for them first, and showEvent comes after
// setVisible has made them.
void TConsoleForm::ApplyFonts() {
    memoConsole->setFont(FontOf(Settings.ConsoleFont));
    editCommand->setFont(FontOf(Settings.CommandFont));
}

// The geometry is set before the state, so that a maximised or minimised window has the stored
// rectangle to return to.
void TConsoleForm::ApplySettings() {
    ApplyControlSettings();
    setGeometry(Settings.Left, Settings.Top, Settings.Width, Settings.Height);
    if (Settings.State == 2)
        setWindowState(Qt::WindowMaximized);
    else if (Settings.State == 1)
        setWindowState(Qt::WindowMinimized);
}

// The settings of the controls: at once when they are made, else when they are made.
void TConsoleForm::ApplyControlSettings() {
    if (!memoConsole)
        return;
    // Loading the fonts costs the start much, and the window is hidden then: they come with the first show.
    if (shownOnce)
        ApplyFonts();
    // "No colour" is a terminal's black: the default command colour is white.
    QPalette pane = memoConsole->palette();
    pane.setColor(QPalette::Base,
                  Settings.BackColor == clNone ? QColor(Qt::black) : TColorToQColor(Settings.BackColor));
    memoConsole->setPalette(pane);
    QPalette command = editCommand->palette();
    command.setColor(QPalette::Text, TColorToQColor(Settings.CommandTextColor));
    // Without a colour the box keeps the background it has, unlike the pane, which turns black.
    if (Settings.CommandBackColor != clNone)
        command.setColor(QPalette::Base, TColorToQColor(Settings.CommandBackColor));
    editCommand->setPalette(command);
    memoConsole->setLineWrapMode(Settings.WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

// The pointer is borrowed and never deleted here, so it must be replaced or set to null before the
// runner is destroyed. If another runner takes over while a line is held, the line stays held and
// the next timer tick asks the new runner.
void TConsoleForm::SetRunner(TRunExe* value) {
    runner = value;
    // A held line whose runner has gone stays in the box, for the user to send elsewhere or again.
    if (lineHeld && !runner)
        ReleaseLine();
    UpdateSend();
}

// May be called before the button exists; MakeControls calls it again at its end, so the state is
// not lost.
void TConsoleForm::UpdateSend() {
    if (btnSend)
        btnSend->setEnabled(runner && runner->AcceptsInput() && !lineHeld);
}

// Passes the bytes with their length and adds no line end. Without a runner the line is dropped
// silently. The pane is not written here; echoing a line is a separate call of AddInput.
void TConsoleForm::SendLine(const std::string& line) {
    if (runner)
        runner->SendCommand(line.data(), static_cast<int>(line.size()));
}

// Checks the conditions of the button again, since this method is public and can be called without
// it. A second call during a held line does nothing.
void TConsoleForm::act_SendButtonExecute() {
    if (!runner || !runner->AcceptsInput() || lineHeld)
        return;
    if (runner->TakesLinesLater())
        HoldLine();
    else
        SendCommandLine();
}

// An empty line is sent too, so a bare Enter reaches the program, but it does not enter the
// history. The accessor in the first line makes the controls, so editCommand can be used directly
// after it.
void TConsoleForm::SendCommandLine() {
    const std::string line = edit_Command()->text().toStdString();
    SendLine(line);
    if (!line.empty()) {
        History.Add(line);
        editCommand->setFocus();
    }
    editCommand->clear();
}

// No copy of the line is kept: the read-only box itself holds it until SendCommandLine reads it.
// lineHeld must be set before Translate and UpdateSend, which derive the button's caption and
// state from it.
void TConsoleForm::HoldLine() {
    lineHeld = true;
    edit_Command()->setReadOnly(true);
    if (!heldTimer) {
        heldTimer = new QTimer(this);
        heldTimer->setInterval(HeldLineLookMs);
        connect(heldTimer, &QTimer::timeout, this, [this] { SendHeldLine(); });
    }
    heldTimer->start();
    Translate();
    UpdateSend();
}

// Runs at each tick of the held-line timer. With ticks 20 ms apart, a runner that becomes ready
// after 50 ms is noticed at about 60 ms. A missing runner passes the first test as well, so that
// the line is released instead of waiting forever.
void TConsoleForm::SendHeldLine() {
    if (!lineHeld || (runner && runner->TakesLinesLater()))
        return;
    ReleaseLine();
    // If the runner has stopped accepting input meanwhile, the text stays in the box, editable
    // again.
    if (runner && runner->AcceptsInput())
        SendCommandLine();
}

// Leaves the text in the box. Call it only while a line is held: HoldLine has made the controls by
// then, and editCommand is used without a test.
void TConsoleForm::ReleaseLine() {
    lineHeld = false;
    if (heldTimer)
        heldTimer->stop();
    editCommand->setReadOnly(false);
    Translate();
    UpdateSend();
}

void TConsoleForm::Append(const std::string& text, TColor color) {
    QTextEdit* memo = memo_Console();
    // A cursor separate from the pane's own inserts at the end, wherever the user's cursor or
    // selection is.
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(TColorToQColor(color, palette().color(QPalette::Text)));
    cursor.insertText(QString::fromStdString(text), format);
    QTextDocument* document = memo->document();
    if (document->characterCount() > MaxConsoleCharacters) {
        // The oldest lines go, a quarter of the bound at a time, so that trimming is rare; within the last line
        // only when it is that long.
        const int cut = document->characterCount() - MaxConsoleCharacters * 3 / 4;
        // At 1048577 characters cut is 1048577 - 786432 = 262145. The removal is extended to the
        // end of the line holding that position, so the pane goes on with a whole line.
        const QTextBlock line = document->findBlock(cut);
        const int lineEnd = line.position() + line.length();
        QTextCursor head(document);
        // A block's length counts its separator, so for the last block lineEnd equals
        // characterCount(), which is past the last valid cursor position; the text is then cut
        // inside the line.
        head.setPosition(lineEnd < document->characterCount() ? lineEnd : cut, QTextCursor::KeepAnchor);
        head.removeSelectedText();
    }
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
}

// A command must start its own line, because ConsoleRichText recognises it by the leading '>'.
// After the output "name?" the input "Bob" therefore gives "name?" and, on the next line, ">Bob".
void TConsoleForm::AddInput(const std::string& text) {
    QTextEdit* memo = memo_Console();
    const bool atLineStart = memo->document()->isEmpty() || memo->toPlainText().endsWith('\n');
    Append((atLineStart ? ">" : "\n>") + text + "\n", Settings.InputTextColor);
}

// Adds no line end, so output that arrives in pieces joins up on one line. Empty text returns
// before the controls would be made for nothing.
void TConsoleForm::AddOutput(const std::string& text) {
    if (text.empty())
        return;
    Append(text, Settings.TextColor);
}

// Const, so it does not make the controls; before they exist nothing has been written and the text
// is empty.
std::string TConsoleForm::GetConsoleText() const {
    return memoConsole ? memoConsole->toPlainText().toStdString() : std::string();
}

bool TConsoleForm::SaveToFile(const std::string& name, bool allowReplace) {
    const std::string target = name + ".rtf";
    std::error_code error;
    if (std::filesystem::exists(target, error) && !allowReplace)
        return false;
    // The pane's own colours are not carried over: lines are coloured anew from the present
    // settings, even those written before a colour was changed.
    return ConsoleRichText(GetConsoleText(), Settings.TextColor, Settings.InputTextColor).SaveToFile(target);
}

void TConsoleForm::SaveSettings() {
    const Qt::WindowStates state = windowState();
    // Maximised is tested first, so a window minimised from the maximised state, which carries
    // both flags, is stored as 2.
    Settings.State = state & Qt::WindowMaximized ? 2 : state & Qt::WindowMinimized ? 1 : 0;
    // In the other states the fields keep the last normal rectangle.
    if (Settings.State == 0) {
        Settings.Top = geometry().top();
        Settings.Left = geometry().left();
        Settings.Width = geometry().width();
        Settings.Height = geometry().height();
    }
    // A file that could not be read keeps what it holds.
    if (settingsReadable)
        Settings.Write(settingsFile);
}

// Closing only hides the window, so its text and history remain for the next show. OnClosed runs
// first, so a change it makes to the colours or fonts in Settings is still saved.
void TConsoleForm::closeEvent(QCloseEvent* event) {
    if (OnClosed)
        OnClosed();
    SaveSettings();
    hide();
    event->ignore();
}

void TConsoleForm::showEvent(QShowEvent* event) {
    // Show events come again with later shows, but the fonts need loading once; after this flag is
    // set, ApplyControlSettings applies them itself.
    if (!shownOnce) {
        shownOnce = true;
        ApplyFonts();
    }
    QWidget::showEvent(event);
    edit_Command()->setFocus();
}

// A key is swallowed only when the history yields an entry; otherwise the box handles it as usual.
// During a held line the history is left alone, because setText works on a read-only box too and
// would replace the waiting line.
bool TConsoleForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editCommand && event->type() == QEvent::KeyPress && !lineHeld) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        std::string line;
        if ((key == Qt::Key_Up && History.Up(line)) || (key == Qt::Key_Down && History.Down(line))) {
            editCommand->setText(QString::fromStdString(line));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// A text of the window in the interface language (section "form_console").
QString T(int id, const char* english) {
    return QString::fromStdString(LanguageText("form_console", id, english));
}

} // namespace

// Also serves HoldLine and ReleaseLine as the refresh of the button's caption. The constructor
// calls it before the button exists, hence the test.
void TConsoleForm::Translate() {
    setWindowTitle(T(30001, "Consoler"));
    if (btnSend)
        btnSend->setText(lineHeld ? T(30017, "Busy") : T(30016, "&Enter"));
}

// Built anew at each call, so captions and the check mark are current. Only the pane's own signal
// leads here, so the actions can use the controls without a test. Choices change Settings in
// memory; SaveSettings writes them.
void TConsoleForm::ShowMenu(const QPoint& at) {
    QMenu menu(this);
    QMenu* console = menu.addMenu(T(30002, "Console Window"));
    console->addAction(T(30004, "Font..."), this, [this] {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, memoConsole->font(), this);
        if (ok) {
            memoConsole->setFont(font);
            Settings.ConsoleFont = FontFrom(font);
        }
    });
    // Works on the given Settings field directly. A cancelled dialog returns an invalid colour and
    // leaves the field as it was. The actions below capture this local lambda by value.
    const auto pickColor = [this](TColor& color) {
        const QColor chosen = QColorDialog::getColor(TColorToQColor(color, Qt::black), this);
        if (chosen.isValid())
            color = ToTColor(chosen);
    };
    // This colour and the next need no ApplySettings: AddInput and AddOutput read them at each
    // write, and text already in the pane keeps its colour.
    console->addAction(T(30005, "Command Text Color..."), this, [=, this] { pickColor(Settings.InputTextColor); });
    console->addAction(T(30006, "Output Text Color..."), this, [=, this] { pickColor(Settings.TextColor); });
    console->addAction(T(30007, "Back Color..."), this, [=, this] {
        pickColor(Settings.BackColor);
        ApplySettings();
    });
    QMenu* command = menu.addMenu(T(30003, "Command Window"));
    command->addAction(T(30008, "Font..."), this, [this] {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, editCommand->font(), this);
        if (ok) {
            editCommand->setFont(font);
            Settings.CommandFont = FontFrom(font);
        }
    });
    command->addAction(T(30009, "Text Color..."), this, [=, this] {
        pickColor(Settings.CommandTextColor);
        ApplySettings();
    });
    command->addAction(T(30010, "Back Color..."), this, [=, this] {
        pickColor(Settings.CommandBackColor);
        ApplySettings();
    });
    menu.addSeparator();
    menu.addAction(T(30011, "Copy"), memoConsole, &QTextEdit::copy);
    menu.addAction(T(30012, "Select All"), memoConsole, &QTextEdit::selectAll);
    menu.addAction(T(30013, "Clear"), memoConsole, &QTextEdit::clear);
    menu.addSeparator();
    QAction* wrap = menu.addAction(T(30014, "Word Wrap"), this, [this] {
        Settings.WordWrap = !Settings.WordWrap;
        memoConsole->setLineWrapMode(Settings.WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    });
    wrap->setCheckable(true);
    wrap->setChecked(Settings.WordWrap);
    menu.addSeparator();
    menu.addAction(T(30015, "Save to File..."), this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, QString(), QString(), "Rich Text File (*.rtf)", nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        if (name.isEmpty())
            return;
        const std::string base = name.toStdString();
        // The dialog confirmed the name it showed, not the one with ".rtf" appended: that one is asked about.
        bool replace = false;
        if (std::filesystem::exists(base + ".rtf")) {
            replace = PromptService().MessageBox(base + ".rtf already exists.\nDo you want to replace it?",
                                                 windowTitle().toStdString(), MB_YESNO | MB_ICONWARNING) == IDYES;
            if (!replace)
                return;
        }
        // If no file was found above, replace is still false, so a file created since then is not
        // overwritten and the message appears.
        if (!SaveToFile(base, replace))
            PromptService().MessageBox("Cannot write " + base + ".rtf", windowTitle().toStdString(),
                                       MB_OK | MB_ICONERROR);
    });
    menu.exec(memoConsole->mapToGlobal(at));
}
