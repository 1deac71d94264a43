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
    // The Send command (also Enter in the command box).
    void act_SendButtonExecute();
    // The captions in the interface language.
    void Translate();
    // Writes the settings back (the window's close).
    void SaveSettings();
    // Saves the pane as rich text under name + ".rtf"; an existing file of that name is replaced only when
    // allowReplace says so. False when not written.
    bool SaveToFile(const std::string& name, bool allowReplace);

    QTextEdit* memo_Console = nullptr;
    QLineEdit* edit_Command = nullptr;
    QPushButton* btn_Send = nullptr;
    TConsoleHistory History;
    TConsoleSettings Settings;
    std::function<void()> OnClosed;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Append(const std::string& text, TColor color);
    void ApplySettings();
    void ApplyFonts();
    void ShowMenu(const QPoint& at);

    std::string settingsFile;
    bool settingsReadable = true;
    // Shown at least once: the fonts of the settings are applied.
    bool shownOnce = false;
    TRunExe* runner = nullptr;
};
