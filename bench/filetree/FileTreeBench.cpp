// filetree_bench: generates a group of three projects with 10,000 files in all (folders of 500 files, some
// files outside folders), then, several rounds each, opens the group (reading the group file and the three
// projects) and loads it into a shown file tree window. Prints the best and the median time of each step
// and of the whole. Goal: the whole group open, tree shown, under 300 ms. A second pass does the same with
// one file of no project open in the tree, which makes loading compare each project file with it. A main
// window is shown, so that the tree's progress goes to its status bar as in the program.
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

#include "FileTreeForm.h"
#include "MainForm.h"
#include "MainSettings.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "Registry.h"
#include "TempDir.h"

namespace {

constexpr int Projects = 3;
constexpr int TotalFiles = 10000;
constexpr int FilesPerFolder = 500;
constexpr int Rounds = 7;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The files exist, as they do in a real project: comparing with an open file resolves them on disk.
void Touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "x\n";
}

void WriteProject(const std::string& path, const std::string& name, int files) {
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    std::string t = "<Project version=\"2.0\">\r\n<Name>" + name +
                    "</Name>\r\n<Type>CUI</Type>\r\n<TargetName></TargetName>\r\n<TargetType>exe</TargetType>\r\n";
    int made = 0;
    for (int folder = 0; made < files; ++folder) {
        if (folder == 1) {
            for (int i = 0; i < 20 && made < files; ++i, ++made) {
                const std::string file = "loose/file" + std::to_string(made) + ".txt";
                Touch(dir / file);
                t += "\t<File>" + file + "</File>\r\n";
            }
        }
        t += "<Folder name=\"Folder " + std::to_string(folder) + "\">\r\n";
        for (int i = 0; i < FilesPerFolder && made < files; ++i, ++made) {
            const std::string file =
                "src" + std::to_string(folder) + "/module" + std::to_string(made) + (made % 3 == 0 ? ".h" : ".cpp");
            Touch(dir / file);
            t += "\t<File>" + file + "</File>\r\n";
        }
        t += "</Folder>\r\n";
    }
    t += "</Project>\r\n";
    std::ofstream(path, std::ios::binary) << t;
}

struct TRound {
    double open = 0, tree = 0, whole = 0;
};

TRound OneRound(const std::string& groupFile, bool outsideFile) {
    TFileTree model;
    TFileTreeForm form("FileTreeForm", "File Tree", nullptr);
    form.SetTree(&model);
    form.resize(300, 700);
    form.show();
    QApplication::processEvents();
    if (outsideFile)
        model.ShowFile(std::filesystem::path(groupFile).parent_path() / "notes.txt");
    TRound r;
    const auto start = Clock::now();
    auto group = std::make_unique<TProjectGroup>("Bench", groupFile);
    for (const std::string& path : group->GetProjectPaths()) {
        auto project = std::make_unique<TProject>("", path, "2.0", false);
        group->AddProject(project);
    }
    group->SetActiveProject(group->GetProjects().front().get());
    CurrentProjectGroup = group.get();
    CurrentProject = group->GetActiveProject();
    const auto opened = Clock::now();
    model.LoadProjectGroup();
    QApplication::processEvents(); // painted
    const auto shown = Clock::now();
    r.open = Ms(opened - start);
    r.tree = Ms(shown - opened);
    r.whole = Ms(shown - start);
    model.Clear();
    CurrentProject = nullptr;
    CurrentProjectGroup = nullptr;
    // Nothing is written back: the next round reads the same files.
    for (const auto& p : group->GetProjects())
        p->Discard();
    return r;
}

void Report(const char* title, std::vector<TRound> rounds) {
    auto stat = [&](double TRound::*field) {
        std::vector<double> v;
        for (const TRound& r : rounds)
            v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return std::pair{v.front(), v[v.size() / 2]};
    };
    std::printf("%s\n", title);
    for (auto [name, field] :
         {std::pair{"open group and projects", &TRound::open}, std::pair{"file tree loaded and shown", &TRound::tree},
          std::pair{"whole", &TRound::whole}}) {
        auto [best, median] = stat(field);
        std::printf("  %-28s best %8.1f ms   median %8.1f ms\n", name, best, median);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TTempDir scratch;
    if (scratch.path.empty())
        return 1;
    const std::filesystem::path& dir = scratch.path;
    std::string groupText = "<Projects version=\"2.0\">\r\n";
    for (int p = 0; p < Projects; ++p) {
        const int files = TotalFiles / Projects + (p < TotalFiles % Projects ? 1 : 0);
        const std::string name = "Project" + std::to_string(p);
        std::filesystem::create_directories(dir / name);
        WriteProject((dir / name / (name + ".qvp")).string(), name, files);
        groupText +=
            "\t<Project active=\"" + std::string(p == 0 ? "1" : "0") + "\">" + name + "/" + name + ".qvp</Project>\r\n";
    }
    groupText += "</Projects>\r\n";
    const std::string groupFile = (dir / "Bench.qvpg").string();
    std::ofstream(groupFile, std::ios::binary) << groupText;

    const std::string store = (dir / "registry.reg").string();
    {
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.ImportRegFile(std::string(QV_DATA_DIR) + "/settings.reg") || !reg.OpenKey(SettingsKey, false))
            return 1;
        reg.WriteString("InstallDir", (dir / "install").string());
        // The scratch installation has no global build configuration.
        reg.WriteString("BuildConfigName", "");
        reg.CloseKey();
    }
    std::filesystem::create_directories(dir / "rt");
    auto mainWindow = std::make_unique<TMainForm>(nullptr, TMainForm::TOptions{store, (dir / "rt").string()});
    mainWindow->show();
    QApplication::processEvents();
    MainForm = mainWindow.get();

    std::printf("filetree_bench: %d projects, %d files in all; goal: whole under 300 ms\n", Projects, TotalFiles);
    for (bool outside : {false, true}) {
        std::vector<TRound> rounds;
        for (int i = 0; i < Rounds; ++i)
            rounds.push_back(OneRound(groupFile, outside));
        Report(outside ? "with one open file of no project:" : "group only:", rounds);
    }
    MainForm = nullptr;
    mainWindow.reset();
    return 0;
}
