// The New... project command of the main window runs the New Project dialog and its wizard, stores the location
// and history and opens the project the wizard wrote.
#include "CreateProjectForm.h"
#include "IdeTestSupport.h"
#include "NewProjectForm.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "Wiring.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

TEST(NewProjectCommand, OpensTheProjectTheWizardWrote) {
    TTempDir dir;
    TProjectPrompts prompts;
    // The prompts are declared before the scope that refers to them, so they outlive it.
    TPromptServiceScope scope(prompts);
    // The scratch installation holds one configuration and one template, so the dialog and wizard
    // have a single choice each and the result is fixed.
    dir.Write("install/config/GCC.cfg", ReadAllBytes(std::string(QV_DATA_DIR) + "/config/GCC.cfg"));
    dir.Write("install/templates/ConsoleC.cpt", ReadAllBytes(std::string(QV_DATA_DIR) + "/templates/ConsoleC.cpt"));
    const std::string store = MakeDefaultStore(dir, [&](TRegistry& reg) {
        reg.WriteString("NewProjectDir", dir / "projects");
        reg.WriteString("NewProjectDirHistory", "/old");
    });
    std::filesystem::create_directories(dir / "rt");
    auto form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
    form->show();
    QApplication::processEvents();

    // Stands in for showing the wizard: it finishes at once with the defaults, and the returned
    // result tells the dialog how the wizard ended.
    TNewProjectForm::ShowWizard = [](TCreateProjectForm& wizard) {
        wizard.btn_FinishClick();
        return wizard.result();
    };
    // Queued before the command runs, because Execute blocks until the dialog closes.
    QTimer::singleShot(0, form.get(), [] {
        ASSERT_NE(NewProjectForm, nullptr);
        EXPECT_EQ(NewProjectForm->combox_Location->count(), 1);
        NewProjectForm->edit_ProjectName->setText("made");
        // The change handler is called directly, so the step does not rely on setText raising it.
        NewProjectForm->edit_ProjectNameChange();
        NewProjectForm->btn_OkClick();
    });
    // Actions take their enabled state from an update pass, so one is run before the state is
    // checked.
    form->RunIdleUpdate();
    ASSERT_TRUE(form->Action("act_NewProjectMenu")->isEnabled());
    form->Action("act_NewProjectMenu")->Execute();
    // The hook is static and would otherwise reach later tests in the same process.
    TNewProjectForm::ShowWizard = nullptr;

    ASSERT_NE(CurrentProject, nullptr);
    EXPECT_EQ(CurrentProject->GetFileName(), dir / "projects/made/made.qvp");
    EXPECT_EQ(CurrentProject->GetDefConfig(), "GCC");
    EXPECT_EQ(form->Settings().Folders.NewProjectDir, dir / "projects");
    // The new location goes in front of the stored "/old", separated by a line break.
    EXPECT_EQ(form->Settings().Folders.NewProjectDirHistory, (dir / "projects") + "\r\n/old");
    EXPECT_EQ(NewProjectForm, nullptr);
    // Only the group is deleted; the project pointer is just cleared with it, before the form is
    // destroyed.
    delete CurrentProjectGroup;
    CurrentProjectGroup = nullptr;
    CurrentProject = nullptr;
    form.reset();
}
