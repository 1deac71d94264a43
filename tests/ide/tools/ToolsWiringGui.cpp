// The main window with the user tools, help entries and key map wired: the menus, keys.dat at start and end,
// the help commands through the recording help library and the real one, and a tool run reported in the message
// window.
#include "Action.h"
#include "ConsoleForm.h"
#include "Eventually.h"
#include "HelpButton.h"
#include "IdeTestSupport.h"
#include "KeyMap.h"
#include "MainForm.h"
#include "MessageForm.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "WiredMainForm.h"
#include "Wiring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ToolsWiringTest : public TWiredMainFormTest {
protected:
    // The menu's item with the text.
    static QAction* Action(QMenu* menu, const std::string& text) {
        for (QAction* a : menu->actions())
            if (a->text().toStdString() == text)
                return a;
        ADD_FAILURE() << "no item " << text;
        return nullptr;
    }

    void SetUp() override {
        TWiredMainFormTest::SetUp();
        fs::copy_file(std::string(QV_DATA_DIR) + "/Tools.dat", Install() + "/Tools.dat",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(std::string(QV_DATA_DIR) + "/Helps.dat", Install() + "/Helps.dat",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(QV_HELPLINK_STUB, Install() + "/libhelplink.so");
        setenv("QUARVEL_HELPLINK_RECORD", (dir / "help.log").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QUARVEL_HELPLINK_RECORD");
        unsetenv("QUARVEL_HELP_OPENER");
        TWiredMainFormTest::TearDown();
    }

    // The help controller's openers and library calls have ended, and what they had to say is shown: each is a
    // child of the controller until then.
    bool OpenersEnded() {
        QObject* help = dynamic_cast<QObject*>(form->Links().Help);
        return Eventually([&] {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return help->children().isEmpty();
        });
    }
    bool Shown(size_t count) {
        return Eventually([&] {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            return prompts.shown.size() >= count;
        });
    }
};

TEST_F(ToolsWiringTest, MenusCarryTheShippedToolsAndHelpEntries) {
    Open();
    EXPECT_TRUE(prompts.shown.empty());
    auto tools = Texts(form->Menu("menu_Tools"));
    ASSERT_GE(tools.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(tools.end() - 6, tools.end()),
              (std::vector<std::string>{"-", "Check Syntax", "Cppcheck", "Format Source", "Valgrind", "GDB"}));
    auto help = Texts(form->Menu("menu_Help"));
    auto at = std::find(help.begin(), help.end(), "Customize Help...");
    ASSERT_EQ(at - help.begin(), 2);
    EXPECT_EQ(help[0], "Quarvel Help...");
    EXPECT_EQ(help[1], "-");
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 6),
              (std::vector<std::string>{"C Reference", "C++ Reference", "Man Page", "Valgrind Manual", "Web Search"}));
    EXPECT_EQ(help.back(), "-");
}

TEST_F(ToolsWiringTest, KeysDatIsAppliedAtStartAndWrittenAtTheEnd) {
    // Ctrl+K for New, nothing for Open.
    std::vector<int32_t> table(KeyMapEntries(128), 0);
    table[0] = 0x4000 | 'K';
    std::string bytes(table.size() * 4, '\0');
    for (size_t i = 0; i < table.size(); ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<char>((static_cast<uint32_t>(table[i]) >> (8 * b)) & 0xFF);
    std::ofstream(Install() + "/keys.dat", std::ios::binary) << bytes;
    Open();
    EXPECT_EQ(form->Action("act_NewFileMenu")->shortcut(), QKeySequence("Ctrl+K"));
    EXPECT_TRUE(form->Action("act_OpenFileMenu")->shortcut().isEmpty());
    fs::remove(Install() + "/keys.dat");
    Close();
    EXPECT_EQ(ReadAllBytes(Install() + "/keys.dat"), bytes);
}

TEST_F(ToolsWiringTest, WithoutKeysDatTheDesignedKeysStayAndNothingIsWritten) {
    Open();
    EXPECT_EQ(form->Action("act_NewFileMenu")->shortcut(), QKeySequence("Ctrl+N"));
    Close();
    EXPECT_FALSE(fs::exists(Install() + "/keys.dat"));
}

TEST_F(ToolsWiringTest, HelpCommandsGoThroughTheHelpLibrary) {
    // No library yet: nothing shown, 76030 at once; the next command tries again and finds it.
    fs::remove(Install() + "/libhelplink.so");
    Open();
    prompts.Answer(IDOK);
    form->Action("act_Help")->Execute();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Fail to open help file.\n\n" + Install() + "/help/Quarvel.html");
    fs::copy_file(QV_HELPLINK_STUB, Install() + "/libhelplink.so");
    form->Action("act_Help")->Execute();
    ASSERT_TRUE(OpenersEnded());
    // A user entry of type 1 with the word of the (absent) editor: empty.
    static_cast<TAction*>(Action(form->Menu("menu_Help"), "Man Page"))->Execute();
    ASSERT_TRUE(OpenersEnded());
    EXPECT_EQ(ReadAllBytes(dir / "help.log"), "0|" + Install() + "/help/Quarvel.html|0\n2|man:3|\n");
    EXPECT_EQ(prompts.shown.size(), 1u);
}

// A help entry that opens nothing names its file in the message, so that the user can see what is missing.
TEST_F(ToolsWiringTest, AHelpEntryThatOpensNothingNamesItsFile) {
    std::ofstream(Install() + "/Helps.dat", std::ios::binary)
        << "<Helps version=\"1.0\"><Help name=\"Book\" type=\"1\"><TargetFile>$(QVRoot)/books/fail.devhelp2"
           "</TargetFile><Shortcut>0</Shortcut></Help><Help name=\"Old\" type=\"0\"><TargetFile>old.hlp</TargetFile>"
           "<Shortcut>0</Shortcut></Help></Helps>";
    Open();
    prompts.Answer(IDOK).Answer(IDOK);
    for (const char* entry : {"Book", "Old"}) {
        static_cast<TAction*>(Action(form->Menu("menu_Help"), entry))->Execute();
        ASSERT_TRUE(OpenersEnded());
    }
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "Fail to open help file.\n\n" + Install() + "/books/fail.devhelp2");
    EXPECT_EQ(prompts.shown[1].text, "Fail to open help file.\n\nold.hlp");
}

// The web site commands and web help entries start the desktop's opener (xdg-open) and return at once, whether it
// ends at once or runs the browser on. One that cannot start, or that ends with an error (it found no browser), is
// reported when that is known, with the address and why; one that ends well says nothing.
TEST_F(ToolsWiringTest, WebAddressesReportAnOpenerThatFails) {
    const std::string bin = dir / "bin";
    fs::create_directories(bin);
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    struct TPathBack {
        std::string path;
        ~TPathBack() { setenv("PATH", path.c_str(), 1); }
    } pathBack{savedPath};
    auto opener = [&](const std::string& body) {
        const std::string path = dir.Write("bin/xdg-open", "#!/bin/sh\n" + body);
        fs::permissions(path, fs::perms::owner_all);
    };
    Open();
    ASSERT_TRUE(dynamic_cast<QObject*>(form->Links().Help)->children().isEmpty());

    // No opener: said at once.
    prompts.Answer(IDOK);
    form->Action("act_Online")->Execute();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(
        prompts.shown[0].text,
        "Fail to execute the command.\n\nhttps://quarvel.example/: cannot start xdg-open: No such file or directory");
    EXPECT_EQ(prompts.shown[0].flags & 0xF0, MB_ICONWARNING);

    // An opener that ends well: nothing to say.
    opener("exit 0\n");
    form->Action("act_Community")->Execute();
    ASSERT_TRUE(OpenersEnded());
    EXPECT_EQ(prompts.shown.size(), 1u);

    // An opener that runs on until the browser it started is closed, which then ends with an error: the command has
    // returned long before, and the failure is said when it is known.
    const std::string gate = dir / "gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    opener("echo \"$1\" > '" + (dir / "opened") + "'\nread code < '" + gate + "'\nexit $code\n");
    prompts.Answer(IDOK);
    form->Action("act_Community")->Execute();
    ASSERT_TRUE(Eventually([&] { return ReadAllBytes(dir / "opened") == "https://quarvel.example/forum/\n"; }));
    EXPECT_EQ(prompts.shown.size(), 1u);
    std::ofstream(gate) << "3\n";
    ASSERT_TRUE(Shown(2));
    EXPECT_EQ(prompts.shown[1].text,
              "Fail to execute the command.\n\nhttps://quarvel.example/forum/: xdg-open ended with exit code 3");
    EXPECT_EQ(prompts.shown[1].flags & 0xF0, MB_ICONERROR);

    // A web help entry whose opener fails names its address.
    opener("exit 4\n");
    prompts.Answer(IDOK);
    static_cast<TAction*>(Action(form->Menu("menu_Help"), "Web Search"))->Execute();
    ASSERT_TRUE(Shown(3));
    EXPECT_EQ(prompts.shown[2].text, "Fail to open help file.\n\nhttps://duckduckgo.com/?q=");
    EXPECT_EQ(prompts.unexpected, 0);
}

// The help library waits for the desktop's opener, which may run a viewer (an editor, a browser) in the foreground
// until the user closes it: the help commands return at once and the window goes on answering. An opener that then
// fails names the help file; one that ends well says nothing. A call still waiting when the window goes keeps the
// library loaded until it returns, and says nothing then.
TEST_F(ToolsWiringTest, TheHelpLibraryIsCalledOffTheWindowsThread) {
    fs::copy_file(QV_HELPLINK, Install() + "/libhelplink.so", fs::copy_options::overwrite_existing);
    const std::string book = dir.Write("install/books/c.devhelp2", "<book link=\"index.html\"></book>");
    dir.Write("install/help/Quarvel.html", "<html></html>");
    std::ofstream(Install() + "/Helps.dat", std::ios::binary)
        << "<Helps version=\"1.0\"><Help name=\"C Reference\" type=\"1\"><TargetFile>$(QVRoot)/books/c.devhelp2"
           "</TargetFile><Shortcut>0</Shortcut></Help></Helps>";
    // The viewer: it says what it opens, then stays until the test writes its exit code into the gate.
    const std::string gate = dir / "gate", opened = dir / "opened";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    const std::string viewer =
        dir.Write("viewer", "#!/bin/sh\necho \"$1\" >> '" + opened + "'\nread code < '" + gate + "'\nexit $code\n");
    fs::permissions(viewer, fs::perms::owner_all);
    setenv("QUARVEL_HELP_OPENER", viewer.c_str(), 1);
    const auto close = [&](int code) { std::ofstream(gate) << code << "\n"; };
    // Should the test stop early, no viewer is left waiting for ever.
    struct TViewersClosed {
        std::string gate;
        ~TViewersClosed() {
            for (int fd; (fd = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0;) {
                [[maybe_unused]] const ssize_t written = ::write(fd, "0\n", 2);
                ::close(fd);
            }
        }
    } viewersClosed{gate};
    const auto waiting = [&](size_t count) {
        return Eventually([&] {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::ifstream in(opened);
            return static_cast<size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n')) >= count;
        });
    };
    // A command that waited for the viewer would never come back: the viewer is closed for it after a while, and
    // the test fails instead of hanging.
    const auto returnsAtOnce = [&](const std::function<void()>& command) {
        std::atomic<bool> returned{false}, rescued{false};
        std::thread rescue([&] {
            if (!Eventually([&] { return returned.load(); })) {
                rescued = true;
                close(0);
            }
        });
        command();
        returned = true;
        rescue.join();
        return !rescued;
    };
    Open();

    // C Reference: the viewer stays open, the window answers; the viewer then fails (3): the book is named.
    ASSERT_TRUE(
        returnsAtOnce([&] { static_cast<TAction*>(Action(form->Menu("menu_Help"), "C Reference"))->Execute(); }));
    ASSERT_TRUE(waiting(1));
    bool answered = false;
    QTimer::singleShot(0, form.get(), [&] { answered = true; });
    ASSERT_TRUE(Eventually([&] {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        return answered;
    }));
    EXPECT_TRUE(prompts.shown.empty());
    prompts.Answer(IDOK);
    close(3);
    ASSERT_TRUE(Shown(1));
    EXPECT_EQ(prompts.shown[0].text, "Fail to open help file.\n\n" + book);

    // Quarvel Help and context help, whose viewers end well: nothing is said.
    ASSERT_TRUE(OpenersEnded());
    const std::vector<std::function<void()>> commands = {[&] { form->Action("act_Help")->Execute(); },
                                                         [] { DialogHelp(72001); }};
    for (size_t i = 0; i < commands.size(); ++i) {
        ASSERT_TRUE(returnsAtOnce(commands[i]));
        ASSERT_TRUE(waiting(2 + i));
        close(0);
        ASSERT_TRUE(OpenersEnded());
    }
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(ReadAllBytes(opened).find("file://" + Install() + "/help/Quarvel.html#72001\n"), std::string::npos)
        << ReadAllBytes(opened);

    // The window closes while a viewer is open: the library stays loaded until its call returns.
    ASSERT_TRUE(returnsAtOnce([&] { form->Action("act_Help")->Execute(); }));
    ASSERT_TRUE(waiting(4));
    Close();
    const auto loaded = [&] {
        void* module = dlopen((Install() + "/libhelplink.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (module)
            dlclose(module);
        return module != nullptr;
    };
    EXPECT_TRUE(loaded());
    close(3);
    EXPECT_TRUE(Eventually([&] { return !loaded(); }));
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.unexpected, 0);
}

// A console tool whose output is captured into the IDE gets no console window: it would stay empty and cover the
// questions that come when the run has ended. Nobody can type to it then: it reads the end of its input, and its
// pause when done is left out. A tool whose output is not captured has its console.
TEST_F(ToolsWiringTest, ACapturedToolRunsWithoutAConsoleWindow) {
    std::ofstream(Install() + "/Tools.dat", std::ios::binary)
        << "<Tools version=\"1.0\"><Tool name=\"Captured\"><Program>sh</Program>"
           "<Parameters>-c \"read x; echo got[$x]\"</Parameters><CaptureOutput enabled=\"1\">0</CaptureOutput>"
           "<ControlOption>4</ControlOption></Tool>"
           "<Tool name=\"Shown\"><Program>sh</Program><Parameters>-c \"echo shown\"</Parameters>"
           "<CaptureOutput enabled=\"0\">0</CaptureOutput><ControlOption>0</ControlOption></Tool></Tools>";
    Open();
    auto consoles = [] {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TConsoleForm*>(w) && w->isVisible())
                ++shown;
        return shown;
    };
    const int before = consoles();
    auto finish = [&] {
        return Eventually([&] {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            return !form->Links().Tools->HasRunningTools();
        });
    };
    static_cast<TAction*>(Action(form->Menu("menu_Tools"), "Captured"))->Execute();
    EXPECT_EQ(consoles(), before);
    ASSERT_TRUE(finish());
    ASSERT_NE(MessageForm, nullptr);
    const std::string shown = MessageForm->Model.AllText();
    EXPECT_NE(shown.find("got[]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Exit code = 0"), std::string::npos) << shown;

    static_cast<TAction*>(Action(form->Menu("menu_Tools"), "Shown"))->Execute();
    EXPECT_EQ(consoles(), before + 1);
    ASSERT_TRUE(finish());
}

TEST_F(ToolsWiringTest, AMissingToolsDatIsReportedOnceAndLeftAlone) {
    fs::remove(Install() + "/Tools.dat");
    std::ofstream(Install() + "/Helps.dat") << "<Helps version=\"1.1\"></Helps>";
    prompts.Answer(IDOK).Answer(IDOK);
    Open();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "Load tools configuration fail. (-2).");
    EXPECT_EQ(prompts.shown[1].text, "Load help files configuration fail. (-1).");
    EXPECT_FALSE(fs::exists(Install() + "/Tools.dat"));
    EXPECT_EQ(ReadAllBytes(Install() + "/Helps.dat"), "<Helps version=\"1.1\"></Helps>");
}

TEST_F(ToolsWiringTest, AToolRunShowsItsOutputAndExitCodeInTheMessageWindow) {
    std::ofstream(Install() + "/Tools.dat", std::ios::binary)
        << "<Tools version=\"1.0\"><Tool name=\"Echo\"><Program>sh</Program>"
           "<Parameters>-c \"echo from-tool; exit 4\"</Parameters><ControlOption>0</ControlOption></Tool></Tools>";
    Open();
    QAction* run = nullptr;
    for (QAction* a : form->Menu("menu_Tools")->actions())
        if (a->text() == "Echo")
            run = a;
    ASSERT_NE(run, nullptr);
    static_cast<TAction*>(run)->Execute();
    QElapsedTimer timer;
    timer.start();
    while (form->Links().Tools->HasRunningTools() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(form->Links().Tools->HasRunningTools());
    ASSERT_NE(MessageForm, nullptr);
    const std::string shown = MessageForm->Model.AllText();
    EXPECT_NE(shown.find("from-tool"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Exit code = 4"), std::string::npos) << shown;
    EXPECT_NE(ReadAllBytes(Install() + "/tool.log").find("\"sh\" -c \"echo from-tool; exit 4\""), std::string::npos);
}

TEST_F(ToolsWiringTest, ARunEndingAfterTheCloseStoppedTheToolsReportsNothing) {
    // The run's end reaches the tools as their own message; once the close has stopped the tools, it is ignored.
    std::ofstream(Install() + "/Tools.dat", std::ios::binary)
        << "<Tools version=\"1.0\"><Tool name=\"Slow\"><Program>sh</Program>"
           "<Parameters>-c \"echo from-tool; sleep 30\"</Parameters><ControlOption>0</ControlOption></Tool></Tools>";
    Open();
    QAction* run = nullptr;
    for (QAction* a : form->Menu("menu_Tools")->actions())
        if (a->text() == "Slow")
            run = a;
    ASSERT_NE(run, nullptr);
    static_cast<TAction*>(run)->Execute();
    ASSERT_TRUE(form->Links().Tools->HasRunningTools());
    // Stopping waits for the run, whose end is posted by then.
    form->Links().Tools->StopRunningTools();
    QApplication::processEvents();
    ASSERT_NE(MessageForm, nullptr);
    EXPECT_EQ(MessageForm->Model.AllText().find("Exit code"), std::string::npos);
}

} // namespace
