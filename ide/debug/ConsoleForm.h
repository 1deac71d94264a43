#pragma once
// The "Consoler" window: what a child process printed, the lines typed to it, and a command box that sends a
// line to the attached runner.
#include <functional>
#include <string>

#include <QWidget>

#include "ConsoleModel.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QTimer;
class TRunExe;

class TConsoleForm : public QWidget {
    Q_OBJECT
public:
    // settingsFile: "Consoler.ini".
    TConsoleForm(const std::string& settingsFile, QWidget* owner = nullptr);
    // The program's one instance, its settings beside the program (else in the per-user folder).
    TConsoleForm(const QString& name, const QString& caption, QWidget* owner);
    ~TConsoleForm() override;

    void SetRunner(TRunExe* runner);
    TRunExe* Runner() const { return runner; }
    void SendLine(const std::string& line);
    void AddInput(const std::string& text);
    void AddOutput(const std::string& text);
    std::string GetConsoleText() const;
    // The Send button's state: a runner is attached and takes input now.
    void UpdateSend();
    // The Send command (also Enter in the command box). While the runner takes no line (the debugger waits for a
    // function of the program that a watch called), the line stays in the box, which is read-only meanwhile, the
    // button says "Busy", and the line is sent once the runner takes lines again.
    void act_SendButtonExecute();
    // A line waits in the command box for the runner.
    bool LineHeld() const { return lineHeld; }
    // The captions in the interface language.
    void Translate();
    // Writes the settings back (the window's close).
    void SaveSettings();
    // The window has a place of the user's: one read from the settings, or it was shown.
    bool HasPlace() const { return Settings.PlaceStored || shownOnce; }
    // Saves the pane as rich text under name + ".rtf"; an existing file of that name is replaced only when
    // allowReplace says so. False when not written.
    bool SaveToFile(const std::string& name, bool allowReplace);

    // The controls, made when first asked for (a write to the pane makes them, so nothing written while the
    // window is hidden is lost).
    QTextEdit* memo_Console();
    QLineEdit* edit_Command();
    QPushButton* btn_Send();
    TConsoleHistory History;
    TConsoleSettings Settings;
    std::function<void()> OnClosed;

    // Makes the controls before the first show, so that they are shown with the window.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window is hidden at start, and making its controls and giving them the settings costs the start much:
    // they are made with the first show or the first use (once).
    void MakeControls();
    void ApplyControlSettings();
    void Append(const std::string& text, TColor color);
    void ApplySettings();
    void ApplyFonts();
    void ShowMenu(const QPoint& at);
    // Sends the line in the command box and empties it.
    void SendCommandLine();
    void HoldLine();
    // Sends the held line once the runner takes it; gives it back to the box without a runner.
    void SendHeldLine();
    void ReleaseLine();

    QTextEdit* memoConsole = nullptr;
    QLineEdit* editCommand = nullptr;
    QPushButton* btnSend = nullptr;
    std::string settingsFile;
    bool settingsReadable = true;
    // Shown at least once: the fonts of the settings are applied.
    bool shownOnce = false;
    TRunExe* runner = nullptr;
    bool lineHeld = false;
    QTimer* heldTimer = nullptr;
};
