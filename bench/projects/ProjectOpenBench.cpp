// Measures TProjectController::OpenProjectGroup on a generated group of three projects with 10,000 files in all (each
// project in four folders), with the file tree shown, and the close of the group afterwards.
// It runs against the installation that scripts/run makes (BUILD/install).
// Usage: project_open_bench [runs]   (offscreen unless a display is set; goal: open under 300 ms)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "FirstStartStore.h"
#include "Installation.h"
#include "MainForm.h"
#include "PairedSeries.h"
#include "ProjectController.h"
#include "ProjectGroup.h"
#include "SingleWindows.h"
#include "TempDir.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

void WriteProject(const fs::path& file, const std::string& name, int files) {
    std::ofstream out(file, std::ios::binary);
    out << "<Project version=\"2.0\">\r\n<Name>" << name << "</Name>\r\n<Type>CUI</Type>\r\n"
        << "<TargetName>" << name << "</TargetName>\r\n<TargetType>exe</TargetType>\r\n";
    const char* folders[] = {"Source Files", "Header Files", "Other Files", "Resources"};
    const char* exts[] = {".c", ".h", ".txt", ".rc"};
    for (int f = 0; f < 4; ++f) {
        out << "<Folder name=\"" << folders[f] << "\">\r\n";
        for (int i = f; i < files; i += 4)
            out << "\t<File>src/part" << i / 100 << "/file" << i << exts[f] << "</File>\r\n";
        out << "</Folder>\r\n";
    }
    out << "</Project>\r\n";
}

double Millis(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QApplication app(argc, argv);

    TTempDir scratch;
    if (scratch.path.empty())
        return 1;
    const fs::path& dir = scratch.path;
    const int counts[] = {3334, 3333, 3333};
    std::ofstream group(dir / "Bench.qvpg", std::ios::binary);
    group << "<Projects version=\"2.0\">\r\n";
    for (int p = 0; p < 3; ++p) {
        const std::string name = "p" + std::to_string(p);
        fs::create_directories(dir / name);
        WriteProject(dir / name / (name + ".qvp"), name, counts[p]);
        group << "\t<Project active=\"" << (p == 1 ? 1 : 0) << "\">" << name << "/" << name << ".qvp</Project>\r\n";
    }
    group << "</Projects>\r\n";
    group.close();

    // The installation's settings as a user's first start stores them: the parser library, the tools and the global
    // build configuration take part as in a real session.
    const fs::path install = QV_INSTALL_DIR;
    const std::string store = (dir / "registry.reg").string();
    if (const std::string error = WriteFirstStartStore(store, install, dir / "data"); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    fs::create_directories(dir / "rt");
    auto form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, (dir / "rt").string()});
    TProjectController* projects = Subsystems(*form).Projects;
    CreateSingleWindows(form.get());
    form->SingleWindowsCreated();
    form->show();
    if (FileTreeForm)
        FileTreeForm->show();
    QApplication::processEvents();

    std::vector<double> opens, closes;
    for (int r = 0; r < runs; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        projects->OpenProjectGroup((dir / "Bench.qvpg").string());
        QApplication::processEvents();
        auto t1 = std::chrono::steady_clock::now();
        if (!CurrentProjectGroup || CurrentProjectGroup->GetProjectCount() != 3) {
            std::fprintf(stderr, "the group did not open\n");
            return 1;
        }
        projects->CloseProjectGroup();
        QApplication::processEvents();
        auto t2 = std::chrono::steady_clock::now();
        opens.push_back(Millis(t1 - t0));
        closes.push_back(Millis(t2 - t1));
    }
    std::sort(opens.begin(), opens.end());
    std::sort(closes.begin(), closes.end());
    const double open = opens[opens.size() / 2];
    std::printf("open group (3 projects, 10000 files, tree shown): median %.1f ms, best %.1f ms (goal < 300 ms): %s\n",
                open, opens.front(), Verdict(open, 300));
    std::printf("close group (each project written): median %.1f ms, best %.1f ms\n", closes[closes.size() / 2],
                closes.front());
    // The single windows go before the window that owns them, as at the program's end.
    FreeSingleWindows();
    form.reset();
    return 0;
}
