// qvcheck wizard TEMPLATE OUTDIR NAME [KEY=VALUE ...]: makes a project from a template as the New Project dialog
// and the wizard would: OUTDIR is the location, NAME the project name typed after it; each KEY=VALUE sets the
// value of the control KEY before Finish; the configuration step lists the installation's configurations (the
// first chosen and default). Prints every file written, then the project file; a refusal prints its message.
// Exit 0 when the project was written, 1 when not.
#include "QvCheck.h"

#include "CreateProjectModel.h"
#include "NewProjectModel.h"
#include "Path.h"
#include "ProjectType.h"
#include "WizardOutput.h"

#include <cstdio>
#include <filesystem>

namespace {

int CheckWizard(const std::vector<std::string>& args) {
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: qvcheck wizard TEMPLATE OUTDIR NAME [KEY=VALUE ...]\n");
        return 64;
    }
    const std::string cwd = std::filesystem::current_path().string();
    const std::string templateFile = MakeAbsolutePath(cwd, args[0]);
    QVPrjType prjType;
    if (!prjType.Open(templateFile.c_str())) {
        std::printf("error %d\n", prjType.GetError());
        return 1;
    }
    std::string installDir, configName;
    ReadInstallSettings(installDir, configName);

    TWizardMessages print = [](int, const std::string& text, int) { std::printf("%s\n", text.c_str()); };
    TNewProjectModel dialog(installDir);
    dialog.LocationText = MakeAbsolutePath(cwd, args[1]);
    dialog.LocationChanged();
    dialog.ProjectName = args[2];
    dialog.NameChanged();
    if (!dialog.CheckNameAndLocation(prjType, "", print))
        return 1;

    TCreateProjectModel wizard(prjType, installDir, templateFile);
    wizard.ProjectName = dialog.ProjectName;
    wizard.Location = dialog.LocationText;
    wizard.CollectControls();
    if (!installDir.empty())
        wizard.ScanConfigurations();
    for (size_t i = 3; i < args.size(); ++i) {
        const size_t equals = args[i].find('=');
        QVPrjCtrl* control = equals == std::string::npos ? nullptr : wizard.FindControl(args[i].substr(0, equals));
        if (!control) {
            std::fprintf(stderr, "no control for %s\n", args[i].c_str());
            return 64;
        }
        control->SetValue(args[i].substr(equals + 1));
    }
    const TFinishResult result = FinishProject(wizard, "", print);
    for (const std::string& file : result.Written)
        if (file != result.ProjectFile)
            std::printf("%s\n", file.c_str());
    if (result.ModalResult != FinishOk)
        return 1;
    std::printf("%s\n", result.ProjectFile.c_str());
    return 0;
}

} // namespace

QV_CHECK_COMMAND("wizard", "TEMPLATE OUTDIR NAME [KEY=VALUE ...]", CheckWizard);
