// Measures what New Project does after OK for the Console C template: the template read, the check of name and
// location, and Finish (project folder, source file, project file with the shipped GCC configuration's block).
// Beside it, in the same run and alternately (A B, B A ...), "cp -r" copies the same finished project folder.
// Usage: wizard_bench [rounds]   (goal: the wizard under 50 ms)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CreateProjectModel.h"
#include "NewProjectModel.h"
#include "PairedSeries.h"
#include "Process.h"
#include "ProjectType.h"
#include "TempDir.h"
#include "WizardOutput.h"

namespace fs = std::filesystem;

namespace {

double Millis(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One New Project into location; the time in ms, or a negative value when it failed.
double NewProject(const std::string& install, const std::string& location) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string file = install + "/templates/ConsoleC.cpt";
    QVPrjType prjType;
    if (!prjType.Open(file.c_str()))
        return -1;
    TWizardMessages quiet = [](int, const std::string& text, int) { std::fprintf(stderr, "%s\n", text.c_str()); };
    TNewProjectModel dialog(install);
    dialog.LocationText = location;
    dialog.LocationChanged();
    dialog.ProjectName = "Demo";
    dialog.NameChanged();
    if (!dialog.CheckNameAndLocation(prjType, "", quiet))
        return -1;
    TCreateProjectModel wizard(prjType, install, file);
    wizard.ProjectName = dialog.ProjectName;
    wizard.Location = dialog.LocationText;
    wizard.CollectControls();
    wizard.ScanConfigurations();
    if (FinishProject(wizard, "", quiet).ModalResult != FinishOk)
        return -1;
    return Millis(std::chrono::steady_clock::now() - t0);
}

double Copy(const std::string& from, const std::string& to) {
    const auto t0 = std::chrono::steady_clock::now();
    TProcess process;
    if (!process.Start({"cp", "-r", from, to}, "", {}))
        return -1;
    process.Wait();
    if (process.ExitCode() != 0)
        return -1;
    return Millis(std::chrono::steady_clock::now() - t0);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    TTempDir scratch;
    if (scratch.path.empty())
        return 1;
    const std::string install = scratch / "install";
    fs::create_directories(install + "/config");
    fs::create_directories(install + "/templates");
    fs::copy_file(std::string(QV_DATA_DIR) + "/config/GCC.cfg", install + "/config/GCC.cfg");
    fs::copy_file(std::string(QV_DATA_DIR) + "/templates/ConsoleC.cpt", install + "/templates/ConsoleC.cpt");

    // Warm-up, one each; the wizard's project is what cp copies.
    if (NewProject(install, scratch / "warm") < 0 || Copy(scratch / "warm/Demo", scratch / "warm-copy") < 0) {
        std::fprintf(stderr, "the warm-up failed\n");
        return 1;
    }
    TPairedSeries series(2);
    for (int r = 0; r < rounds; ++r) {
        series.NextRound();
        const std::string n = std::to_string(r);
        for (const size_t side : RotatedOrder(2, static_cast<size_t>(r))) {
            const double ms =
                side == 0 ? NewProject(install, scratch / ("w" + n)) : Copy(scratch / "warm/Demo", scratch / ("c" + n));
            if (ms >= 0)
                series.Add(side, ms);
        }
    }
    const double wizard = series.Median(0);
    std::printf("New Project, Console C (read, check, Finish): median %.2f ms over %zu rounds (goal < 50 ms: %s)\n",
                wizard, series.Rounds(), Verdict(wizard, 50.0));
    std::printf("cp -r of the same project folder:            median %.2f ms\n", series.Median(1));
    std::printf("ratio wizard / cp -r (median per round):     %.2f\n", series.MedianRatio(0, 1));
    return 0;
}
