#pragma once
// The "Symbol Window Properties" dialog (symbol types shown, the tree's font and colours) and its "Startup..."
// dialog (whether new editors show the panel and how their trees are sorted).
#include <functional>
#include <string>

#include <QDialog>

#include "SymbolTypeMask.h"
#include "SynEditTypes.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;
class QTreeWidget;
struct TEditorOptions;

class TSymbolStartupForm : public QDialog {
    Q_OBJECT
public:
    explicit TSymbolStartupForm(QWidget* owner);
    QCheckBox* chk_Hide = nullptr;
    QComboBox* combox_Sort = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
};

class TSymbolPropertiesForm : public QDialog {
    Q_OBJECT
public:
    TSymbolPropertiesForm(QWidget* owner, const TEditorOptions& options);
    ~TSymbolPropertiesForm() override;

    uint32_t GetTypeMask() const { return mask.GetTypeMask(); }
    void SetTypeMask(uint32_t value);
    void SetAllTypes(bool ticked);
    // A left-button release on the check mark of the node (as the tree does it).
    void ToggleNode(int node);
    // The startup dialog over the current values; tests answer it through the hook.
    void ShowStartup();
    std::function<int(TSymbolStartupForm&)> StartupDialog;

    bool ShowAtStartup = true;
    // The tree's colours as stored (a system colour stays one until a colour is chosen).
    TColor FgColor = 0;
    TColor BgColor = 0;
    // The font name as stored; a name this machine lacks stays until a font is chosen.
    std::string FontName;
    int StartupSort = 0;
    QTreeWidget* TreeView = nullptr;
    QPushButton* btn_All = nullptr;
    QPushButton* btn_None = nullptr;
    QPushButton* btn_Font = nullptr;
    QPushButton* btn_FgColor = nullptr;
    QPushButton* btn_BgColor = nullptr;
    QPushButton* menu_Startup = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QPushButton* btn_Apply = nullptr;
    QToolButton* HelpSpeedButton = nullptr;
    // Runs the main window's apply (Apply button).
    std::function<void()> OnApply;

private:
    void ShowStates();

    TSymbolTypeMask mask;
};

// The open Symbol Window Properties dialog, while it exists.
extern TSymbolPropertiesForm* SymbolPropertiesForm;
