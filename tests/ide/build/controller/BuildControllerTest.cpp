// Real builds driven through the build controller, offscreen and without the main window: the controller makes
// the request and starts the thread, the build log brings the lines to its watcher on the main thread, the end
// comes as one queued call, and an attached message window shows the lines and opens the first error.
#include "BuildTestSupport.h"

#include "Action.h"
#include "BuildController.h"
#include "EditorForm.h"
#include "EditorHost.h"
#include "EditorOptions.h"
#include "MainThreadWait.h"
#include "MessageForm.h"
#include "PromptService.h"
#include "TextFile.h"

#include <functional>
#include <map>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>

namespace {

// The main window as the controller sees it: the settings a build reads, the commands it binds, and the idle
// updates, which the test follows.
class TTestBuildHost : public TBuildHost {
public:
    std::string installDir;
    std::string store;
    std::function<void()> idleUpdate;

    TAction* Action(const char* name) override {
        std::unique_ptr<TAction>& action = actions[name];
        if (!action)
            action = std::make_unique<TAction>(name, nullptr);
        return action.get();
    }
    QAction* MenuItem(const char*) override { return nullptr; }
    void RunIdleUpdate() override {
        if (idleUpdate)
            idleUpdate();
    }
    QComboBox* BuildConfigCombo() override { return &combo; }
    std::string InstallDir() override { return installDir; }
    std::string Parameters() override { return {}; }
    std::string HostApplication() override { return {}; }
    void SetRunParameters(const std::string&, const std::string&) override {}
    QWidget* DialogOwner() override { return nullptr; }
    bool BeepWhenDone() override { return false; }
    bool OutputAllBuild() override { return false; }
    std::string BuildConfigName() override { return "GCC"; }
    void SetBuildConfigName(const std::string&) override {}
    std::string SettingsStoreFile() override { return store; }
    QRect MessageRect() override { return {}; }
    void SetMessageRect(const QRect&) override {}
    bool MessageDocked() override { return true; }
    void ShowMessageWindow() override {}
    bool DebuggerRunning() override { return false; }
    void PostDebugRequest(std::unique_ptr<TDebugInfo>) override {}

private:
    std::map<std::string, std::unique_ptr<TAction>> actions;
    QComboBox combo;
};

// An editor window needs a host; nothing here asks it anything.
class TQuietEditorHost : public TEditorHost {
public:
    const TEditorOptions& LoadEditorOptions() override { return options; }
    TSynCustomHighlighter* FindHighlighter(const std::string&) override { return nullptr; }
    bool IsCppFile(const std::string&) override { return false; }
    std::vector<TEditorForm*> EditorsLastToFirst() override { return {}; }
    void SetActiveEditor(TEditorForm*) override {}
    void SetCloseAborted() override {}
    void RenameFileTab(const std::string&, const std::string&) override {}
    void RemoveFileTab(const std::string&) override {}
    void SetEditorModified(TEditorForm*, bool) override {}
    bool FullScreen() const override { return false; }
    std::optional<TSaveDialogResult> ChooseSaveName(const TSaveDialogRequest&) override { return std::nullopt; }
    std::string SaveFilter() const override { return {}; }
    std::string OpenFileDir() const override { return {}; }
    void SetOpenFileDir(const std::string&) override {}
    void AddToRecentFiles(const std::string&) override {}
    int AskFileChanged(const std::string&, bool) override { return 0; }
    TParseQueue* ParseQueue() override { return nullptr; }
    QWidget* DialogOwner() override { return nullptr; }
    void DropFiles(const std::vector<std::string>&) override {}

private:
    TEditorOptions options;
};

// The editors: one open file, and a record of the jumps to lines.
class TOneEditor : public TEditorLink, public TNavigation {
public:
    explicit TOneEditor(TEditorForm& editor) : editor(editor) {}
    TEditorForm* ActiveEditor() override { return &editor; }
    bool HighlightLine(const std::string& file, int line, int mark) override {
        jumps.push_back(file + " " + std::to_string(line) + " " + std::to_string(mark));
        return true;
    }
    void SetTrackCursor(bool track) override { tracking = track; }
    bool OpenFileAtLine(const std::string&, int, int) override { return false; }
    void MoveCaretTo(int, int) override {}

    std::vector<std::string> jumps;
    bool tracking = true;

private:
    TEditorForm& editor;
};

class BuildControllerTest : public TBuildFixture {
protected:
    void SetUp() override {
        TBuildFixture::SetUp();
        host.installDir = install;
        host.store = temp / "registry.reg";
        source = temp.Write("src/faulty.c", ReadAllBytes(std::string(QV_FIXTURES_DIR) + "/build/faulty.c"));
        editor.setWindowTitle(QString::fromStdString(source));
        controller = std::make_unique<TBuildController>(host, editors, editors);
    }
    void TearDown() override { controller.reset(); }

    // Starts Compile of the open file and serves the event loop until an idle update finds the build ended.
    void CompileAndServe() {
        bool ended = false;
        host.idleUpdate = [&] { ended = !controller->BuildThreadRunning(); };
        controller->RunBuildAction("Compile");
        QElapsedTimer clock;
        clock.start();
        WaitServing([&] { return ended || clock.elapsed() > 60000; });
        host.idleUpdate = nullptr;
        ASSERT_TRUE(ended) << "no end reported";
    }

    TScriptedPromptService prompts;
    TPromptServiceScope scope{prompts};
    TTestBuildHost host;
    TQuietEditorHost editorHost;
    TEditorForm editor{editorHost};
    TOneEditor editors{editor};
    std::string source;
    std::unique_ptr<TBuildController> controller;
};

TEST_F(BuildControllerTest, CompileReachesTheLogInOrderAndItsEndIsReportedOnceAfterTheLastLine) {
    TRecordingHost shown(install);
    controller->BuildLog().SetWatcher(&shown);
    // Each idle update: whether a build ran and how many lines had come by then.
    std::vector<std::pair<bool, size_t>> updates;
    host.idleUpdate = [&] { updates.emplace_back(controller->BuildThreadRunning(), shown.lines.size()); };
    controller->RunBuildAction("Compile");
    QElapsedTimer clock;
    clock.start();
    WaitServing([&] { return updates.size() >= 2 || clock.elapsed() > 60000; });
    // Whatever is still queued is served: no second end may come.
    controller->BuildThread->WaitFor();
    QApplication::processEvents();

    ASSERT_EQ(updates.size(), 2u) << shown.All();
    EXPECT_EQ(updates[0], std::make_pair(true, size_t(0))) << "the start";
    EXPECT_EQ(updates[1], std::make_pair(false, shown.lines.size())) << "the end, after every line";
    EXPECT_EQ(shown.offMainThread, 0);
    ASSERT_FALSE(shown.lines.empty());
    EXPECT_EQ(shown.lines.front().text,
              "--------------------Configuration: GCC - CUI Debug, Builder Type: GNU GCC--------------------");
    EXPECT_EQ(shown.lines.front().kind, TMessageKind::Head);
    EXPECT_EQ(shown.lines.back().text, "Compile failed: 1 error(s), 1 warning(s).");
    EXPECT_EQ(shown.lines.back().kind, TMessageKind::Desc);
    // Between them the step's text, then the compiler's lines as the handler classified them.
    auto indexOf = [&](const std::string& start) {
        for (size_t i = 0; i < shown.lines.size(); ++i)
            if (shown.lines[i].text.rfind(start, 0) == 0)
                return static_cast<int>(i);
        return -1;
    };
    const int step = indexOf("Compiling " + source);
    const int error = indexOf("[Error] " + source + ":5:");
    const int warning = indexOf("[Warning] " + source + ":4:");
    ASSERT_GT(step, 0) << shown.All();
    EXPECT_EQ(shown.lines[step].kind, TMessageKind::Desc);
    for (int line : {error, warning}) {
        EXPECT_GT(line, step) << shown.All();
        EXPECT_LT(line, static_cast<int>(shown.lines.size()) - 1);
        EXPECT_EQ(shown.lines.at(line).kind, TMessageKind::Output);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(BuildControllerTest, TheAttachedMessageWindowShowsTheBuildAndOpensTheFirstError) {
    auto form = std::make_unique<TMessageForm>("MessageForm", "Message", nullptr);
    form->AddLine("an earlier build's line", 0, 3);
    controller->AttachMessageForm(form.get());
    EXPECT_EQ(controller->BuildLog().Watcher(), form.get());
    CompileAndServe();

    ASSERT_GE(form->Model.Count(), 4);
    EXPECT_EQ(form->TabSet->currentIndex(), 0);
    EXPECT_EQ(form->Model.Lines().front().Tag, 1) << "the old line was cleared first";
    EXPECT_EQ(form->Model.Lines().back().Text, "Compile failed: 1 error(s), 1 warning(s).");
    // The jump after the end text saw every line before it: it went straight to the error, in one step.
    const int error = form->Model.FindErrorFrom(0);
    ASSERT_GE(error, 0);
    EXPECT_EQ(form->LastErrorIndex(), error);
    EXPECT_EQ(form->Model.Selected, error);
    EXPECT_EQ(editors.jumps, (std::vector<std::string>{source + " 0 0", source + " 5 1"}));
    EXPECT_FALSE(editors.tracking);

    // The window may go first: the next build's lines go nowhere.
    form.reset();
    EXPECT_EQ(controller->BuildLog().Watcher(), nullptr);
    editors.jumps.clear();
    CompileAndServe();
    EXPECT_TRUE(editors.jumps.empty());
}

} // namespace
