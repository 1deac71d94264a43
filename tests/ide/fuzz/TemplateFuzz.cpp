// libFuzzer target over project templates (".cpt"): each input is stored as a template of a scratch installation,
// read as the New Project dialog reads it, shown step by step as the wizard shows it and finished with its own
// answers into a new project folder. Nothing may be written outside that folder, and a finished project must read
// back as the project it was made as. Built by scripts/fuzz (group templates).
#include "CreateProjectModel.h"
#include "FuzzCheck.h"
#include "Path.h"
#include "Project.h"
#include "ProjectType.h"
#include "TempDir.h"
#include "WizardOutput.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// The template's place in the scratch installation.
constexpr const char* TemplateName = "install/templates/Input.cpt";

// A scratch installation with the wizard fixture's configuration and external file, and a place for the projects.
struct TWorkDir {
    TWorkDir() {
        fs::copy(QV_FIXTURES_DIR "/wizard/install", Install, fs::copy_options::recursive);
        fs::create_directories(Projects);
        for (const auto& entry : fs::recursive_directory_iterator(Dir.path))
            Before.insert(entry.path());
    }
    TTempDir Dir;
    const std::string TemplateFile = Dir.Write(TemplateName, "");
    const fs::path Install = Dir.path / "install", Projects = Dir.path / "projects",
                   ProjectFolder = Projects / "out" / "p1";
    // What the scratch folder holds before a template is finished.
    std::set<fs::path> Before;
};

const TWorkDir& WorkDir() {
    static const TWorkDir work;
    return work;
}

void ShowSteps(TCreateProjectModel& model) {
    for (model.PageIndex = 0; model.PageIndex < model.StepCount(); ++model.PageIndex) {
        model.Caption();
        model.StepTitle("Configurations");
    }
    model.PageIndex = 0;
    for (QVPrjCtrl* control : model.CtrlList) {
        model.EvalCondition(control->GetEnabled());
        if (auto* items = dynamic_cast<QVItemCtrl*>(control))
            items->GetItem(ItemIndexOfValue(control->GetValue()));
    }
}

// Whatever Finish made lies inside the project folder.
void CheckNothingOutside(const TWorkDir& work, const TFinishResult& result) {
    const std::string folder = work.ProjectFolder.string();
    for (const std::string& written : result.Written)
        FuzzCheck(IsInsideFolder(folder, written));
    for (const auto& entry : fs::recursive_directory_iterator(work.Dir.path)) {
        const fs::path& path = entry.path();
        if (work.Before.count(path) || path == work.ProjectFolder.parent_path() || path == work.ProjectFolder ||
            IsInsideFolder(folder, path.string()))
            continue;
        std::fprintf(stderr, "written outside the project folder: %s\n", path.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TWorkDir& work = WorkDir();
    work.Dir.Write(TemplateName, std::string(reinterpret_cast<const char*>(data), size));
    QVPrjType prjType;
    if (!prjType.Open(work.TemplateFile.c_str()))
        return 0;

    TCreateProjectModel model(prjType, work.Install.string(), work.TemplateFile);
    model.ProjectName = "P1";
    model.Location = work.ProjectFolder.string();
    model.CollectControls();
    model.ScanConfigurations();
    ShowSteps(model);
    const TFinishResult result =
        FinishProject(model, (work.Projects / "documents").string(), [](int, const std::string&, int) {});
    CheckNothingOutside(work, result);
    if (result.ModalResult == FinishOk) {
        TProject project("", result.ProjectFile, "2.0", false);
        project.Discard();
        FuzzCheck(project.GetErrorCode() == 0 && project.GetName() == "P1");
    }
    fs::remove_all(work.Projects / "out");
    return 0;
}
