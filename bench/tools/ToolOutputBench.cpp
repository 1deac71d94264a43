// tool_output_bench [MEGABYTES]: the main window, offscreen and wired as the program wires it, runs a console tool
// that prints MEGABYTES (default 100) of lines and then a last line, four times. Prints the program's resident
// memory before and after each run (and its peak), and whether the message window shows the last line and the
// exit code. Goal: the program grows by less than 50 MB, after the first run as after the last.
#include "Action.h"
#include "MainForm.h"
#include "MainSettings.h"
#include "MessageForm.h"
#include "Registry.h"
#include "SingleWindows.h"
#include "TempDir.h"
#include "Wiring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A figure of /proc/self/status in MB: "VmRSS:" resident now, "VmHWM:" the peak.
double StatusMb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
    return 0;
}

double ResidentMb() {
    return StatusMb("VmRSS:");
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is known
    const long megabytes = argc > 1 ? std::max(1L, std::atol(argv[1])) : 100;
    TTempDir scratch;
    const fs::path& work = scratch.path;
    fs::create_directories(work / "install");
    fs::create_directories(work / "rt");
    // The tool prints lines of 100 bytes up to the size asked for, then its last line.
    std::ofstream(work / "install/Tools.dat", std::ios::binary)
        << "<Tools version=\"1.0\"><Tool name=\"Flood\"><Program>sh</Program><Parameters>-c \"yes "
           "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456 | head "
           "-c "
        << megabytes * 1024 * 1024
        << "; echo THE LAST LINE\"</Parameters><ControlOption>0</ControlOption></Tool></Tools>";
    std::ofstream(work / "install/Helps.dat", std::ios::binary) << "<Helps version=\"1.0\">\r\n</Helps>\r\n";
    const std::string store = (work / "registry.reg").string();
    {
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        reg.ImportRegFile(std::string(QV_DATA_DIR) + "/settings.reg");
        reg.OpenKey(SettingsKey, false);
        reg.WriteString("InstallDir", (work / "install").string());
        reg.WriteString("BuildConfigName", "");
        reg.CloseKey();
    }
    auto form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, (work / "rt").string()});
    MainForm = form.get();
    CreateSingleWindows(form.get());
    form->SingleWindowsCreated();
    form->show();
    QApplication::processEvents();
    TAction* flood = nullptr;
    for (QAction* action : form->Menu("menu_Tools")->actions())
        if (action->text() == "Flood")
            flood = static_cast<TAction*>(action);
    if (!flood || !MessageForm) {
        std::fprintf(stderr, "the tool or the message window is missing\n");
        return 1;
    }

    const double before = ResidentMb();
    std::printf("a console tool printing %ld MB, run four times in the main window\n", megabytes);
    std::printf("  resident before:        %7.1f MB\n", before);
    for (int run = 1; run <= 4; ++run) {
        QElapsedTimer timer;
        timer.start();
        flood->Execute();
        while (form->Links().Tools->HasRunningTools())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        // What the run posted to the windows is handled before memory is looked at.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        const double now = ResidentMb();
        const std::string shown = MessageForm->Model.AllText();
        const bool last = shown.find("THE LAST LINE") != std::string::npos;
        const bool exit = shown.find("Exit code = 0") != std::string::npos;
        std::printf("  after run %d (%5.1f s):  %7.1f MB, grown %6.1f MB (peak %.1f MB); the message window shows the "
                    "last line: %s, the exit code: %s\n",
                    run, timer.elapsed() / 1000.0, now, now - before, StatusMb("VmHWM:"), last ? "yes" : "NO",
                    exit ? "yes" : "NO");
    }
    std::printf("  goal: under 50 MB after the last run: %s\n", ResidentMb() - before < 50 ? "met" : "MISSED");
    FreeSingleWindows();
    MainForm = nullptr;
    form.reset();
    return 0;
}
