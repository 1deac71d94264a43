#pragma once
// The "Compiler" page: the compiler's raw options of the current build mode with a check list of the options
// the configuration offers by category, and Load Default / Save as Default.
#include "CompilerPageModel.h"
#include "ConfigControls.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QToolButton;
class TBuilderOptions;

class TCompilerFrame : public TConfigModelPage<TCompilerPageModel> {
    Q_OBJECT
public:
    explicit TCompilerFrame(QWidget* parent = nullptr);

    QLabel* label_Category = nullptr;
    QComboBox* combox_Category = nullptr;
    QToolButton* btn_Function = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* menu_LoadDefault = nullptr;
    QAction* menu_SaveasDefault = nullptr;
    QListWidget* chkbox_Options = nullptr;
    QLabel* label_RawOptions = nullptr;
    QPlainTextEdit* memo_RawOptions = nullptr;

    void SetOptions(TBuilderOptions* options);

    void ApplyLanguage() override;
    void EnableControls(bool enable) override;
    void ClearControls() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCategories();
    void ShowItems();
    void ShowRawOptions();
};
