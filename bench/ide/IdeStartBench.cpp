// Measures, in fresh processes, the time from starting the program to its main window being shown (first
// paint) and the peak resident memory at that moment: Bramble's full start (splash, single-instance check,
// settings, main window, the ten single windows) beside a minimal Qt main window started the same way.
// Usage: ide_start_bench [runs]   (offscreen unless a display is set)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "Bramble.h"
#include "MainSettings.h"
#include "Registry.h"
#include "TempDir.h"

extern char** environ;

namespace {

// Reports the first paint of the window named name on stdout and ends the event loop.
class TShownProbe : public QObject {
public:
    explicit TShownProbe(QString name) : name(std::move(name)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported && event->type() == QEvent::Paint && watched->objectName() == name) {
            reported = true;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("shown %ld\n", usage.ru_maxrss);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString name;
    bool reported = false;
};

int RunMinimal(int argc, char** argv) {
    QApplication app(argc, argv);
    TShownProbe probe("MinimalWindow");
    app.installEventFilter(&probe);
    QMainWindow window;
    window.setObjectName("MinimalWindow");
    window.setCentralWidget(new QLabel("minimal"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}

int RunBramble(int argc, char** argv) {
    std::unique_ptr<TShownProbe> probe;
    // The wiring runs once the application object exists: the probe is installed there. The shell is measured
    // without subsystems.
    return BrambleMain(argc, argv, [&probe](TMainForm&, TLinks&) -> std::unique_ptr<TWiredSubsystems> {
        probe = std::make_unique<TShownProbe>("MainForm");
        qApp->installEventFilter(probe.get());
        return nullptr;
    });
}

struct TSample {
    double ms = 0;
    long maxRssKb = 0;
};

bool RunChild(const char* self, const char* mode, TSample& sample) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The platform plug-in's notices would only clutter the figures.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* args[] = {const_cast<char*>(self), const_cast<char*>("--child"), const_cast<char*>(mode), nullptr};
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[256];
    ssize_t n;
    while (text.find('\n') == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    auto t1 = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long rss = 0;
    if (std::sscanf(text.c_str(), "shown %ld", &rss) != 1)
        return false;
    sample.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    sample.maxRssKb = rss;
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        return std::strcmp(argv[2], "minimal") == 0 ? RunMinimal(childArgc, argv) : RunBramble(childArgc, argv);
    }
    int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // A scratch settings store with the installation's defaults, and a runtime folder of its own.
    TTempDir scratch;
    if (scratch.path.empty())
        return 1;
    const std::filesystem::path& dir = scratch.path;
    std::filesystem::create_directories(dir / "rt");
    std::filesystem::permissions(dir / "rt", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir / "install");
    std::string store = (dir / "registry.reg").string();
    {
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.ImportRegFile(std::string(QV_DATA_DIR) + "/settings.reg") || !reg.OpenKey(SettingsKey, false) ||
            !reg.WriteString("InstallDir", (dir / "install").string()) || !reg.WriteString("BuildConfigName", "") ||
            !reg.CloseKey()) {
            std::fprintf(stderr, "bench: cannot prepare the settings store: %s\n", reg.LastError().c_str());
            return 1;
        }
    }
    setenv("QUARVEL_REGISTRY", store.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "rt").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);

    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<double> bramble, minimal;
    long brambleRss = 0, minimalRss = 0;
    for (int i = 0; i < runs; ++i) {
        TSample s;
        if (RunChild(self.c_str(), "minimal", s)) {
            minimal.push_back(s.ms);
            minimalRss = std::max(minimalRss, s.maxRssKb);
        }
        if (RunChild(self.c_str(), "bramble", s)) {
            bramble.push_back(s.ms);
            brambleRss = std::max(brambleRss, s.maxRssKb);
        }
    }
    if (bramble.empty() || minimal.empty()) {
        std::fprintf(stderr, "bench: a child did not report its window\n");
        return 1;
    }
    double b = Median(bramble), m = Median(minimal);
    std::printf("start to main window shown (median of %d, platform %s)\n", runs,
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default");
    std::printf("  minimal Qt window: %8.1f ms   peak RSS %6.1f MB\n", m, minimalRss / 1024.0);
    std::printf("  Bramble          : %8.1f ms   peak RSS %6.1f MB\n", b, brambleRss / 1024.0);
    std::printf("  ratio            : %8.2f x   (goal: within 2x)\n", b / m);
    return 0;
}
