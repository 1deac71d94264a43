#pragma once
// The create-project wizard: one step per page of the template, with window controls made from the page's
// controls, and a last step that chooses the build configurations. Finish writes the project (WizardOutput).
// Its rules live in TCreateProjectModel; the window shows them and forwards the user's changes.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QPixmap>

#include "CreateProjectModel.h"

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QVPage;
class QVPrjCtrl;
class QVPrjType;

// The wizard's modal results.
constexpr int WizardOk = 1;
constexpr int WizardCancel = 2;
constexpr int WizardBack = 3;

class TCreateProjectForm : public QDialog {
    Q_OBJECT
public:
    // prjType and icon are borrowed from the New Project dialog. The project name and location go into
    // Model before the wizard is shown.
    TCreateProjectForm(QWidget* owner, QVPrjType* prjType, const QPixmap& icon, const std::string& rootDir,
                       const std::string& templateFile);
    ~TCreateProjectForm() override;

    TCreateProjectModel Model;
    std::string FinalTitle = "Select Build Configurations";
    std::vector<QWidget*> PagePanels; // one per step, FinalPanel last
    // The template control each window control was made from (its tag); labels have none.
    std::map<QWidget*, QVPrjCtrl*> Tags;
    int NextTop = 20;
    const int ControlLeft = 5;
    const int PageWidth = 305;
    const int PageHeight = 220;
    const int ControlGap = 5;

    bool EvalCondition(const std::string& condition) const { return Model.EvalCondition(condition); }
    void ExpandMacros(std::string& text) const { Model.ExpandMacros(text); }
    std::string GetMacroValue(const std::string& name) const { return Model.GetMacroValue(name); }

    void FormCreate();
    void FormShow();
    void TranslateTexts();
    // Makes the window controls of one template control at x, y in parent; returns the height used.
    int CreateControl(int x, int y, QVPrjCtrl* control, QWidget* parent);
    void UpdateStep();
    void UpdatePageState();
    void UpdateEnabled(QWidget* container);
    void btn_NextClick();
    void btn_PreviousClick();
    void btn_FinishClick();
    void list_ConfigurationsDblClick();

    // Where a relative location goes: the user's Documents folder (tests set one).
    std::string DocumentsFolder;

    QFrame* Panel = nullptr;
    QLabel* Image = nullptr;
    QLabel* label_Title = nullptr;
    QWidget* FinalPanel = nullptr;
    QLabel* label_ExistedConfiguration = nullptr;
    QListWidget* list_Configurations = nullptr;
    QLabel* label_Tips = nullptr;
    QPushButton* btn_Previous = nullptr;
    QPushButton* btn_Next = nullptr;
    QPushButton* btn_Finish = nullptr;
    QPushButton* btn_Cancel = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPixmap icon;
    std::unique_ptr<QVPage> finalPage;
    void ValueChanged(QWidget* control, const std::string& value);
    void SyncSelection();
};

// The process-wide pointer to the wizard the New Project dialog runs (null while none runs). The wizard library
// exports it under this name.
extern "C" TCreateProjectForm* _CreateProjectForm;
inline TCreateProjectForm*& CreateProjectForm = _CreateProjectForm;
