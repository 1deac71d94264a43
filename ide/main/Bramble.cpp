#include "Bramble.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include "ApplicationPrompts.h"
#include "CompilerAutoDetect.h"
#include "Installation.h"
#include "KeptText.h"
#include "LazyStyleIcons.h"
#include "LogoForm.h"
#include "MainForm.h"
#include "MainSettings.h"
#include "Path.h"
#include "PromptService.h"
#include "Registry.h"
#include "RunRecord.h"
#include "SignalEnd.h"
#include "SingleInstance.h"
#include "SingleWindows.h"
#include "StartUp.h"
#include "TestProbe.h"

namespace {

// A step of the fonts' set-up on a thread of its own; Wait, called before the first font look-up (two set-ups at
// once would each read everything), and the end of the object join it. The main thread waits only while no other
// waits.
class TFontStep {
public:
    explicit TFontStep(std::function<void()> step) : thread(std::move(step)) {}
    void Wait() {
        if (thread.joinable())
            thread.join();
    }

private:
    std::jthread thread;
};

// Fontconfig reads its configuration and font caches at the first font look-up: a quarter of a start's processor
// work. It needs no application object, so its set-up runs from the program's entry, while the toolkit connects to
// the display; a first start's splash picture, drawn with text, waits for it there.
TFontStep FontConfigSetUp() {
    return TFontStep([] { FcInit(); });
}

// The toolkit builds its font list from fontconfig's at the first font look-up, which the main window's create
// handler makes. Done on a thread of its own while the main window's commands, menus and tool bars are made, it is
// ready by then.
TFontStep FontListWarmUp(TFontStep& setUp) {
    return TFontStep([&setUp] {
        setUp.Wait();
        // The font database's functions are thread-safe.
        QFontDatabase::families();
    });
}

struct TSecondStartView {
    bool keyOpened = false;
    int32_t handle = 0;
    bool allowMultiple = false;
    bool readFailed = false;
};

// What a second start reads of the settings key. A key that opens but lacks either value is a failed read.
TSecondStartView ReadSecondStartView() {
    TSecondStartView v;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(SettingsKey, false))
        return v;
    v.keyOpened = true;
    auto handle = reg.ReadInteger("MainWndHandle");
    auto allow = reg.ReadBool("AllowMultiplyInstance");
    if (!handle || !allow) {
        v.readFailed = true;
        return v;
    }
    v.handle = *handle;
    v.allowMultiple = *allow;
    return v;
}

// A signal during the start (the splash runs the event loop) is acted on once the main window exists. Meanwhile a
// question of the start (such as a message box of the main window's making) is answered as nobody watches, so
// that the start goes on to that point instead of waiting for the user.
void EndOnSignal() {
    if (MainForm) {
        MainForm->EndOnSignal();
        return;
    }
    BeginUnattendedEnd();
    QTimer::singleShot(100, [] { EndOnSignal(); });
}

int RunNormalStart(QApplication& app, const std::vector<std::string>& arguments, const TWiring& wiring,
                   TFontStep& fontConfigSetUp) {
    // SIGTERM, SIGHUP and SIGINT end the program as Exit does, so that it leaves no snapshot, lock or socket
    // behind (only the editors' unsaved text, kept for the next start) and stores its settings. Before this, while a
    // second start waits for the first to take its file (which a busy first instance may not do for a long time), they
    // act as without the watcher: nothing is held yet that an end would have to give back.
    TSignalEnd signalEnd;
    signalEnd.OnSignal = [](int) { EndOnSignal(); };
    TFontStep fontConfig = FontListWarmUp(fontConfigSetUp);
    TApplicationPrompts::SetTitle("Quarvel 4.0");
    // The scratch files this run makes are recorded from now on; those that ended runs left are removed, and the
    // editors' text they kept is offered once the main window is up.
    const std::string state = StateFolder();
    if (!TRunRecord::Begin(state))
        std::fprintf(stderr, "Bramble: no record of scratch files in %s; a crash may leave some behind\n",
                     state.c_str());
    std::vector<TRunRecord::TKept> kept = HandOverKeptText(state);
    {
        TRegistry reg;
        std::string programDir = QCoreApplication::applicationDirPath().toStdString();
        TInstallResult install =
            EnsureFirstStartSettings(reg, InstallDirBesideProgram(programDir), UserInstallCopyDir());
        if (!install.Ok)
            std::fprintf(stderr, "Bramble: the default settings could not be imported: %s\n", install.Error.c_str());
        AddMissingTemplates(reg, InstallDirBesideProgram(programDir));
        // The shipped configurations name no include folder: where the compiler keeps its headers is this
        // machine's, not the building one's (an installation may be copied or packaged elsewhere). The user's
        // first start completes them as Auto-detect would, once, before anything reads them: the global
        // configuration and every new project, which copies one, then list the standard headers to the parser.
        // A folder list the user empties later stays empty.
        if (install.FirstStart && install.Ok)
            CompleteConfigurationFiles(JoinPath(install.InstallDir, "config"), reg.StoreFile());
    }
    MainForm = new TMainForm(wiring, {}, nullptr, [&fontConfig] { fontConfig.Wait(); });
    MainForm->Opener().SetCommandLine(arguments, QDir::currentPath().toStdString());
    MainForm->OfferKeptTextAtStart(std::move(kept));
    // A failed settings read has said why; the status says it failed.
    const bool failed = MainForm->TerminateRequested();
    if (!failed) {
        CreateSingleWindows(MainForm);
        MainForm->SingleWindowsCreated();
        // Without a window manager "maximised" means nothing: start with the screen's size all the same.
        if (QScreen* screen = QApplication::primaryScreen())
            MainForm->setGeometry(screen->availableGeometry());
        MainForm->showMaximized();
        app.exec();
    }
    FreeSingleWindows();
    delete MainForm;
    MainForm = nullptr;
    TRunRecord::End();
    return failed ? 1 : 0;
}

} // namespace

int BrambleMain(int argc, char** argv, const TWiring& wiring) {
    TFontStep fontConfigSetUp = FontConfigSetUp();
    QApplication app(argc, argv);
    // The application's end frees fontconfig's configuration: a set-up still running then would make a second one.
    const auto setUpEndsFirst = qScopeGuard([&fontConfigSetUp] { fontConfigSetUp.Wait(); });
    QApplication::setApplicationName("Bramble");
    UseLazyStyleIcons();
    TApplicationPrompts prompts;
    // The end-to-end checks' look at the windows (only with QUARVEL_TEST_PROBE set).
    TTestProbe probe;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    LogoForm = new TLogoForm(nullptr, [&fontConfigSetUp] { fontConfigSetUp.Wait(); });
    LogoForm->ShowNow();

    TInstanceLock lock;
    try {
        TStartAction action = TStartAction::NormalStart;
        if (lock.State() == TInstanceLock::TState::Failed) {
            action = TStartAction::StartUpFail;
        } else if (lock.State() == TInstanceLock::TState::AlreadyExists) {
            TSecondStartView view = ReadSecondStartView();
            if (view.readFailed) {
                PromptService().MessageBox("The settings key lacks MainWndHandle or AllowMultiplyInstance.", "Quarvel",
                                           MB_OK | MB_ICONERROR);
                delete LogoForm;
                LogoForm = nullptr;
                return 1;
            }
            action = DecideStart(lock.State(), view.keyOpened, view.handle, view.allowMultiple, !arguments.empty());
            if (action == TStartAction::HandOff) {
                std::string path = HandOffPath(arguments.front(), QDir::currentPath().toStdString());
                // A hand-off that cannot be delivered starts this instance instead, so the file is not lost.
                action = SendHandOff(view.handle, path) == THandOffResult::Delivered ? TStartAction::Exit
                                                                                     : TStartAction::NormalStart;
                if (action == TStartAction::NormalStart)
                    arguments = {path};
            }
        }
        int code = 0;
        switch (action) {
        case TStartAction::StartUpFail:
            PromptService().MessageBox("start up fail!", "Quarvel", MB_OK);
            code = 1;
            break;
        case TStartAction::Exit:
        case TStartAction::HandOff:
            break;
        case TStartAction::NormalStart:
            code = RunNormalStart(app, arguments, wiring, fontConfigSetUp);
            break;
        }
        delete LogoForm;
        LogoForm = nullptr;
        return code;
    } catch (const std::exception& e) {
        PromptService().MessageBox(e.what(), ApplicationTitle(), MB_OK | MB_ICONERROR);
    } catch (...) {
        PromptService().MessageBox("", ApplicationTitle(), MB_OK | MB_ICONERROR);
    }
    // The start failed: whoever started the program learns it from the status too.
    delete LogoForm;
    LogoForm = nullptr;
    return 1;
}
