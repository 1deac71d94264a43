#pragma once
// The Shortcuts page: the command list, the selected command's shortcuts, the key-capturing edit and the Add,
// Delete and Load Default buttons over the page's own copy of the key map (TKeyAssignModel). Nothing reaches
// the main window before ApplyKeys, except the keys taken from user tools and help entries, which are saved at
// once.
#include "KeyAssign.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

// The edit that shows the pressed key combination instead of typed text.
class TNewKeyEdit : public QLineEdit {
public:
    explicit TNewKeyEdit(QWidget* owner) : QLineEdit(owner) {}

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class TKeyAssignFrame : public QWidget, private TKeyAssignHost {
public:
    explicit TKeyAssignFrame(QWidget* owner);

    // With a table: its first count groups become the page's copy, the commands are listed, the first one is
    // selected. Without one the page is disabled. Clears Modified.
    void LoadKeys(const std::vector<int32_t>* table, int count);
    bool IsModified() const { return Model.IsModified(); }
    // Hands the page's table to SetKeyMap when it was changed.
    void ApplyKeys();
    void ApplyLanguage();

    void listbox_CommandClick();
    void btn_AddClick();
    void btn_DeleteClick();
    void btn_DefaultClick();

    // The surroundings, set before LoadKeys.
    std::function<std::vector<TKeyCommandItem>(const std::vector<int32_t>& table)> FillCommandList;
    std::function<std::optional<std::vector<int32_t>>()> LoadDefaultKeyMap;
    std::function<void(const std::vector<int32_t>& table)> SetKeyMap;
    std::function<int(int shortCut, std::string& name)> FindToolShortCutOf;
    std::function<bool(int kind, const std::string& name)> ClearToolShortCutOf;
    // Something of the page changed (the dialog updates its Apply button).
    std::function<void()> OnChange;

    TKeyAssignModel Model;

    QLabel* label_Command;
    QListWidget* listbox_Command;
    QLabel* label_Shortcut;
    QListWidget* listbox_Shortcuts;
    QLabel* label_NewKey;
    TNewKeyEdit* edit_NewKey;
    QPushButton* btn_Add;
    QPushButton* btn_Delete;
    QPushButton* btn_Default;

private:
    int AskRemoveShortcut(const std::string& text) override;
    void TooManyShortcuts() override;
    int FindToolShortCut(int shortCut, std::string& name) override;
    bool ClearToolShortCut(int kind, const std::string& name) override;

    void ShowCommands();
    void ShowShortcuts();
    void Changed();

    int commandCount = 0;
};
