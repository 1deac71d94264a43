#pragma once
// The main window's ten-panel status bar: the active editor's caret, Modified, insert and selection modes, the
// progress fill, the hint panel, the parser panel (the code-intelligence subsystem's buttons), the file's time
// and size. The main window owns it; the subsystems reach it through the window.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "EditorStatus.h"

class QWidget;
class TAction;
class TParserStatusPanel;
class TStatusBar;

class TMainStatusBar {
public:
    // Makes the bar in parent. action: a command by name, for the parser panel's buttons; activeEditor: the active
    // editor's state, none without one.
    TMainStatusBar(QWidget* parent, std::function<TAction*(const char*)> action,
                   std::function<std::optional<TEditorStatus>()> activeEditor);
    ~TMainStatusBar();

    TStatusBar* Widget() const { return bar; }
    TParserStatusPanel& ParserPanel() { return *parserPanel; }

    // The texts in the interface language ("Modified", the hint panel's "Ready"), then the editor's panels.
    void ApplyTexts();
    // The panels of the active editor.
    void ShowEditorStatus();
    void ShowModified(bool modified);
    // The progress fill over its panel; total 0 removes it.
    void DrawProgress(int done, int total);
    // An application hint: its long part goes to the hint panel.
    void ShowApplicationHint(const QString& hint);
    // A text in the hint panel; none empties it.
    void ShowHint(const std::optional<std::string>& text);

private:
    // The hint panel takes the width the other panels leave.
    void Resize();
    // Gives a panel the width that shows each of the texts whole, never less than designed; true when it changed.
    bool FitPanel(int index, int designedWidth, const std::vector<QString>& texts);

    TStatusBar* bar = nullptr;
    std::function<std::optional<TEditorStatus>()> activeEditor;
    std::unique_ptr<TParserStatusPanel> parserPanel;
    // The Modified panel's text in the interface language.
    std::string modifiedText;
    // The selection-mode panel's texts in the interface language, and its designed width.
    std::vector<QString> selectionModeTexts;
    int selectionPanelWidth = 0;
    int fileTimePanelWidth = 0; // as designed
    int sizePanelWidth = 0;     // as designed
};
