// The project and project-group operations of the main window, offscreen, on copies of the project fixtures,
// with scripted prompts and a stand-in for kindscan.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "EditorForm.h"
#include "FileCommands.h"
#include "FileTreeForm.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "Project.h"
#include "ProjectController.h"
#include "ProjectGroup.h"
#include "PromptService.h"
#include "TextFile.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

// The tests work on copies of these files under w; only the kindscan stub is run from here.
const std::string Fixtures = std::string(QV_FIXTURES_DIR) + "/projects";

// A scripted prompt service that lets a test act while a box is "open", as events arriving then would.
class TPromptsWithEvents : public TProjectPrompts {
public:
    // Called before the scripted answer is taken, while the box counts as open. A test that
    // captures its locals in it must clear it before they go out of scope.
    std::function<void(const std::string&)> OnShow;
    int MessageBox(const std::string& text, const std::string& caption, int flags) override {
        // rfind with position 0 tests for a beginning. The question about build configurations
        // comes from the idle update and may turn up at any idle moment, so it is kept from the
        // hook.
        if (OnShow && text.rfind("The project does not contain any Build Configuration", 0) != 0)
            OnShow(text);
        return TProjectPrompts::MessageBox(text, caption, flags);
    }
};

// The target type "old" is a marker. After opening, "old" means that no scan result was written,
// an empty value that a scan found no source, and "exe", "dll" or "lib" that one was taken over.
// The names go in unescaped, so they must not hold XML special characters.
std::string ProjectXml(const std::string& name, const std::string& type, const std::vector<std::string>& files) {
    // Without a <Type> element the project has no type (an empty element would read as "LIB").
    std::string text = "<Project version=\"2.0\">\r\n<Name>" + name + "</Name>\r\n" +
                       (type.empty() ? "" : "<Type>" + type + "</Type>\r\n") +
                       "<TargetType>old</TargetType>\r\n<Folder name=\"Source Files\">\r\n";
    for (const std::string& f : files)
        text += "\t<File>" + f + "</File>\r\n";
    return text + "</Folder>\r\n</Project>\r\n";
}

// The result of the read is not looked at: a missing file gives an empty string. The checks on the
// scan log use this, where empty means that nothing was scanned.
std::string ReadAll(const std::string& path) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

// Runs the main window's project commands on a private copy of the fixtures. A test calls Create
// first, since projects and files are null until then. It queues its answers before the call that
// will ask, and afterwards compares the texts shown, the global group and project, and the files
// on disk. The form is declared last so that it never outlives the prompts.
class ProjectCommandsTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string store;
    TPromptsWithEvents prompts;
    std::unique_ptr<TPromptServiceScope> scope;
    std::unique_ptr<TMainForm> form;
    // Both pointers are borrowed from the form's subsystems and are good only until TearDown
    // resets the form.
    TProjectController* projects = nullptr;
    TFileCommands* files = nullptr;
    // Used up from the front by the save dialog hook. An empty queue stands for a cancelled
    // dialog, so a test that queues nothing cancels each save.
    std::deque<std::optional<std::string>> saveAnswers;
    std::vector<TFileDialogRequest> saveRequests;

    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        store = MakeDefaultStore(dir);
        fs::create_directories(dir / "rt");
        // Copied for every test, because the tests save, replace and remove these files.
        fs::copy(Fixtures, dir / "w", fs::copy_options::recursive);
        // A value inherited from the environment would make the stub write a log that the test did
        // not ask for; only LogKindScans turns it on.
        unsetenv("QV_KINDSCAN_LOG");
    }
    void TearDown() override {
        // The group is deleted before the form, and the globals are cleared so that the next test
        // does not start with pointers to deleted objects. CurrentProject is only cleared, not
        // deleted here.
        delete CurrentProjectGroup;
        CurrentProjectGroup = nullptr;
        CurrentProject = nullptr;
        form.reset();
        unsetenv("QV_KINDSCAN_LOG");
    }
    // The hooks can only be set once the form has built its subsystems. The save hook captures the
    // fixture, which is still there when TearDown destroys the form.
    void Create() {
        form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
        projects = Subsystems(*form).Projects;
        files = Subsystems(*form).Editors;
        projects->KindScanProgram = Fixtures + "/kindscan-stub.sh";
        projects->Hooks.SaveGroupDialog = [this](const TFileDialogRequest& request) -> std::optional<std::string> {
            // Recorded before the answer is looked up, so cancelled dialogs are counted as well.
            saveRequests.push_back(request);
            if (saveAnswers.empty())
                return std::nullopt;
            auto answer = saveAnswers.front();
            saveAnswers.pop_front();
            return answer;
        };
        form->show();
        QApplication::processEvents();
    }
    std::string W(const std::string& name) const { return dir / ("w/" + name); }
    // Events are processed first, so that a change of the title still waiting in the event loop is
    // in the text that is compared.
    std::string Caption() {
        QApplication::processEvents();
        return form->windowTitle().toStdString();
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& s : prompts.shown)
            texts.push_back(s.text);
        return texts;
    }
    // Takes the file name without folder and extension: ".../two/two.qvp" gives "two". The order
    // is that of the group. It needs an open group.
    std::vector<std::string> MemberNames() const {
        std::vector<std::string> names;
        for (const auto& p : CurrentProjectGroup->GetProjects())
            names.push_back(fs::path(p->GetFileName()).stem().string());
        return names;
    }
    // Looks the member up by its path, so "two" means group/two/two.qvp. Tests call it again after
    // a project was closed and read afresh, as the earlier pointer may no longer be the member.
    // Null when no group is open.
    TProject* Member(const std::string& name) const {
        return CurrentProjectGroup ? CurrentProjectGroup->FindProject(W("group/" + name + "/" + name + ".qvp"))
                                   : nullptr;
    }
    // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
    void OpenSample() {
        projects->OpenProjectGroup(W("group/Sample.qvpg"));
        ASSERT_NE(CurrentProjectGroup, nullptr);
        ASSERT_EQ(CurrentProjectGroup->GetProjectCount(), 3);
    }
    std::string KindScanLog() const { return ReadAll(dir / "kindscan.log"); }
    // Must be called before the project is opened, because the scan program gets the variable from
    // this process when it is started.
    void LogKindScans() { setenv("QV_KINDSCAN_LOG", (dir / "kindscan.log").c_str(), 1); }
};

// Three ways lead on from this question: Yes converts to version "2.0", No opens the project as
// "1.0", and Cancel opens nothing.
const char* const UpdateQuestion =
    "This is an old version of Quarvel project, do you want it to be updated to a new project version?";

TEST_F(ProjectCommandsTest, OldProjectAsksToUpdate) {
    Create();
    LogKindScans();
    const std::string old = W("single/old.qvp");
    // Cancel opens nothing.
    prompts.Answer(IDCANCEL);
    // With false the user may be asked about joining an open group, as a later test shows; with
    // true the project joins without that question. No group is open here, so only the update
    // question appears.
    EXPECT_EQ(projects->OpenProjectInGroup(old, false), nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{UpdateQuestion});
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    // No: it stays a "1.0" project. That format keeps no type, so its C sources are scanned for one.
    prompts.Answer(IDNO);
    TProject* project = projects->OpenProjectInGroup(old, false);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(CurrentProject, project);
    EXPECT_EQ(project->GetVersion(), "1.0");
    EXPECT_EQ(project->GetType(), "GUI");
    EXPECT_EQ(KindScanLog(), "gui_main.c\n");
    EXPECT_EQ(Caption(), "Quarvel 4.0 : old");
    // Neither opening the project nor the type found by the scan may count as a change, or closing
    // would ask to save a group that the user never touched.
    EXPECT_FALSE(CurrentProjectGroup->IsModified());
    // Its settings are the global ones.
    prompts.shown.clear();
    prompts.Answer(IDOK);
    projects->act_ProjectSettingsMenuExecute();
    ASSERT_EQ(prompts.shown.size(), 1u);
    // Only the first 47 characters are compared, up to and including the word "old".
    EXPECT_EQ(prompts.shown[0].text.substr(0, 47), "Quarvel apply global configurations to this old");
    // Close with the group's only project closes the group; the file stays in the old format.
    projects->act_CloseProjectMenuExecute();
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    EXPECT_EQ(CurrentProject, nullptr);
    EXPECT_EQ(Caption(), "Quarvel 4.0");
    // The 45 bytes are the first three lines with their line ends: 11 for "[Project]" and 17 for
    // each of the two that follow.
    EXPECT_EQ(ReadAll(old).substr(0, 45), "[Project]\r\nProjectName=old\r\nProjectType=GUI\r\n");
    // Yes: updated; the scan runs for an updated project whatever its type.
    prompts.Answer(IDYES);
    project = projects->OpenProjectInGroup(old, false);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetVersion(), "2.0");
    EXPECT_EQ(project->GetType(), "GUI");
    EXPECT_EQ(project->GetTargetType(), "exe");
    // The log is appended to and was not removed in between, so the second entry is the scan made
    // after the update.
    EXPECT_EQ(KindScanLog(), "gui_main.c\ngui_main.c\n");
    EXPECT_EQ(prompts.unexpected, 0);
}

TEST_F(ProjectCommandsTest, FilesThatCannotOpenAreReportedAndLeaveNoGroup) {
    Create();
    // Folders with project extensions exist and yet cannot be read as files, so they must get the
    // message about reading and not the one about a missing file.
    fs::create_directories(W("folder.qvp"));
    fs::create_directories(W("folder.qvpg"));
    // A FIFO is refused without waiting for a writer at its open.
    ASSERT_EQ(::mkfifo(W("pipe.qvp").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(W("pipe.qvpg").c_str(), 0600), 0);
    // The closing tag is cut short, so this is not well-formed XML.
    dir.Write("w/broken.qvp", "<Project version=\"2.0\">\r\n<Name>x</Nam\r\n");
    struct TCase {
        std::string path;
        bool group;
        std::string text;
    };
    // Every kind of failure is tried once as a project and once as a group, except the malformed
    // XML, which is tried as a project only. The group flag picks the call to make, and the text
    // is the only box expected.
    const std::vector<TCase> cases = {
        {W("single/damaged.qvp"), false, "The project file \"" + W("single/damaged.qvp") + "\" has been damaged."},
        {W("broken.qvp"), false, "The project file \"" + W("broken.qvp") + "\" has been damaged."},
        {W("single/missing.qvp"), false, "The project file \"" + W("single/missing.qvp") + "\" does not exist."},
        {W("single/newer.qvp"), false,
         "This is a higher version of project, current version of Quarvel fails to open it."},
        {W("folder.qvp"), false, "The project file \"" + W("folder.qvp") + "\" cannot be read."},
        {W("pipe.qvp"), false, "The project file \"" + W("pipe.qvp") + "\" cannot be read."},
        {W("single/damaged.qvpg"), true,
         "The project group file \"" + W("single/damaged.qvpg") + "\" has been damaged."},
        {W("single/missing.qvpg"), true, "The project group file \"" + W("single/missing.qvpg") + "\" does not exist."},
        {W("single/newer.qvpg"), true,
         "This is a higher version of project group file, current version of Quarvel fails to open it."},
        {W("folder.qvpg"), true, "The project group file \"" + W("folder.qvpg") + "\" cannot be read."},
        {W("pipe.qvpg"), true, "The project group file \"" + W("pipe.qvpg") + "\" cannot be read."},
    };
    for (const TCase& c : cases) {
        prompts.shown.clear();
        // Read only for regular files: reading the FIFO would block, and the missing files and the
        // folders have no content to compare.
        const std::string before = fs::is_regular_file(c.path) ? ReadAll(c.path) : "";
        if (c.group)
            projects->OpenProjectGroup(c.path);
        else
            EXPECT_EQ(projects->OpenProjectInGroup(c.path, false), nullptr);
        EXPECT_EQ(Shown(), std::vector<std::string>{c.text}) << c.path;
        // A failed open must not leave behind the empty group that a single project would have
        // been put into.
        EXPECT_EQ(CurrentProjectGroup, nullptr) << c.path;
        // Never rewritten.
        if (fs::is_regular_file(c.path)) {
            EXPECT_EQ(ReadAll(c.path), before) << c.path;
        }
    }
    EXPECT_EQ(Caption(), "Quarvel 4.0");
}

// An old project whose folder names its version cannot write back is refused unless it is updated, and its file
// is left as it was.
TEST_F(ProjectCommandsTest, AnOldProjectWithFolderNamesItCannotKeepIsRefusedUnlessUpdated) {
    Create();
    // Two folders follow the header. Their names are what the old format cannot keep, so the
    // project cannot stay at its version.
    const std::string text = "[Project]\r\nProjectName=n\r\nProjectType=CUI\r\n[$Watches$]\r\n[a=b]\r\n";
    const std::string path = dir.Write("w/names.qvp", text);
    prompts.Answer(IDNO);
    EXPECT_EQ(projects->OpenProjectInGroup(path, false), nullptr);
    // First comes the update question, answered No, and then the refusal that tells the user to
    // open the project again and let it be updated.
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], "The project file \"" + path +
                              "\" holds folder names that its old version cannot keep. Open it again and let it be "
                              "updated to the new project version.");
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    EXPECT_EQ(ReadAll(path), text);
}

TEST_F(ProjectCommandsTest, ProgramKindComesFromTheFirstDecisiveSource) {
    Create();
    LogKindScans();
    struct TCase {
        std::string type;
        std::vector<std::string> files;
        // What the project should hold afterwards, and the log, which lists the files handed to
        // kindscan in order.
        std::string wantType, wantTarget, scanned;
    };
    // Sources are scanned in their order until one decides. In the second row lib.c decides
    // nothing, readme.txt and x.h are passed over, and gui.cpp gives GUI, so dll.c is never
    // scanned. When every source has been scanned without a decision the type becomes LIB. "EXE"
    // is not a known type and is therefore scanned, while extensions such as ".CPP" and ".C++"
    // count in any case.
    const std::vector<TCase> cases = {
        {"", {"cui.c", "gui.c"}, "CUI", "exe", "cui.c\n"},
        {"", {"lib.c", "readme.txt", "x.h", "gui.cpp", "dll.c"}, "GUI", "exe", "lib.c\ngui.cpp\n"},
        {"", {"lib.cc", "other.C++"}, "LIB", "lib", "lib.cc\nother.C++\n"},
        {"EXE", {"dll.CPP"}, "DLL", "dll", "dll.CPP\n"},
        // No C or C++ source: the type stays, the target type is emptied.
        {"XYZ", {"a.h", "b.cpp~"}, "XYZ", "", ""},
        {"", {"c.cxx"}, "LIB", "lib", "c.cxx\n"},
        // A known type (any case) is not scanned.
        {"cui", {"gui.c"}, "cui", "old", ""},
    };
    int n = 0;
    for (const TCase& c : cases) {
        // The log grows across scans; without this each row would also see the files of the rows
        // before it.
        fs::remove(dir / "kindscan.log");
        const std::string name = "k" + std::to_string(n++);
        const std::string path = dir.Write("w/kinds/" + name + ".qvp", ProjectXml(name, c.type, c.files));
        // True lets each project join the group left open by the row before without a question,
        // which is why no box may have been shown at the end.
        TProject* project = projects->OpenProjectInGroup(path, true);
        ASSERT_NE(project, nullptr) << name;
        EXPECT_EQ(project->GetType(), c.wantType) << name;
        EXPECT_EQ(project->GetTargetType(), c.wantTarget) << name;
        EXPECT_EQ(KindScanLog(), c.scanned) << name;
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProjectCommandsTest, AScanWithoutAnswerLeavesTheTypeAndIsReported) {
    Create();
    // kindscan missing, and kindscan hanging past the bound while the window keeps serving events.
    bool servedWhileScanning = false;
    // Shortened so that the hanging stub is given up after 300 ms.
    projects->KindScanTimeoutMs = 300;
    struct TCase {
        std::string program;
        std::string file;
        std::string reason;
    };
    // The first row fails when the program is started, the second when the time runs out. Each
    // must name its own reason in the report.
    const std::vector<TCase> cases = {
        {dir / "no-such-kindscan", "gui.c", "No such file"},
        {Fixtures + "/kindscan-stub.sh", "hang.c", "did not answer"},
    };
    int n = 0;
    for (const TCase& c : cases) {
        projects->KindScanProgram = c.program;
        prompts.shown.clear();
        // Queued before the open, so it can only see a running operation if events are served
        // while the open is still waiting for the scan. The results are joined with "or", because
        // it is enough that one of the two rows has such a wait.
        QTimer::singleShot(0, form.get(),
                           [&] { servedWhileScanning = servedWhileScanning || projects->ProjectOperationRunning(); });
        const std::string name = "f" + std::to_string(n++);
        TProject* project =
            projects->OpenProjectInGroup(dir.Write("w/" + name + ".qvp", ProjectXml(name, "", {c.file})), true);
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->GetType(), "");
        // Nothing was detected, so both fields stay as they were read: no type, and the "old"
        // target type from the file.
        EXPECT_EQ(project->GetTargetType(), "old");
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_NE(prompts.shown[0].text.find("could not be detected"), std::string::npos) << prompts.shown[0].text;
        EXPECT_NE(prompts.shown[0].text.find(c.reason), std::string::npos) << prompts.shown[0].text;
        // Runs the timer in case the open finished without serving events, so that it does not
        // carry over into the next row.
        QApplication::processEvents();
    }
    EXPECT_TRUE(servedWhileScanning);
}

TEST_F(ProjectCommandsTest, AGroupOpensWithItsActiveProjectAndAMemberReopenedActivates) {
    Create();
    // The enabled state of the actions is worked out by the idle update, so it is run again after
    // the group has opened.
    form->RunIdleUpdate();
    EXPECT_TRUE(form->Action("act_OpenProjectMenu")->isEnabled());
    EXPECT_FALSE(form->Action("act_CloseProjectMenu")->isEnabled());
    EXPECT_FALSE(form->Action("act_SaveProjectGroup")->isEnabled());
    // The New Project dialog and the Project Conversion dialog are wired with the project commands.
    EXPECT_TRUE(form->Action("act_NewProjectMenu")->isEnabled());
    EXPECT_TRUE(form->Action("act_ProjectConverter")->isEnabled());

    OpenSample();
    EXPECT_EQ(MemberNames(), (std::vector<std::string>{"one", "two", "three"}));
    // The group file marks two as active, so it is neither the first nor the last member that
    // becomes current.
    EXPECT_EQ(CurrentProject, Member("two"));
    EXPECT_EQ(CurrentProjectGroup->GetActiveProject(), CurrentProject);
    EXPECT_FALSE(CurrentProjectGroup->IsModified());
    EXPECT_EQ(Caption(), "Quarvel 4.0 : two");
    form->RunIdleUpdate();
    EXPECT_TRUE(form->Action("act_CloseProjectMenu")->isEnabled());
    EXPECT_TRUE(form->Action("act_SaveProjectGroup")->isEnabled());

    // Another form of a member's path, and a path through a link, activate the member; nothing is asked.
    TProject* one = Member("one");
    // "two/../one/./one.qvp" comes down to one/one.qvp. Members are compared by the file they lead
    // to and not by the spelling of the path, or the project would join the group a second time.
    EXPECT_EQ(projects->OpenProjectInGroup(dir / "w/group/two/../one/./one.qvp", false), one);
    EXPECT_EQ(CurrentProject, one);
    EXPECT_EQ(CurrentProjectGroup->GetActiveProject(), one);
    EXPECT_EQ(Caption(), "Quarvel 4.0 : one");
    fs::create_directory_symlink(W("group/three"), dir / "three-link");
    // Here only following the link shows that the file is a member; tidying up the dots would not
    // be enough.
    EXPECT_EQ(projects->OpenProjectInGroup(dir / "three-link/three.qvp", false), Member("three"));
    EXPECT_EQ(Caption(), "Quarvel 4.0 : three");
    EXPECT_EQ(CurrentProjectGroup->GetProjectCount(), 3);
    // A project that is already a member brings no question about adding it to the group.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProjectCommandsTest, CloseCascadeStopsAtNoAndCancel) {
    Create();
    OpenSample();
    TProject* one = Member("one");
    TProject* two = Member("two");
    TEditorForm* editor = nullptr;
    ASSERT_TRUE(files->OpenFile(W("group/two/main.c")));
    editor = files->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    editor->SynEditor->SetText("int main(void) { return 1; }\n");
    // The change is marked by hand, so that the editor has something to ask about when it is
    // closed.
    editor->SynEditor->SetModified(true);
    one->SetModified(true);

    // One is closed without saving; two's editor cancels its own prompt: the group stays with two current.
    prompts.Answer(IDNO).Answer(IDCANCEL);
    projects->act_CloseProjectGroupExecute();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Save changes to the project \"one\"?",
                                                 "Save changes to \"" + W("group/two/main.c") + "\"?"}));
    EXPECT_TRUE(projects->ProjectCloseAborted);
    ASSERT_NE(CurrentProjectGroup, nullptr);
    // Here IsDamaged does not speak of a broken file: it is also the mark of a member that has
    // been closed.
    EXPECT_TRUE(one->IsDamaged()); // written away, still a member
    EXPECT_EQ(CurrentProjectGroup->GetProjectCount(), 3);
    EXPECT_EQ(CurrentProject, two);
    EXPECT_EQ(files->EditorsFirstToLast().size(), 1u);

    // Cancel at the project's own question keeps it open and current, its editor gone.
    two->SetModified(true);
    prompts.shown.clear();
    prompts.Answer(IDNO).Answer(IDCANCEL);
    projects->act_CloseProjectGroupExecute();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Save changes to \"" + W("group/two/main.c") + "\"?",
                                                 "Save changes to the project \"two\"?"}));
    EXPECT_TRUE(projects->ProjectCloseAborted);
    EXPECT_EQ(CurrentProject, two);
    EXPECT_FALSE(two->IsDamaged());
    // The No threw the editor's text away and closed it before the project's own question came.
    // Cancelling there does not bring the editor back.
    EXPECT_TRUE(files->EditorsFirstToLast().empty());
    EXPECT_EQ(Caption(), "Quarvel 4.0 : two*");

    // Yes saves it and the group closes; its file goes to the recent projects.
    prompts.shown.clear();
    prompts.Answer(IDYES);
    projects->act_CloseProjectGroupExecute();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Save changes to the project \"two\"?"});
    // The flag was still up from the attempt before, so the command itself puts it down when it
    // starts afresh or succeeds.
    EXPECT_FALSE(projects->ProjectCloseAborted);
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    EXPECT_EQ(CurrentProject, nullptr);
    EXPECT_EQ(Caption(), "Quarvel 4.0");
    EXPECT_TRUE(form->RecentLists().Projects().Contains(W("group/Sample.qvpg")));
    // The active mark stays with two.
    EXPECT_NE(ReadAll(W("group/Sample.qvpg")).find("<Project active=\"1\">two/two.qvp</Project>"), std::string::npos);
}

TEST_F(ProjectCommandsTest, NoToJoiningClosesTheGroupFirstAndItsCancelKeepsIt) {
    Create();
    OpenSample();
    TProjectGroup* group = CurrentProjectGroup;
    Member("two")->SetModified(true);
    prompts.Answer(IDNO).Answer(IDCANCEL);
    // The path starts in the group's folder but leads out of it to single/old.qvp, which is no
    // member, so the joining question comes. No to it means that the open group must be closed
    // first. Two's Cancel stops that closing, and with it the opening.
    EXPECT_EQ(projects->OpenProjectInGroup(W("group/../single/old.qvp"), false), nullptr);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Do you want to add this project to current project group?",
                                                 "Save changes to the project \"two\"?"}));
    EXPECT_EQ(CurrentProjectGroup, group);
    EXPECT_EQ(CurrentProjectGroup->GetProjectCount(), 3);
    EXPECT_EQ(CurrentProject, Member("two"));

    // Yes joins it to the group and makes it current.
    prompts.shown.clear();
    // First Yes to joining the group, then No to the update, which opens the project in its old
    // version.
    prompts.Answer(IDYES).Answer(IDNO);
    TProject* old = projects->OpenProjectInGroup(W("single/old.qvp"), false);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"Do you want to add this project to current project group?", UpdateQuestion}));
    EXPECT_EQ(CurrentProjectGroup, group);
    EXPECT_EQ(CurrentProject, old);
    // The group now has a member that its file does not list, so it must ask to be saved.
    EXPECT_TRUE(group->IsModified());
}

TEST_F(ProjectCommandsTest, SaveGroupStartsInTheLastFolderElseTheProjectsNotTheWorkingFolder) {
    Create();
    // A project opened on its own gets a new group without a file, so every save of it has to go
    // through the dialog.
    ASSERT_NE(projects->OpenProjectInGroup(W("group/one/one.qvp"), false), nullptr);
    struct TCase {
        std::string openProjectDir, start;
    } cases[] = {
        {dir / "w", dir / "w"},
        {"", W("group/one")},
        {dir / "gone", W("group/one")},
    };
    for (const TCase& c : cases) {
        form->Settings().Folders.OpenProjectDir = c.openProjectDir;
        saveRequests.clear();
        // No answer is queued, so the hook cancels each time. The group stays without a file, and
        // the next pass gets its dialog again.
        projects->act_SaveProjectGroupExecute();
        ASSERT_EQ(saveRequests.size(), 1u) << c.openProjectDir;
        EXPECT_EQ(saveRequests[0].initialFolder, c.start) << c.openProjectDir;
    }
}

TEST_F(ProjectCommandsTest, SaveGroupProposesItsNameAndAddsTheExtension) {
    Create();
    ASSERT_NE(projects->OpenProjectInGroup(W("group/one/one.qvp"), false), nullptr);
    EXPECT_EQ(CurrentProjectGroup->GetName(), "ProjectGroup1");
    // A new group with its one project does not count as changed; only the second project makes it
    // worth saving.
    EXPECT_FALSE(CurrentProjectGroup->IsModified());
    ASSERT_NE(projects->OpenProjectInGroup(W("group/two/two.qvp"), true), nullptr);
    EXPECT_TRUE(CurrentProjectGroup->IsModified());
    form->Settings().Folders.OpenProjectDir = dir / "w";

    // Cancelled.
    projects->act_SaveProjectGroupExecute();
    ASSERT_EQ(saveRequests.size(), 1u);
    EXPECT_EQ(saveRequests[0].proposedFile, "ProjectGroup1.qvpg");
    EXPECT_EQ(saveRequests[0].title, "Save ProjectGroup1 As");
    EXPECT_EQ(saveRequests[0].filter, "Project Group Files(*.qvpg)|*.qvpg");
    EXPECT_EQ(saveRequests[0].initialFolder, dir / "w");
    // Cancelling the save raises the same flag as cancelling a close, so a close that asked for
    // this save stops as well.
    EXPECT_TRUE(projects->ProjectCloseAborted);
    EXPECT_TRUE(CurrentProjectGroup->IsModified());

    // A name ending in .txt gets ".qvpg" appended; when that file exists the user is asked first.
    const std::string taken = dir.Write("w/out/g.txt.qvpg", "keep");
    // The extension is appended and does not replace the one typed: g.txt becomes g.txt.qvpg. The
    // check for an existing file must use the completed name, which is the one in taken.
    saveAnswers.push_back(dir / "w/out/g.txt");
    prompts.Answer(IDNO);
    projects->act_SaveProjectGroupExecute();
    EXPECT_EQ(ReadAll(taken), "keep");
    // The refused overwrite leaves the group as if the dialog had been cancelled: still without a
    // file name.
    EXPECT_TRUE(CurrentProjectGroup->GetFileName().empty());
    fs::remove(taken);
    saveAnswers.push_back(dir / "w/out/g.txt");
    // Put down by hand, because the attempts before left it up; afterwards it shows that a save
    // that worked does not raise it.
    projects->ProjectCloseAborted = false;
    projects->act_SaveProjectGroupExecute();
    EXPECT_FALSE(projects->ProjectCloseAborted);
    EXPECT_EQ(CurrentProjectGroup->GetFileName(), taken);
    EXPECT_FALSE(CurrentProjectGroup->IsModified());
    // The member paths are relative to the folder of the group file: from w/out they go up one
    // level and down into group. The project opened last is the active one.
    EXPECT_EQ(ReadAll(taken), "<Projects version=\"2.0\">\r\n\t<Project active=\"0\">../group/one/one.qvp</Project>\r\n"
                              "\t<Project active=\"1\">../group/two/two.qvp</Project>\r\n</Projects>\r\n");
    // A saved group is saved to its file without a dialog.
    ASSERT_NE(projects->OpenProjectInGroup(W("group/three/three.qvp"), true), nullptr);
    projects->act_SaveProjectGroupExecute();
    // The three requests are the cancelled one, the one refused at the overwrite question and the
    // one that worked. The last save added none.
    EXPECT_EQ(saveRequests.size(), 3u);
    EXPECT_NE(ReadAll(taken).find("three.qvp"), std::string::npos);
}

TEST_F(ProjectCommandsTest, ClosingAnUnsavedGroupWhoseSaveIsCancelledKeepsIt) {
    Create();
    ASSERT_NE(projects->OpenProjectInGroup(W("group/one/one.qvp"), false), nullptr);
    ASSERT_NE(projects->OpenProjectInGroup(W("group/two/two.qvp"), true), nullptr);
    // Yes to saving leads to the save dialog, and with no answer queued that is cancelled. The
    // user still wants the group saved, so it must not be dropped.
    prompts.Answer(IDYES);
    projects->act_CloseProjectGroupExecute();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Do you want to save the project group?"});
    EXPECT_EQ(saveRequests.size(), 1u);
    EXPECT_TRUE(projects->ProjectCloseAborted);
    ASSERT_NE(CurrentProjectGroup, nullptr);
    // The projects were closed before the question; they stay in the group.
    EXPECT_EQ(CurrentProject, nullptr);
    EXPECT_EQ(CurrentProjectGroup->GetProjectCount(), 2);
    EXPECT_EQ(Caption(), "Quarvel 4.0");
    // No lets it go without a file.
    prompts.Answer(IDNO);
    // The projects are already closed, so this time only the question about the group is left to
    // answer.
    projects->act_CloseProjectGroupExecute();
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    EXPECT_EQ(prompts.unexpected, 0);
}

TEST_F(ProjectCommandsTest, ProjectsOfAWindowCloseCancelledAtTheGroupQuestionStillUnfold) {
    Create();
    TFileTreeForm tree("FileTreeForm", "File Tree", nullptr);
    // The controller keeps using this tree, which is a local of the test, so it is detached again
    // on the last line before the tree is destroyed.
    projects->AttachFileTree(&tree);
    OpenSample();
    // Only the group is changed, not its projects, so they close without a question and the
    // group's own question is the one that gets the Cancel.
    CurrentProjectGroup->SetModified(true);
    tree.resize(300, 500);
    tree.show();
    QApplication::processEvents();
    // The projects are written away, then Cancel at the group's question stops the close.
    prompts.Answer(IDCANCEL);
    // close gives false when the window refuses to close. By then the projects have been written
    // away although the window stays.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Do you want to save the project group?"});
    ASSERT_TRUE(Member("one") && Member("two"));
    EXPECT_TRUE(Member("one")->IsDamaged());

    QTreeWidget* view = tree.FileTreeView;
    // Finds the row by the beginning of its text, as more may follow the name. It is looked up
    // anew each time, since reading a project again may rebuild its rows and a kept pointer could
    // then be stale.
    auto item = [&](const std::string& name) -> QTreeWidgetItem* {
        QTreeWidgetItem* group = view->topLevelItem(0);
        for (int i = 0; group && i < group->childCount(); ++i)
            if (group->child(i)->text(0).toStdString().rfind(name, 0) == 0)
                return group->child(i);
        return nullptr;
    };
    // The unfolding may take a few rounds of the event loop, so events are served in slices of up
    // to 20 ms until the row is open, for at most 20 seconds. The row must also have children; an
    // open row without any would not show that the project was read.
    auto unfolded = [&](const std::string& name) {
        QElapsedTimer waited;
        waited.start();
        while (!(item(name) && item(name)->isExpanded()) && waited.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return item(name) && item(name)->isExpanded() && item(name)->childCount() > 0;
    };
    // The Right key, and the tree's arrow (an expand of the item), each unfold a project again.
    ASSERT_NE(item("one"), nullptr);
    // The key goes to the view and acts on the current row, so both are set first.
    view->setFocus();
    view->setCurrentItem(item("one"));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_TRUE(unfolded("one"));
    view->expand(view->indexFromItem(item("two")));
    EXPECT_TRUE(unfolded("two"));
    // The members are looked up again, because the reading may have put new projects in the place
    // of the closed ones.
    ASSERT_TRUE(Member("one") && Member("two"));
    EXPECT_FALSE(Member("one")->IsDamaged());
    EXPECT_FALSE(Member("two")->IsDamaged());
    EXPECT_EQ(MemberNames(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(prompts.unexpected, 0);
    // The tree ends with the test, while the controller lives on until TearDown.
    projects->AttachFileTree(nullptr);
}

TEST_F(ProjectCommandsTest, RequestsArrivingWhileTheGroupClosesAreQueued) {
    Create();
    OpenSample();
    Member("one")->SetModified(true);
    TProjectGroup* groupDuringPrompt = nullptr;
    bool queuedOnArrival = false;
    // Acts on one question only, so the two requests are delivered just once, in the middle of the
    // closing.
    prompts.OnShow = [&](const std::string& text) {
        if (text != "Save changes to the project \"one\"?")
            return;
        // A drop and another instance's file, delivered while the question is open.
        form->Opener().WMDropFiles({W("single/old.qvp")});
        // Stands for a file name handed over by another running instance, which arrives as a
        // window message.
        TWindowMessage copy;
        copy.Msg = WM_COPYDATA;
        copy.Text = W("group/three/main.c");
        copy.HasText = true;
        form->Dispatch(copy);
        groupDuringPrompt = CurrentProjectGroup;
        // Looked at as soon as both have been delivered: exactly 2 waiting means that neither was
        // carried out under the open box.
        queuedOnArrival = projects->State.Queued.size() == 2;
    };
    prompts.Answer(IDNO);
    projects->act_CloseProjectGroupExecute();
    // The hook refers to locals of this test and its work is done. The prompts that follow are
    // answered without it.
    prompts.OnShow = nullptr;
    EXPECT_TRUE(queuedOnArrival);
    // The group was still there while the question was open, so the drop did not replace it
    // halfway through its closing.
    EXPECT_NE(groupDuringPrompt, nullptr);
    // The close ran to its end untouched.
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Save changes to the project \"one\"?"});
    // No editor yet, so the close did not run the waiting requests itself. The event loop does
    // that below.
    EXPECT_TRUE(files->EditorsFirstToLast().empty());

    // Then they run, in their order.
    prompts.Answer(IDNO);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(projects->State.Queued.empty());
    ASSERT_NE(CurrentProject, nullptr);
    // The dropped project came first and is current; the other instance's main.c was then opened
    // as an editor.
    EXPECT_EQ(CurrentProject->GetName(), "old");
    EXPECT_EQ(Shown().back(), UpdateQuestion);
    ASSERT_EQ(files->EditorsFirstToLast().size(), 1u);
    EXPECT_EQ(files->EditorsFirstToLast()[0]->GetFileName(), W("group/three/main.c"));
}

TEST_F(ProjectCommandsTest, CaptionFollowsActivateCloseAndRemove) {
    Create();
    OpenSample();
    TProject* two = Member("two");
    two->SetModified(true);
    EXPECT_EQ(Caption(), "Quarvel 4.0 : two*");
    // Switching away from a changed project asks nothing. Two keeps its change, and the question
    // comes when the group is closed.
    projects->ActivateProject(Member("one"));
    EXPECT_EQ(CurrentProject, Member("one"));
    EXPECT_EQ(Caption(), "Quarvel 4.0 : one");

    // Close with three projects closes the current one only; it stays in the group, written away.
    TProject* closed = CurrentProject;
    projects->act_CloseProjectMenuExecute();
    EXPECT_EQ(CurrentProject, nullptr);
    EXPECT_EQ(CurrentProjectGroup->GetActiveProject(), nullptr);
    EXPECT_TRUE(closed->IsDamaged());
    EXPECT_EQ(Caption(), "Quarvel 4.0");
    projects->act_CloseProjectMenuExecute(); // no current project: nothing
    EXPECT_EQ(CurrentProjectGroup->GetProjectCount(), 3);

    // Activating it again reads it afresh, in its place in the group.
    projects->ActivateProject(closed);
    // The checks go through CurrentProject and not through the old pointer, since the project read
    // afresh may be another object.
    ASSERT_NE(CurrentProject, nullptr);
    EXPECT_FALSE(CurrentProject->IsDamaged());
    EXPECT_EQ(CurrentProject->GetName(), "one");
    EXPECT_EQ(MemberNames(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(Caption(), "Quarvel 4.0 : one");

    // Removing the current project leaves the group without one, and modified.
    projects->RemoveProject(CurrentProject);
    EXPECT_EQ(CurrentProject, nullptr);
    EXPECT_EQ(MemberNames(), (std::vector<std::string>{"two", "three"}));
    EXPECT_TRUE(CurrentProjectGroup->IsModified());
    EXPECT_EQ(Caption(), "Quarvel 4.0");

    // Closing: two asks (No), then the group (No): the removal does not reach the group file.
    prompts.shown.clear();
    // Three has no changes and is not asked about, so the two answers go to two and to the group.
    prompts.Answer(IDNO).Answer(IDNO);
    projects->act_CloseProjectGroupExecute();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Save changes to the project \"two\"?",
                                                 "Do you want to save the project group?"}));
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    // The group file on disk still lists the removed member, because its removal was only known in
    // memory.
    EXPECT_NE(ReadAll(W("group/Sample.qvpg")).find("one/one.qvp"), std::string::npos);
}

// The idle update asks whether a project without configurations may use the global one; by then the opened
// project is current and in the caption, not still on its way in.
TEST_F(ProjectCommandsTest, TheGlobalConfigurationQuestionComesOnceTheProjectIsShown) {
    Create();
    // Takes only the question about build configurations for itself and notes the caption at that
    // moment; other boxes go on to the scripted service. It answers Cancel, so the global
    // configuration is not taken.
    struct TCaptionAtQuestion : TScriptedPromptService {
        TMainForm* form = nullptr;
        std::vector<std::string> captions;
        int MessageBox(const std::string& text, const std::string& caption, int flags) override {
            if (text.rfind("The project does not contain any Build Configuration", 0) != 0)
                return TScriptedPromptService::MessageBox(text, caption, flags);
            captions.push_back(form->windowTitle().toStdString());
            return IDCANCEL;
        }
    } asked;
    asked.form = form.get();
    // Put inside the fixture's own scope for the rest of this test. It is declared after the
    // service it points to, so it ends first.
    TPromptServiceScope answering(asked);
    ASSERT_NE(projects->OpenProjectInGroup(W("group/one/one.qvp"), false), nullptr);
    QApplication::processEvents();
    // A single entry means that the question came once, and the name in it that the project was
    // already current.
    EXPECT_EQ(asked.captions, std::vector<std::string>{"Quarvel 4.0 : one"});
}

TEST_F(ProjectCommandsTest, NewProjectAndConverterEntryPointsOpenTheirResults) {
    Create();
    // The hook below only returns the user's choice and creates nothing, so the project must be on
    // disk before the command opens it.
    const std::string created = dir.Write("w/new/np/np.qvp", ProjectXml("np", "CUI", {"main.c"}));
    projects->Hooks.NewProjectDialog = [&](const TNewProjectRequest& request) -> std::optional<TNewProjectChoice> {
        // No group is open yet, so there is none that the new project could be added to.
        EXPECT_FALSE(request.AddToGroupEnabled);
        TNewProjectChoice choice;
        choice.Location = dir / "w/new";
        choice.LocationHistory = (dir / "w/new") + "\r\n/elsewhere";
        choice.ProjectFolder = dir / "w/new/np/";
        choice.ProjectName = "np";
        return choice;
    };
    projects->Hooks.ConverterDialog = [&]() -> std::optional<std::string> { return W("group/Sample.qvpg"); };
    form->RunIdleUpdate();
    EXPECT_TRUE(form->Action("act_NewProjectMenu")->isEnabled());
    EXPECT_TRUE(form->Action("act_ProjectConverter")->isEnabled());

    form->Action("act_NewProjectMenu")->Execute();
    ASSERT_NE(CurrentProject, nullptr);
    // The path is put together from the chosen folder and name: "np/" and "np" give np/np.qvp.
    EXPECT_EQ(CurrentProject->GetFileName(), created);
    EXPECT_EQ(form->Settings().Folders.NewProjectDir, dir / "w/new");
    EXPECT_EQ(form->Settings().Folders.NewProjectDirHistory, (dir / "w/new") + "\r\n/elsewhere");
    // The folder is kept without the closing slash that the choice had.
    EXPECT_EQ(form->Settings().Folders.OpenProjectDir, dir / "w/new/np");

    // The converted group replaces the open one (a new group with one project is not modified).
    form->Action("act_ProjectConverter")->Execute();
    ASSERT_NE(CurrentProjectGroup, nullptr);
    EXPECT_EQ(CurrentProjectGroup->GetFileName(), W("group/Sample.qvpg"));
    EXPECT_EQ(CurrentProject->GetName(), "two");
    // The group made for the new project has no changes, so it gives way to the converted one
    // without a question.
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace

namespace {

TEST_F(ProjectCommandsTest, ClosingTheWindowClosesTheGroupUnlessAProjectPromptCancels) {
    Create();
    OpenSample();
    Member("two")->SetModified(true);
    // The window asks the same way as the close command: a Cancel at two must keep both the group
    // and the window.
    prompts.Answer(IDCANCEL);
    EXPECT_FALSE(form->FormClose());
    EXPECT_TRUE(projects->ProjectCloseAborted);
    ASSERT_NE(CurrentProjectGroup, nullptr);
    EXPECT_EQ(CurrentProject, Member("two"));
    // Two is asked again because it stayed open with its changes; this No lets the closing run
    // through.
    prompts.Answer(IDNO);
    EXPECT_TRUE(form->FormClose());
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    EXPECT_EQ(prompts.unexpected, 0);
}

} // namespace

namespace {

TEST_F(ProjectCommandsTest, OpenDialogsGoByExtensionAndRememberTheFolder) {
    Create();
    // Open Project ignores a file that is neither a project nor a group.
    prompts.AnswerFile(W("single/gui_main.c"));
    projects->act_OpenProjectMenuExecute();
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    EXPECT_TRUE(prompts.shown.empty());
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].filter, "Project Files(*.qvp,*.qvpg)|*.qvp;*.qvpg");
    // A project: its folder becomes the folder of the next dialogs.
    prompts.AnswerFile(W("group/one/one.qvp"));
    projects->act_OpenProjectMenuExecute();
    ASSERT_NE(CurrentProject, nullptr);
    EXPECT_EQ(form->Settings().Folders.OpenProjectDir, W("group/one"));
    EXPECT_EQ(form->Settings().Folders.OpenFileDir, W("group/one"));
    // Add Existing Project hands any file to the project reader.
    prompts.AnswerFile(W("single/gui_main.c"));
    projects->act_AddExistProjectExecute();
    ASSERT_EQ(prompts.fileRequests.size(), 3u);
    // The third request of the test, after the two Open dialogs. It starts in the folder of the
    // project opened just before.
    EXPECT_EQ(prompts.fileRequests[2].initialFolder, W("group/one"));
    EXPECT_EQ(Shown(),
              std::vector<std::string>{"The project file \"" + W("single/gui_main.c") + "\" has been damaged."});
    // The failed addition leaves the group as it was.
    EXPECT_EQ(CurrentProjectGroup->GetProjectCount(), 1);
    // A group from the same dialog replaces the new group; editors follow the current project.
    ASSERT_TRUE(files->OpenFile(W("group/two/main.c")));
    TEditorForm* editor = files->ActiveEditor();
    // main.c belongs to two, but so far only one is open, so the editor stands outside the
    // project.
    EXPECT_FALSE(editor->IsInProject());
    prompts.AnswerFile(W("group/Sample.qvpg"));
    projects->act_OpenProjectMenuExecute();
    EXPECT_EQ(CurrentProject, Member("two"));
    // The same editor now counts as inside, though it was not opened again: whether it belongs is
    // worked out anew when the current project changes. Switching to three turns it off again.
    EXPECT_TRUE(editor->IsInProject());
    projects->ActivateProject(Member("three"));
    EXPECT_FALSE(editor->IsInProject());
}

// The Open tool button opens a project as Project > Open does: the next File > Open dialog starts in its folder.
TEST_F(ProjectCommandsTest, TheOpenButtonOpensAProjectAsTheProjectMenuDoes) {
    Create();
    // One entry for each dialog: the first picks the project, and the empty list cancels the
    // second, whose start folder is all that matters.
    std::deque<std::vector<std::string>> answers{{W("group/one/one.qvp")}, {}};
    std::vector<std::string> folders;
    files->OpenDialog = [&](const std::string&, const std::string& folder) {
        folders.push_back(folder);
        std::vector<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    };
    // Qt ignores trigger on a disabled action, so the actions are enabled by the idle update
    // first.
    form->RunIdleUpdate();
    form->Action("act_Open")->trigger();
    ASSERT_NE(CurrentProject, nullptr);
    EXPECT_EQ(CurrentProject->GetFileName(), W("group/one/one.qvp"));
    EXPECT_EQ(form->Settings().Folders.OpenProjectDir, W("group/one"));
    form->Action("act_OpenFileMenu")->trigger();
    // Both commands went through the same dialog hook, so the second entry is the folder offered
    // by File > Open.
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1], W("group/one"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProjectCommandsTest, AProjectListedTwiceInAGroupFileOpensOnce) {
    Create();
    // The two entries are different spellings of one/one.qvp. Only the second carries the active
    // mark, and the project must still become current although it is added just once.
    dir.Write("w/group/twice.qvpg", "<Projects version=\"2.0\">\r\n\t<Project active=\"0\">one/one.qvp</Project>\r\n"
                                    "\t<Project active=\"1\">./one/../one/one.qvp</Project>\r\n</Projects>\r\n");
    projects->OpenProjectGroup(W("group/twice.qvpg"));
    ASSERT_NE(CurrentProjectGroup, nullptr);
    EXPECT_EQ(CurrentProjectGroup->GetProjectCount(), 1);
    EXPECT_EQ(CurrentProject, Member("one"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ProjectCommandsTest, AFailedWriteIsReportedAndASaveTheUserAskedForKeepsTheProjectOpen) {
    Create();
    OpenSample();
    TProject* two = Member("two");
    two->SetModified(true);
    // Its file can no longer be replaced.
    const std::string file = W("group/two/two.qvp");
    // A folder in the place of the file makes the replacement fail for every user; taking away
    // write permission would not stop a test run as root.
    fs::remove(file);
    fs::create_directories(file);
    // The message gives the reason the write met, as a file's save does.
    const std::string failed =
        "The project file \"" + file + "\" could not be written.\n\ncannot replace " + file + ": Is a directory";

    // Yes to saving, then OK to the report that the writing failed.
    prompts.Answer(IDYES).Answer(IDOK);
    // Makes one current, so the closing below is of a project that is not the current one.
    projects->ActivateProject(Member("one"));
    projects->CloseProject(two);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Save changes to the project \"two\"?", failed}));
    EXPECT_TRUE(projects->ProjectCloseAborted);
    EXPECT_FALSE(two->IsDamaged());
    // The change could not be stored, so the project must stay open and marked as changed, or the
    // user's work would be lost.
    EXPECT_TRUE(two->IsModified());

    // Closing without saving still reports the final write, and goes on.
    prompts.shown.clear();
    prompts.Answer(IDNO).Answer(IDOK);
    // The flag is still up from the first attempt, so it is put down to show that this close does
    // not raise it.
    projects->ProjectCloseAborted = false;
    projects->CloseProject(two);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Save changes to the project \"two\"?", failed}));
    // The user gave up the changes, so the failed write is shown but does not hold up the closing,
    // unlike after a Yes.
    EXPECT_FALSE(projects->ProjectCloseAborted);
    EXPECT_EQ(prompts.unexpected, 0);
    fs::remove(file);
}

} // namespace
