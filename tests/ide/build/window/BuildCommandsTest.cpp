// The main window's build commands offscreen: the configuration choice, loading configuration files, when
// a command may run and what its menu item says, starting and stopping through a stand-in build thread, and
// the jump from a message line to the editor.
#include <filesystem>
#include <functional>
#include <utility>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include "BuildController.h"
#include "BuilderFile.h"
#include "DebugController.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "ParametersForm.h"
#include "Project.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

// Compile and Run act on files; Make and Build also on projects; Clean only on projects.
std::string ConfigText(const std::string& name) {
    return "<Builder name=\"" + name +
           "\" type=\"GCC\" version=\"1.0\">\n"
           "\t<Commands msghandler=\"\">\n"
           "\t\t<Command name=\"CC\" io=\"1\">\n\t\t\t<Program enabled=\"1\">gcc</Program>\n"
           "\t\t\t<FileExt enabled=\"1\">c;cpp</FileExt>\n\t\t</Command>\n"
           "\t\t<Command name=\"Link\">\n\t\t\t<Program>gcc</Program>\n"
           "\t\t\t<FileExt enabled=\"1\">*</FileExt>\n\t\t</Command>\n"
           "\t</Commands>\n\t<Actions>\n"
           "\t\t<Action name=\"Compile\">\n\t\t\t<File>\n\t\t\t\t<Command>\"CC\"</Command>\n\t\t\t</File>\n"
           "\t\t</Action>\n"
           "\t\t<Action name=\"Make\" depend=\"1\">\n\t\t\t<File>\n\t\t\t\t<Command>\"CC\"</Command>\n\t\t\t</File>\n"
           "\t\t\t<Project>\n\t\t\t\t<Command>\"Link\"</Command>\n\t\t\t</Project>\n\t\t</Action>\n"
           "\t\t<Action name=\"Build\">\n\t\t\t<File>\n\t\t\t\t<Command>\"CC\"</Command>\n\t\t\t</File>\n"
           "\t\t\t<Project>\n\t\t\t\t<Command>\"Link\"</Command>\n\t\t\t</Project>\n\t\t</Action>\n"
           "\t\t<Action name=\"Run\">\n\t\t\t<File>\n\t\t\t\t<Command>\"Link\"</Command>\n\t\t\t</File>\n"
           "\t\t</Action>\n"
           "\t\t<Action name=\"Clean\">\n\t\t\t<Project>\n\t\t\t\t<Command>\"Link\"</Command>\n\t\t\t</Project>\n"
           "\t\t</Action>\n"
           "\t</Actions>\n</Builder>\n";
}

// A build thread that runs until the test ends it.
struct TFakeBuild {
    std::vector<std::string> log;
    std::vector<TBuildRequest> requests;
    struct TRun : TBuildRun {
        TFakeBuild& owner;
        bool terminated = false;
        explicit TRun(TFakeBuild& owner) : owner(owner) {}
        ~TRun() override { owner.log.push_back("deleted"); }
        bool IsTerminated() const override { return terminated; }
        void Stop() override {
            owner.log.push_back("Stop");
            terminated = true;
        }
        void WaitFor() override {
            owner.log.push_back("WaitFor");
            // What the user does while the wait serves events.
            if (auto during = std::exchange(owner.duringWait, nullptr))
                during();
        }
    };
    TRun* last = nullptr;
    std::function<void()> duringWait;
};

class BuildCommandsTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string store;
    TScriptedPromptService prompts;
    std::unique_ptr<TPromptServiceScope> scope;
    std::unique_ptr<TMainForm> form;
    TBuildController* ctl = nullptr;
    TFileCommands* files = nullptr;
    std::unique_ptr<TProject> project;
    TFakeBuild build;

    std::string Install() const { return dir / "install"; }

    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        store = MakeDefaultStore(dir, [](TRegistry& reg) { reg.WriteString("BuildConfigName", "Mine"); });
        fs::create_directories(dir / "rt");
        fs::create_directories(Install() + "/temp");
        dir.Write("install/config/Mine.cfg", ConfigText("Mine"));
        dir.Write("install/config/Other.cfg", ConfigText("Other"));
    }
    void TearDown() override {
        CurrentProject = nullptr;
        if (project)
            project->Discard();
        FreeSingleWindows();
        form.reset();
    }
    // The program's subsystems, with a debugger's door of the test's when it passes one.
    void Create(bool withMessageWindow = false) {
        form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
        ctl = Subsystems(*form).Build;
        files = Subsystems(*form).Editors;
        ctl->MakeBuildThread = [this](TBuildRequest request, TBuildThreadHost&, TBuildLog&) {
            build.log.push_back("start " + request.ActionName + " " + request.Config->GetName());
            build.requests.push_back(std::move(request));
            auto run = std::make_unique<TFakeBuild::TRun>(build);
            build.last = run.get();
            return run;
        };
        if (withMessageWindow) {
            CreateSingleWindows(form.get());
            form->SingleWindowsCreated();
        }
    }
    TEditorForm* Open(const std::string& name, const std::string& text = "int x;\n") {
        const std::string path = dir.Write(name, text);
        EXPECT_TRUE(files->OpenFile(path));
        return files->ActiveEditor();
    }
    void SetProject(const std::string& version, const std::string& file = "") {
        project = std::make_unique<TProject>("Demo", file, version, false);
        CurrentProject = project.get();
    }
    bool Enabled(const char* action) {
        form->RunIdleUpdate();
        return form->Action(action)->isEnabled();
    }
    std::string MenuText(const char* item) {
        form->RunIdleUpdate();
        QAction* a = form->findChild<QAction*>(item);
        return a ? a->text().section('\t', 0, 0).toStdString() : "<none>";
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& s : prompts.shown)
            out.push_back(s.text);
        return out;
    }
};

const char* const Ask76009 = "The project does not contain any Build Configuration to execute the command, do you "
                             "want to use global configuration to build it?";

TEST_F(BuildCommandsTest, TheGlobalConfigurationLoadsAtStartAndFillsTheCombo) {
    Create();
    ASSERT_NE(ctl->GlobalBuilder, nullptr);
    EXPECT_EQ(ctl->GlobalBuilder->GetName(), "Mine");
    EXPECT_EQ(ctl->ChooseBuilder(), ctl->GlobalBuilder.get());
    ctl->FillBuildConfigCombo();
    ASSERT_EQ(form->findChild<QComboBox*>("BuildConfigCombo")->count(), 2);
    const int mine = form->findChild<QComboBox*>("BuildConfigCombo")->findText("Mine");
    EXPECT_EQ(form->findChild<QComboBox*>("BuildConfigCombo")->currentIndex(), mine);
    EXPECT_EQ(BuildConfigPrefix(ctl->ActiveBuildConfig(), "Mine"), "[D] ");
    EXPECT_EQ(BuildConfigPrefix(ctl->ActiveBuildConfig(), "Other"), "");
    // A configuration in a subfolder is loaded from its real path; only its name is kept.
    const int other = form->findChild<QComboBox*>("BuildConfigCombo")->findText("Other");
    form->findChild<QComboBox*>("BuildConfigCombo")->setCurrentIndex(other);
    ctl->combox_BuildConfigChange(other);
    EXPECT_EQ(form->Settings().BuildConfigName, "Other");
    ASSERT_NE(ctl->GlobalBuilder, nullptr);
    EXPECT_EQ(ctl->GlobalBuilder->GetName(), "Other");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(BuildCommandsTest, AProjectWithoutConfigurationsAsksOnce) {
    Create();
    SetProject("2.0");
    prompts.Answer(IDCANCEL);
    EXPECT_FALSE(Enabled("act_BuildProjectMenu"));
    EXPECT_FALSE(Enabled("act_MakeProjectMenu"));
    EXPECT_EQ(Shown(), std::vector<std::string>{Ask76009});
    EXPECT_EQ(project->GlobalConfigChoice, 0);
    EXPECT_EQ(ctl->ChooseBuilder(), nullptr);
    // A new project object asks again; OK builds it with the global configuration.
    SetProject("2.0");
    prompts.Answer(IDOK);
    EXPECT_TRUE(Enabled("act_BuildProjectMenu"));
    EXPECT_EQ(project->GlobalConfigChoice, 1);
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.unexpected, 0);
}

TEST_F(BuildCommandsTest, OkWithAMissingGlobalConfigurationReportsOnceAndDisables) {
    store = MakeDefaultStore(dir, [](TRegistry& reg) { reg.WriteString("BuildConfigName", "Missing"); });
    Create();
    EXPECT_EQ(ctl->GlobalBuilder, nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Can not open build configuration file."});
    SetProject("2.0");
    prompts.Answer(IDOK);
    EXPECT_FALSE(Enabled("act_BuildProjectMenu"));
    EXPECT_FALSE(Enabled("act_CompileFileMenu"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Can not open build configuration file.", Ask76009}));
    EXPECT_EQ(project->GlobalConfigChoice, 0);
}

TEST_F(BuildCommandsTest, ProjectConfigurationsAndOldProjects) {
    Create();
    // A "1.0" project builds with the global configuration and the combo lists the global ones.
    SetProject("1.0");
    EXPECT_EQ(ctl->ChooseBuilder(), ctl->GlobalBuilder.get());
    ctl->FillBuildConfigCombo();
    EXPECT_EQ(form->findChild<QComboBox*>("BuildConfigCombo")->count(), 2);
    // A newer project with an empty default name takes its first configuration as the default.
    SetProject("2.0");
    for (const char* name : {"Debug", "Release"}) {
        auto config = std::make_unique<TBuilderFile>();
        ASSERT_EQ(config->LoadFromText(ConfigText(name)), 1);
        ASSERT_TRUE(project->AddConfig(config));
    }
    TBuilderFile* chosen = ctl->ChooseBuilder();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetName(), "Debug");
    EXPECT_EQ(project->GetDefConfig(), "Debug");
    ASSERT_EQ(form->findChild<QComboBox*>("BuildConfigCombo")->count(), 2);
    EXPECT_EQ(form->findChild<QComboBox*>("BuildConfigCombo")->currentText().toStdString(), "Debug");
    // Choosing the other one in the combo makes it the default; an unknown default disables silently.
    ctl->combox_BuildConfigChange(1);
    EXPECT_EQ(project->GetDefConfig(), "Release");
    // Debug/Release on a project configuration changes only the project in memory.
    const std::string before = ReadAllBytes(dir / "install/config/Mine.cfg");
    form->findChild<QComboBox*>("BuildConfigCombo")->setCurrentIndex(1);
    ctl->act_DebugReleaseExecute();
    EXPECT_EQ(project->FindConfig("Release")->GetCompilerOptions().GetBuildMode(), 1);
    EXPECT_EQ(project->FindConfig("Release")->GetLinkerOptions().GetBuildMode(), 1);
    EXPECT_EQ(project->FindConfig("Debug")->GetCompilerOptions().GetBuildMode(), 0);
    EXPECT_EQ(ReadAllBytes(dir / "install/config/Mine.cfg"), before);
    project->SetDefConfig("Gone");
    EXPECT_EQ(ctl->ChooseBuilder(), nullptr);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(BuildCommandsTest, LoadingReportsAFailingFileOnlyOnce) {
    Create();
    const std::string damaged = dir.Write("c/damaged.cfg", "<Builder name=\"x\" version=\"1.0\"><Actions>");
    const std::string newer =
        dir.Write("c/newer.cfg", "<Builder name=\"x\" type=\"GCC\" version=\"9.0\">\n</Builder>\n");
    const std::string good = dir / "install/config/Mine.cfg";
    std::unique_ptr<TBuilderFile> slot;
    EXPECT_EQ(ctl->LoadBuilderFile(slot, damaged), 0);
    EXPECT_EQ(ctl->LoadBuilderFile(slot, damaged), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"The damaged build configuration file."});
    // Another file in between: the damaged one is reported again; a good one loads every time.
    EXPECT_EQ(ctl->LoadBuilderFile(slot, good), 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(ctl->LoadBuilderFile(slot, good), 1);
    EXPECT_EQ(ctl->LoadBuilderFile(slot, damaged), 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(ctl->LoadBuilderFile(slot, newer), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"The damaged build configuration file.",
                                                 "The damaged build configuration file.",
                                                 "Fail to load higher version build configuration file."}));
    // A failed request for the same file keeps what the slot holds.
    EXPECT_EQ(ctl->LoadBuilderFile(slot, good), 1);
    EXPECT_EQ(ctl->LoadBuilderFile(slot, dir / "c/none.cfg"), 0);
    EXPECT_EQ(ctl->LoadBuilderFile(slot, good), 1);
    slot.reset();
    EXPECT_EQ(ctl->LoadBuilderFile(slot, dir / "c/none.cfg"), 0);
    EXPECT_EQ(prompts.shown.back().text, "Can not open build configuration file.");
    const size_t reported = prompts.shown.size();
    EXPECT_EQ(ctl->LoadBuilderFile(slot, dir / "c/none.cfg"), 0);
    EXPECT_EQ(prompts.shown.size(), reported);
}

TEST_F(BuildCommandsTest, WhichCommandsCanRun) {
    Create();
    struct TCase {
        const char* situation;
        std::vector<bool> expected; // Compile, Make, Build, Run, Clean, Debug
    };
    auto row = [this] {
        std::vector<bool> r;
        for (const char* a : {"Compile", "Make", "Build", "Run", "Clean", "Debug"})
            r.push_back(ctl->CanRunAction(a));
        return r;
    };
    EXPECT_EQ(row(), (std::vector<bool>{false, false, false, false, false, false})) << "nothing open";
    Open("src/main.c");
    EXPECT_EQ(row(), (std::vector<bool>{true, true, true, true, false, false})) << "a C file";
    Open("notes.txt");
    EXPECT_EQ(row(), (std::vector<bool>{false, false, false, true, false, false})) << "a text file";
    SetProject("1.0");
    EXPECT_EQ(row(), (std::vector<bool>{false, true, true, true, true, false})) << "a project";
    // The enabled states follow, and nothing runs while a debug session exists or a build runs.
    EXPECT_TRUE(Enabled("act_Clean"));
    EXPECT_FALSE(Enabled("act_CompileFileMenu"));
    EXPECT_FALSE(Enabled("act_StopProgMenu"));
    ctl->RunBuildAction("Make");
    EXPECT_FALSE(Enabled("act_Clean"));
    EXPECT_FALSE(Enabled("act_RunMenu"));
    EXPECT_TRUE(Enabled("act_StopProgMenu"));
}

TEST_F(BuildCommandsTest, MenuItemsNameWhatTheyActOn) {
    Create();
    EXPECT_EQ(MenuText("menu_BuildProject"), "Build");
    EXPECT_EQ(MenuText("menu_CompileFile"), "Compile");
    Open("src/main.c");
    EXPECT_EQ(MenuText("menu_BuildProject"), "Build - main.c (file)");
    EXPECT_EQ(MenuText("menu_MakeProject"), "Make - main.c (file)");
    EXPECT_EQ(MenuText("menu_CompileFile"), "Compile - main.c");
    EXPECT_EQ(MenuText("menu_Clean"), "Clean");
    SetProject("1.0");
    EXPECT_EQ(MenuText("menu_BuildProject"), "Build - Demo (project)");
    EXPECT_EQ(MenuText("menu_Clean"), "Clean - Demo (project)");
    EXPECT_EQ(MenuText("menu_CompileFile"), "Compile - main.c"); // no project steps: still the file
    // The Build menu in its order; Run keeps its caption.
    std::vector<std::string> items;
    for (QAction* a : form->Menu("menu_Build")->actions())
        items.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"act_RunMenu", "act_StopProgMenu", "-", "menu_CompileFile", "-",
                                               "menu_MakeProject", "menu_BuildProject", "menu_Clean", "-",
                                               "act_DebugRelease", "-", "act_Parameters", "act_BuildOptions"}));
    EXPECT_EQ(form->Action("act_RunMenu")->text().toStdString(), "Run");
}

// The wait for a stopping build serves events: a build command given meanwhile must not free the thread object
// that is being waited for, nor start another build; once the wait is over the commands work again.
TEST_F(BuildCommandsTest, ACommandGivenWhileAStopIsAwaitedDoesNothing) {
    Create(true);
    Open("main.c");
    form->Action("act_BuildProjectMenu")->Execute();
    ASSERT_TRUE(ctl->BuildThreadRunning());
    bool enabledDuringWait = true;
    build.duringWait = [&] {
        enabledDuringWait = Enabled("act_CompileFileMenu");
        form->Action("act_BuildProjectMenu")->Execute();
        form->Action("act_CompileFileMenu")->Execute();
    };
    form->Action("act_StopProgMenu")->Execute();
    EXPECT_FALSE(enabledDuringWait);
    EXPECT_EQ(build.log, (std::vector<std::string>{"start Build Mine", "Stop", "WaitFor"}));
    EXPECT_TRUE(Enabled("act_CompileFileMenu"));
    form->Action("act_CompileFileMenu")->Execute();
    EXPECT_EQ(build.log,
              (std::vector<std::string>{"start Build Mine", "Stop", "WaitFor", "deleted", "start Compile Mine"}));
}

TEST_F(BuildCommandsTest, ASecondRequestWhileABuildRunsOnlyStopsIt) {
    Create(true);
    TEditorForm* editor = Open("main.c");
    MessageForm->AddLine("old output", 0, 3);
    form->Action("act_BuildProjectMenu")->Execute();
    EXPECT_EQ(build.log, std::vector<std::string>{"start Build Mine"});
    EXPECT_EQ(MessageForm->Model.Count(), 0);
    // The build gets its own copy of the configuration and what it reads of the main window.
    ASSERT_EQ(build.requests.size(), 1u);
    EXPECT_NE(build.requests[0].Config.get(), ctl->GlobalBuilder.get());
    EXPECT_EQ(build.requests[0].ActiveFile, editor->GetTitle());
    EXPECT_EQ(build.requests[0].InstallDir, Install());
    EXPECT_FALSE(build.requests[0].Project.Open);
    ASSERT_TRUE(ctl->BuildThreadRunning());
    form->Action("act_BuildProjectMenu")->Execute();
    EXPECT_EQ(build.log, (std::vector<std::string>{"start Build Mine", "Stop", "WaitFor"}));
    EXPECT_FALSE(ctl->BuildThreadRunning());
    // Pressing it again deletes the ended object and starts a new build.
    form->Action("act_BuildProjectMenu")->Execute();
    EXPECT_EQ(build.log,
              (std::vector<std::string>{"start Build Mine", "Stop", "WaitFor", "deleted", "start Build Mine"}));
    // Stop Program stops and waits; without a running build it does nothing.
    form->Action("act_StopProgMenu")->Execute();
    form->Action("act_StopProgMenu")->Execute();
    EXPECT_EQ(build.log.size(), 7u);
    EXPECT_EQ(build.log.back(), "WaitFor");
}

TEST_F(BuildCommandsTest, AFailedSaveBuildsNothing) {
    Create(true);
    TEditorForm* editor = Open("w/main.c");
    editor->SynEditor->SetModified(true);
    // The file's name now holds a folder, so the write fails.
    fs::remove(dir / "w/main.c");
    fs::create_directories(dir / "w/main.c");
    for (const char* command : {"act_CompileFileMenu", "act_MakeProjectMenu", "act_BuildProjectMenu", "act_RunMenu"}) {
        prompts.shown.clear();
        form->Action(command)->Execute();
        EXPECT_TRUE(build.log.empty()) << command;
        ASSERT_EQ(prompts.shown.size(), 1u) << command;
        EXPECT_EQ(prompts.shown[0].text.rfind("Fail to execute the command.", 0), 0u) << command;
    }
    // In a project the other editors are still saved, but nothing is built.
    SetProject("1.0", dir / "w/demo.qvp");
    project->AddFile(project->GetFolders().front()->GetName(), dir / "w/main.c");
    TEditorForm* other = Open("w/other.c");
    project->AddFile(project->GetFolders().front()->GetName(), dir / "w/other.c");
    other->SynEditor->SetModified(true);
    form->Action("act_MakeProjectMenu")->Execute();
    EXPECT_TRUE(build.log.empty());
    EXPECT_FALSE(other->GetModified());
    // Once the file can be written the build starts.
    fs::remove(dir / "w/main.c");
    form->Action("act_MakeProjectMenu")->Execute();
    EXPECT_EQ(build.log, std::vector<std::string>{"start Make Mine"});
}

TEST_F(BuildCommandsTest, DebugReleaseRewritesTheGlobalConfigurationOrReports) {
    Create();
    ctl->FillBuildConfigCombo();
    const std::string file = dir / "install/config/Mine.cfg";
    ctl->act_DebugReleaseExecute();
    EXPECT_EQ(ctl->GlobalBuilder->GetCompilerOptions().GetBuildMode(), 1);
    EXPECT_EQ(ctl->GlobalBuilder->GetLinkerOptions().GetBuildMode(), 1);
    TBuilderFile reread;
    ASSERT_EQ(reread.LoadFromFile(file), 1);
    EXPECT_EQ(reread.GetCompilerOptions().GetBuildMode(), 1);
    EXPECT_EQ(BuildConfigPrefix(ctl->ActiveBuildConfig(), "Mine"), "[R] ");
    // A file that cannot be written is reported and the mode stays as the file has it.
    fs::remove(file);
    fs::create_directories(file);
    ctl->act_DebugReleaseExecute();
    EXPECT_EQ(ctl->GlobalBuilder->GetCompilerOptions().GetBuildMode(), 1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text.rfind("Fail to execute the command.", 0), 0u);
    EXPECT_NE(prompts.shown[0].text.find(file), std::string::npos);
}

TEST_F(BuildCommandsTest, AMessageLineOpensItsFileAtTheMarkedLine) {
    Create(true);
    const std::string path = dir.Write("src/a.c", "int a;\nint b;\nint c;\n");
    MessageForm->AddLine("[Error] " + path + ":2: error: x", 0, 3);
    MessageForm->GotoErrorFrom(0);
    TEditorForm* editor = files->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTitle(), path);
    EXPECT_EQ(editor->GetCaretLine(), 2);
    EXPECT_EQ(editor->MarkedLine(), 2);
    EXPECT_TRUE(editor->MarkedLineVisible());
    EXPECT_TRUE(Enabled("act_GotoNextError"));
    // A relative name is found in the project's folder; a missing file is reported once and marks nothing.
    SetProject("1.0", dir / "src/demo.qvp");
    MessageForm->AddLine("[Error] a.c:3: again", 0, 3);
    MessageForm->AddLine("[Error] gone.c:1: x", 0, 3);
    files->TrackCursor = true;
    const int recorded = files->CursorHistory.Count();
    form->Action("act_GotoNextError")->Execute();
    EXPECT_EQ(editor->GetCaretLine(), 3);
    // The jump in an open file is no recorded cursor move; its click turns tracking on again.
    EXPECT_EQ(files->CursorHistory.Count(), recorded);
    EXPECT_TRUE(files->TrackCursor);
    form->Action("act_GotoNextError")->Execute();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Can't find \"" + (dir / "src/gone.c") + "\".");
    EXPECT_EQ(editor->MarkedLine(), 3);
}

TEST_F(BuildCommandsTest, ADebugRequestIsPostedToTheDebugger) {
    Create();
    // A target gdb cannot take: the debugger answers the request with its message and starts nothing.
    auto info = std::make_unique<TDebugInfo>();
    info->Program = "gdb";
    info->Target = "two\nlines";
    ctl->ThreadHost().DebugRequest(std::move(info));
    EXPECT_TRUE(prompts.shown.empty()); // posted, not sent
    QApplication::processEvents();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "The program \"two\nlines\" cannot be debugged: gdb takes no file name that holds a line break.");
    EXPECT_FALSE(Subsystems(*form).Debug->HasDebugger());
}

} // namespace

// The configuration dialogs may replace or remove the configuration a build started with: the build keeps its
// own copy, and a located program goes to the configuration of that name as it is at that moment.
TEST_F(BuildCommandsTest, ALocatedProgramGoesToTheConfigurationOfItsNameAsItIsThen) {
    Create();
    SetProject("1.0");
    ctl->RunBuildAction("Make");
    ASSERT_EQ(build.requests.size(), 1u);
    EXPECT_EQ(ctl->ThreadHost().LocatedProgramTarget(), ctl->GlobalBuilder.get());
    ASSERT_TRUE(ctl->SetGlobalBuildConfig("Other"));
    EXPECT_EQ(ctl->ThreadHost().LocatedProgramTarget(), nullptr);
    ASSERT_TRUE(ctl->SetGlobalBuildConfig("Mine")); // a new object of the same name
    EXPECT_EQ(ctl->ThreadHost().LocatedProgramTarget(), ctl->GlobalBuilder.get());
    ctl->act_StopProgMenuExecute();

    project = std::make_unique<TProject>("Demo", dir / "demo.qvp", "2.0", false);
    CurrentProject = project.get();
    auto config = std::make_unique<TBuilderFile>();
    ASSERT_EQ(config->LoadFromText(ConfigText("Proj")), 1);
    project->AddConfig(config);
    project->SetDefConfig("Proj");
    ctl->RunBuildAction("Make");
    ASSERT_EQ(build.requests.size(), 2u);
    EXPECT_EQ(ctl->ThreadHost().LocatedProgramTarget(), project->FindConfig("Proj"));
    // Apply puts a copy in its place; Remove deletes it.
    project->ReplaceConfig("Proj", project->FindConfig("Proj"));
    EXPECT_EQ(ctl->ThreadHost().LocatedProgramTarget(), project->FindConfig("Proj"));
    project->RemoveConfig("Proj");
    EXPECT_EQ(ctl->ThreadHost().LocatedProgramTarget(), nullptr);
    ctl->act_StopProgMenuExecute();
}

TEST_F(BuildCommandsTest, ParametersDialogKeepsTheRunParametersOnlyOnOk) {
    Create();
    ASSERT_TRUE(Enabled("act_Parameters"));
    form->Settings().Parameters = "a b";
    form->Settings().HostApplication = "/usr/bin/host";
    // Cancel after editing both boxes, with Browse cancelled first.
    ctl->RunParametersDialog = [](TParametersForm& dialog) {
        EXPECT_EQ(dialog.edit_ParaString->text(), "a b");
        dialog.PickProgram = [] { return std::string(); };
        dialog.btn_BrowseClick();
        EXPECT_EQ(dialog.edit_HostApplication->text(), "/usr/bin/host");
        dialog.edit_ParaString->setText("c");
        dialog.edit_HostApplication->setText("d");
        return false;
    };
    form->Action("act_Parameters")->trigger();
    EXPECT_EQ(form->Settings().Parameters, "a b");
    EXPECT_EQ(form->Settings().HostApplication, "/usr/bin/host");
    ctl->RunParametersDialog = [](TParametersForm& dialog) {
        dialog.PickProgram = [] { return std::string("/opt/prog"); };
        dialog.btn_BrowseClick();
        dialog.edit_ParaString->clear();
        return true;
    };
    form->Action("act_Parameters")->trigger();
    EXPECT_EQ(form->Settings().Parameters, "");
    EXPECT_EQ(form->Settings().HostApplication, "/opt/prog");
}
