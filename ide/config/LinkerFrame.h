#pragma once
// The "Linker" page: the library list and the linker's raw options of the current build mode, with Load
// Default / Save as Default.
#include <functional>
#include <optional>
#include <string>

#include "ConfigControls.h"
#include "LinkerPageModel.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TBuilderOptions;

class TLinkerFrame : public TConfigModelPage<TLinkerPageModel> {
    Q_OBJECT
public:
    explicit TLinkerFrame(QWidget* parent = nullptr);

    // The filter of the Add Library dialog's browse button.
    std::string LibraryFilter;

    QLabel* label_Libraries = nullptr;
    QListWidget* listbox_Libraries = nullptr;
    QToolButton* btn_Up = nullptr;
    QToolButton* btn_Down = nullptr;
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Delete = nullptr;
    QToolButton* btn_Function = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* menu_LoadDefault = nullptr;
    QAction* menu_SaveasDefault = nullptr;
    QLabel* label_Options = nullptr;
    QPlainTextEdit* memo_Options = nullptr;

    void SetOptions(TBuilderOptions* options);
    void btn_AddClick();

    void ApplyLanguage() override;
    void EnableControls(bool enable) override;
    void ClearControls() override;

private:
    void ShowLibraries();
    void ShowOptions();
};
