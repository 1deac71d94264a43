#pragma once
// The "New Project" dialog: the templates of the installation's "templates" folder as icons, one tab per
// template group, a project name and a location. OK opens the chosen template, checks name and location and
// runs the create-project wizard, which writes the project; the dialog hands back where it went.
// Its rules live in TNewProjectModel; the window shows them and forwards the user's changes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QPixmap>

#include "NewProjectModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVPrjType;
class TCreateProjectForm;

class TNewProjectForm : public QDialog {
    Q_OBJECT
public:
    // The templates are scanned at once, from rootDir's "templates" folder.
    TNewProjectForm(QWidget* owner, const std::string& rootDir);
    ~TNewProjectForm() override;

    TNewProjectModel Model;
    // The template opened by the last OK (the wizard borrows it).
    std::unique_ptr<QVPrjType> PrjType;
    // 32 x 32 pictures; image 0 stands for templates without one.
    std::vector<QPixmap> ImageList;
    // Where a relative location goes: the user's Documents folder (tests set one).
    std::string DocumentsFolder;

    // The Location box's text; without one (none remembered yet) the Documents folder.
    void SetLocation(const char* text);
    void SetLocationHistory(const char* text);
    void SetAddToGroup(bool enabled, bool ticked);
    void combox_LocationChange();
    std::string GetLocation() const { return Model.BaseLocation; }
    std::string GetLocationHistory() const { return Model.GetLocationHistory(); }
    bool GetAddToGroup() const;
    const std::string& ProjectFolder() const { return Model.ProjectFolder; }
    std::string ProjectName() const { return Model.ProjectName; }

    // Shows the dialog and the wizard behind it until a project is written (QDialog::Accepted) or the user
    // gives up (QDialog::Rejected).
    int Execute();

    void FormCreate();
    // The list view of the tab titled title, made with its tab when there is none.
    QListWidget* FindOrAddTab(const std::string& title);
    void act_OkButtonUpdate();
    void btn_OkClick();
    void btn_BrowseClick();
    void edit_ProjectNameChange();
    // The record of the selected item of the active tab, or null.
    TSmallPrjType* SelectedPrjType() const;
    // The wizard for the opened template, shown modally through ShowWizard; its modal result.
    int RunWizard();

    // How the wizard is shown (default: modally); tests answer it.
    static std::function<int(TCreateProjectForm&)> ShowWizard;

    QLabel* label_Projects = nullptr;
    QTabWidget* ProjectPages = nullptr;
    QLabel* label_Name = nullptr;
    QLineEdit* edit_ProjectName = nullptr;
    QLabel* label_Location = nullptr;
    QComboBox* combox_Location = nullptr;
    QPushButton* btn_Browse = nullptr;
    QCheckBox* chkbox_AddToGroup = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;
    QToolButton* HelpSpeedButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<QListWidget*> listViews; // per tab, in tab order
    bool wizardRequested = false;
    int AddBitmap(const std::string& path);
    void ShowDescription();
    void SelectFirst(int tab);
};

// The New... command of a program: the dialog over owner for the installation at installDir, then the wizard.
struct TNewProjectOutcome {
    std::string Location;        // without a trailing separator
    std::string LocationHistory; // at most 10 entries, CR LF separated
    std::string ProjectFolder;
    std::string ProjectName;
    bool AddToGroup = false;
};
std::optional<TNewProjectOutcome> ExecuteNewProject(QWidget* owner, const std::string& installDir,
                                                    bool addToGroupEnabled, const std::string& location,
                                                    const std::string& history);

// The process-wide pointer to the open New Project dialog (null while none is open). The wizard library exports
// it under this name.
extern "C" TNewProjectForm* _NewProjectForm;
inline TNewProjectForm*& NewProjectForm = _NewProjectForm;
