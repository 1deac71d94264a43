// Finish: the files generated and copied, the project file (golden, and read back through the project reader),
// the text insertions into configuration blocks, and what Finish refuses or reports.
#include "WizardOutput.h"
#include "CreateProjectModel.h"
#include "NewProjectFolder.h"
#include "Path.h"
#include "Project.h"
#include "ProjectType.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

const std::string Fixtures = QV_FIXTURES_DIR "/wizard/";
const std::string Install = Fixtures + "install";

struct TRecorded {
    std::vector<int> ids;
    std::vector<std::string> texts;
    TWizardMessages Sink() {
        return [this](int id, const std::string& text, int) {
            ids.push_back(id);
            texts.push_back(text);
        };
    }
};

// The fixture template answered as the wizard starts it, for a project Demo at location.
struct TWizardRun {
    explicit TWizardRun(const std::string& location, const std::string& installDir = Install) {
        EXPECT_TRUE(prjType.Open((Install + "/templates/Fixture.cpt").c_str()));
        model = std::make_unique<TCreateProjectModel>(prjType, installDir, Install + "/templates/Fixture.cpt");
        model->ProjectName = "Demo";
        model->Location = location;
        model->CollectControls();
        model->ScanConfigurations();
    }
    TFinishResult Finish(const std::string& documents = "") {
        return FinishProject(*model, documents, messages.Sink());
    }

    QVPrjType prjType;
    std::unique_ptr<TCreateProjectModel> model;
    TRecorded messages;
};

// Finish of the template that tries to leave the project folder (a copy of it at evil), for a project P1 at
// location, with one control's value typed.
TFinishResult FinishEvil(const std::string& location, const char* control, const std::string& value,
                         TRecorded& messages, const std::string& evil = Fixtures + "evil/Evil.cpt") {
    QVPrjType prjType;
    EXPECT_TRUE(prjType.Open(evil.c_str()));
    TCreateProjectModel model(prjType, "", evil);
    model.ProjectName = "P1";
    model.Location = location;
    model.CollectControls();
    model.FindControl(control)->SetValue(value);
    return FinishProject(model, "", messages.Sink());
}

} // namespace

TEST(WizardOutput, ProjectFolderRule) {
    const struct {
        const char* location;
        const char* documents;
        const char* folder;
    } cases[] = {
        {"/work/Demo", "/home/u/Documents", "/work/Demo/"},
        {"/work/Demo\\//\\", "", "/work/Demo/"},
        {"Projects\\Demo", "/home/u/Documents", "/home/u/Documents/Projects\\Demo/"},
        {"Projects/Demo", "", "Projects/Demo/"},
        {"C:\\Work\\Demo\\\\", "/home/u/Documents", "C:\\Work\\Demo/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewProjectFolder(c.location, c.documents), c.folder) << c.location;
}

TEST(WizardOutput, InsertAtElementPathFollowsTheElementsOnly) {
    const std::string config = "<B>\n<A><X><User>u</User><Default>d</Default></X><Y><User/></Y></A><Z><User>z</User>"
                               "</Z></B>";
    const struct {
        const char* path;
        const char* result;
    } cases[] = {
        {"A/X/User/", "<B>\n<A><X><User>u+</User><Default>d</Default></X><Y><User/></Y></A><Z><User>z</User></Z></B>"},
        {"A/X/Default/",
         "<B>\n<A><X><User>u</User><Default>d+</Default></X><Y><User/></Y></A><Z><User>z</User></Z></B>"},
        {"A/X/", "<B>\n<A><X><User>u</User><Default>d</Default>+</X><Y><User/></Y></A><Z><User>z</User></Z></B>"},
        // A self-closed element has no closing tag inside its parent: nothing changes.
        {"A/Y/User/", nullptr},
        {"A/Q/", nullptr},
        {"Z/Default/", nullptr},
        {"Z/Use/", nullptr}, // a prefix finds <User>, but there is no </Use>
        {"", "<B>\n<A><X><User>u</User><Default>d</Default></X><Y><User/></Y></A><Z><User>z</User></Z></B>+"},
    };
    for (const auto& c : cases) {
        std::string text = config;
        InsertAtElementPath(text, c.path, "+");
        EXPECT_EQ(text, c.result ? c.result : config) << c.path;
    }
}

TEST(WizardOutput, WriteFoldersListsTopLevelFilesOutsideAnyFolder) {
    QVOutputs folders;
    folders.AddDirectoryName("Src <\"a\">")->AddFileName("a&b.c");
    folders.AddDirectoryName("\\")->AddFileName("top.txt");
    folders.AddDirectoryName("Empty");
    EXPECT_EQ(WriteFolders(folders), "<Folder name=\"Src &lt;&quot;a&quot;&gt;\">\n\t<File>a&amp;b.c</File>\n"
                                     "</Folder>\n\t<File>top.txt</File>\n<Folder name=\"Empty\">\n</Folder>\n");
}

TEST(WizardOutput, TargetLinesAndOptionsGoIntoTheConfigurationText) {
    QVPrjType prjType;
    ASSERT_TRUE(prjType.Open((Install + "/templates/Fixture.cpt").c_str()));
    std::string text = "<Builder name=\"x\">\n<CompilerOptions><RawOptionsDebug><Default>-g</Default><User>-g</User>"
                       "</RawOptionsDebug></CompilerOptions><LinkerOptions><LibsDebug><Default></Default></LibsDebug>"
                       "</LinkerOptions></Builder>";
    InsertTemplateOptions(prjType, text, "MinGW GCC 3.4");
    InsertTargetLines(text, "A<B", "so", "Odd & (x)");
    EXPECT_EQ(text, "<Builder name=\"x\">\n\t<TargetName>A&lt;B</TargetName>\n\t<TargetType>so</TargetType>\n"
                    "\t<TargetDir>Odd &amp; (x)</TargetDir>\n\t<InterimDir>Odd &amp; (x)</InterimDir>\n"
                    "<CompilerOptions><RawOptionsDebug><Default>-g -DX=&quot;1&lt;2&quot;</Default>"
                    "<User>-g -DX=&quot;1&lt;2&quot;</User></RawOptionsDebug></CompilerOptions><LinkerOptions>"
                    "<LibsDebug><Default><Lib>m</Lib></Default></LibsDebug></LinkerOptions></Builder>");
    std::string oneLine = "<Builder/>";
    InsertTargetLines(oneLine, "A", "", "c");
    EXPECT_EQ(oneLine, "<Builder/>");
}

TEST(WizardOutput, FinishWritesTheGoldenProjectThatReadsBack) {
    TTempDir dir;
    TWizardRun run(dir / "out/Demo//");
    const TFinishResult result = run.Finish();
    ASSERT_EQ(result.ModalResult, FinishOk);
    EXPECT_EQ(run.messages.ids, std::vector<int>{76065});
    EXPECT_NE(run.messages.texts[0].find(Install + "/templates/files/missing.txt"), std::string::npos);
    const std::string folder = dir / "out/Demo/";
    EXPECT_EQ(result.ProjectFile, folder + "Demo.qvp");
    EXPECT_EQ(result.Written, (std::vector<std::string>{folder + "Demo.c", folder + "a&b.h", folder + "unlisted.txt",
                                                        folder + "top.txt", folder + "copied.txt",
                                                        folder + "src/sub/deep.c", folder + "Demo.qvp"}));
    EXPECT_EQ(ReadAllBytes(folder + "Demo.c"), "/* a <b> & c */\r\nint main(void) { return 0; }\r\n");
    EXPECT_EQ(ReadAllBytes(folder + "copied.txt"), "copied bytes\r\nkept as they are\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "never.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder + "Demo.cpp"));

    const std::string written = ReadAllBytes(result.ProjectFile);
    EXPECT_EQ(written, ReadAllBytes(Fixtures + "Demo.qvp.golden"));
    EXPECT_EQ(written.find("\r\r"), std::string::npos);

    TProject project("", result.ProjectFile, "2.0", false);
    project.Discard();
    ASSERT_EQ(project.GetErrorCode(), 0);
    EXPECT_EQ(project.GetName(), "Demo");
    EXPECT_EQ(project.GetType(), "CUI");
    EXPECT_EQ(project.GetDefConfig(), "Tools (x86)");
    std::vector<std::string> files;
    project.GetFileList("Source <C>", files);
    EXPECT_EQ(files, (std::vector<std::string>{folder + "Demo.c", folder + "src/sub/deep.c"}));
    files.clear();
    project.GetFileList("Headers", files);
    EXPECT_EQ(files, (std::vector<std::string>{folder + "a&b.h", folder + "copied.txt"}));
    files.clear();
    project.GetFileList(NotInFolderName, files);
    EXPECT_EQ(files, std::vector<std::string>{folder + "top.txt"});
    EXPECT_NE(project.FindFolder("Empty Folder"), nullptr);
    ASSERT_EQ(project.GetConfigs().size(), 1u);
    TBuilderFile* config = project.FindConfig("Tools (x86)");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetTargetName(), "Demo");
    EXPECT_EQ(config->GetTargetDir(), "Tools (x86)");
    EXPECT_EQ(config->GetCompilerOptions().GetRawDebugUser(), "-g -DX=\"1<2\"");
    EXPECT_EQ(config->GetCompilerOptions().GetRawReleaseUser(), "");
    EXPECT_EQ(config->GetLinkerOptions().GetRawDebugUser(), "-s");
    ASSERT_EQ(config->GetLinkerOptions().GetLibCount(0), 1);
    EXPECT_EQ(config->GetLinkerOptions().GetLib(0, 0), "m");
}

TEST(WizardOutput, AnswersChooseFilesAndConfigurations) {
    TTempDir dir;
    TWizardRun run(dir / "Demo");
    run.model->FindControl("lang")->SetValue("1");
    run.model->Configs[0].Selected = false;
    ASSERT_EQ(run.Finish().ModalResult, FinishOk);
    EXPECT_TRUE(FileExists(dir / "Demo/Demo.cpp"));
    EXPECT_FALSE(FileExists(dir / "Demo/Demo.c"));
    const std::string text = ReadAllBytes(dir / "Demo/Demo.qvp");
    EXPECT_NE(text.find("<DefConfig></DefConfig>"), std::string::npos);
    EXPECT_EQ(text.find("<Builder"), std::string::npos);

    TWizardRun relative("rel/Demo");
    ASSERT_EQ(relative.Finish(dir / "Documents").ModalResult, FinishOk);
    EXPECT_TRUE(FileExists(dir / "Documents/rel/Demo/Demo.qvp"));
}

TEST(WizardOutput, ACrLfConfigurationKeepsSingleLineEnds) {
    TTempDir dir;
    std::string cfg = ReadAllBytes(Install + "/config/Tools.cfg");
    std::string crlf;
    for (char c : cfg)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dir.Write("install/config/Tools.cfg", crlf);
    TWizardRun run(dir / "out/Demo", dir / "install");
    ASSERT_EQ(run.Finish().ModalResult, FinishOk);
    const std::string text = ReadAllBytes(dir / "out/Demo/Demo.qvp");
    EXPECT_EQ(text.find("\r\r"), std::string::npos);
    EXPECT_NE(text.find("<TargetDir>Tools (x86)</TargetDir>\r\n"), std::string::npos);
}

TEST(WizardOutput, RefusalsWriteNothingAndGoBack) {
    TTempDir dir;
    // A generated file that exists (by its expanded name): refused before anything is written.
    dir.Write("busy/Demo/Demo.c", "mine");
    TWizardRun busy(dir / "busy/Demo");
    EXPECT_EQ(busy.Finish().ModalResult, FinishBack);
    EXPECT_EQ(busy.messages.ids, std::vector<int>{76089});
    EXPECT_EQ(ReadAllBytes(dir / "busy/Demo/Demo.c"), "mine");
    EXPECT_FALSE(std::filesystem::exists(dir / "busy/Demo/Demo.qvp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "busy/Demo/top.txt"));

    // A project folder that cannot be made.
    dir.Write("file", "");
    TWizardRun blocked(dir / "file/Demo");
    EXPECT_EQ(blocked.Finish().ModalResult, FinishBack);
    EXPECT_EQ(blocked.messages.ids, std::vector<int>{76064});
    EXPECT_EQ(blocked.messages.texts[0], "Fail to create project directory \"" + dir / "file/Demo" + "\"");

    // A project file that cannot be created: reported, and no file generated.
    std::filesystem::create_directories(dir / "nofile/Demo/Demo.qvp");
    TWizardRun noFile(dir / "nofile/Demo");
    EXPECT_EQ(noFile.Finish().ModalResult, FinishBack);
    EXPECT_EQ(noFile.messages.ids, std::vector<int>{76003});
    EXPECT_NE(noFile.messages.texts[0].find(dir / "nofile/Demo/Demo.qvp"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "nofile/Demo/Demo.c"));
}

// Templates are shared files: a name that would leave the project folder, as written or with a value typed on a
// page, stops Finish before anything is written, and the message names the entry.
TEST(WizardOutput, NamesThatLeaveTheProjectFolderStopFinish) {
    const struct {
        const char* what;
        const char* control;
        const char* value;
        const char* entry;   // as the message names it
        const char* escaped; // where the file would have gone, below the scratch folder
    } cases[] = {
        {"a parent in the name", "Up", "1", "<File name=\"..\\escaped1.txt\">", "out/escaped1.txt"},
        {"a climb through a sub-folder", "Up", "2", "<File name=\"src/../../../escaped2.txt\">", "escaped2.txt"},
        {"a parent in the directory", "Deep", "1", "<Directory name=\"../../escdir\"> <File name=\"f4.txt\">",
         "escdir/f4.txt"},
        {"a value typed on a page", "Sub", "../../x", "<File name=\"$(Sub)/x.c\">", "x/x.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTempDir dir;
        TRecorded messages;
        const TFinishResult result = FinishEvil(dir / "out/p1", c.control, c.value, messages);
        EXPECT_EQ(result.ModalResult, FinishBack);
        EXPECT_TRUE(result.Written.empty());
        ASSERT_EQ(messages.ids, std::vector<int>{76085});
        EXPECT_NE(messages.texts[0].find(c.entry), std::string::npos) << messages.texts[0];
        EXPECT_NE(messages.texts[0].find(dir / c.escaped), std::string::npos) << messages.texts[0];
        EXPECT_FALSE(std::filesystem::exists(dir / c.escaped));
        EXPECT_FALSE(std::filesystem::exists(dir / "out/p1")) << "nothing is written, not even the folder";
    }

    // Parts that climb and come back down stay inside, and are written.
    TTempDir dir;
    TRecorded messages;
    ASSERT_EQ(FinishEvil(dir / "out/p1", "Sub", "a/../b", messages).ModalResult, FinishOk);
    EXPECT_TRUE(messages.ids.empty());
    EXPECT_TRUE(FileExists(dir / "out/p1/b/x.c"));
}

// Symbolic links already in the chosen folder are followed as a write would follow them: a path that stays inside as
// written but leads out through one stops Finish before anything is written, and the message says where it leads.
// A link that leads to somewhere else inside the folder is fine.
TEST(WizardOutput, PathsThatLeaveTheProjectFolderThroughALinkStopFinish) {
    const struct {
        const char* what;
        const char* sub;  // the value of Sub in "$(Sub)/x.c"
        const char* link; // made below the project folder, to target (below the scratch folder)
        const char* target;
        int id;
        const char* entry;   // as the message names it (76085), else null
        const char* written; // where the file would have gone, below the scratch folder
    } cases[] = {
        {"a folder link", "lnk", "lnk", "elsewhere", 76085, "<File name=\"$(Sub)/x.c\">", "elsewhere/x.c"},
        {"a link deeper down", "a/lnk", "a/lnk", "elsewhere", 76085, "<File name=\"$(Sub)/x.c\">", "elsewhere/x.c"},
        {"a climb from a link's target", "lnk/../up", "lnk", "elsewhere/deep", 76085, "<File name=\"$(Sub)/x.c\">",
         "elsewhere/up/x.c"},
        // Something is there under the name already, if only a link to nothing.
        {"a dangling file link", "sub", "sub/x.c", "elsewhere/new.c", 76089, nullptr, "elsewhere/new.c"},
        {"a dangling link as the project file", "sub", "P1.qvp", "elsewhere/new.qvp", 76088, nullptr,
         "elsewhere/new.qvp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTempDir dir;
        std::filesystem::create_directories(dir / "elsewhere/deep");
        std::filesystem::create_directories(
            std::filesystem::path(dir / ("out/p1/" + std::string(c.link))).parent_path());
        std::filesystem::create_symlink(dir / c.target, dir / ("out/p1/" + std::string(c.link)));
        TRecorded messages;
        const TFinishResult result = FinishEvil(dir / "out/p1", "Sub", c.sub, messages);
        EXPECT_EQ(result.ModalResult, FinishBack);
        EXPECT_TRUE(result.Written.empty());
        EXPECT_EQ(messages.ids, std::vector<int>{c.id});
        if (c.entry && messages.texts.size() == 1) {
            EXPECT_NE(messages.texts[0].find(c.entry), std::string::npos) << messages.texts[0];
            const std::string real = std::filesystem::weakly_canonical(dir / c.written).string();
            EXPECT_NE(messages.texts[0].find("\"" + real + "\""), std::string::npos) << messages.texts[0];
        }
        EXPECT_FALSE(std::filesystem::exists(dir / c.written));
        EXPECT_FALSE(std::filesystem::exists(dir / "out/p1/P1.qvp"));
        EXPECT_FALSE(std::filesystem::exists(dir / "out/p1/inside.txt")) << "nothing is written";
    }

    // A link that stays inside the folder is followed.
    TTempDir dir;
    std::filesystem::create_directories(dir / "out/p1/real");
    std::filesystem::create_directory_symlink("real", dir / "out/p1/lnk");
    TRecorded messages;
    ASSERT_EQ(FinishEvil(dir / "out/p1", "Sub", "lnk", messages).ModalResult, FinishOk);
    EXPECT_TRUE(messages.ids.empty());
    EXPECT_TRUE(FileExists(dir / "out/p1/real/x.c"));
}

// A downloaded template must not copy a file of the user's into the new project (which is then shared): an external
// file lies in the template's own folder, after ".." parts and symbolic links, or Finish stops before anything is
// written, its message naming the entry.
TEST(WizardOutput, ExternalFilesFromOutsideTheTemplatesFolderStopFinish) {
    TTempDir dir;
    const std::string evil = dir / "tpl/Evil.cpt";
    std::filesystem::create_directories(dir / "tpl");
    std::filesystem::copy_file(Fixtures + "evil/Evil.cpt", evil);
    dir.Write("secret.txt", "the user's own");
    dir.Write("tpl/files/kept.txt", "the template's own");
    std::filesystem::create_directory_symlink(dir.path, dir / "tpl/linked");
    std::filesystem::create_symlink(dir / "secret.txt", dir / "tpl/alias.txt");
    std::filesystem::create_directory_symlink("files", dir / "tpl/inner");
    const std::string secret = std::filesystem::canonical(dir / "secret.txt").string();
    const std::string folder = std::filesystem::canonical(dir / "tpl").string();

    auto finish = [&](const char* copy, TRecorded& messages) {
        return FinishEvil(dir / "out/p1", "Copy", copy, messages, evil);
    };
    const struct {
        const char* what;
        const char* copy;
        const char* entry; // as the message names it
    } refused[] = {
        {"a parent", "1", "<File name=\"stolen1.txt\" external=\"../secret.txt\">"},
        {"a climb written with backslashes", "2", "<File name=\"stolen2.txt\" external=\"files\\..\\..\\secret.txt\">"},
        {"a folder link that leads out", "3", "<File name=\"stolen3.txt\" external=\"linked/secret.txt\">"},
        {"a file link that leads out", "4", "<File name=\"stolen4.txt\" external=\"alias.txt\">"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        TRecorded messages;
        const TFinishResult result = finish(c.copy, messages);
        EXPECT_EQ(result.ModalResult, FinishBack);
        EXPECT_TRUE(result.Written.empty());
        ASSERT_EQ(messages.ids, std::vector<int>{76085});
        EXPECT_NE(messages.texts[0].find(c.entry), std::string::npos) << messages.texts[0];
        EXPECT_NE(messages.texts[0].find("\"" + secret + "\""), std::string::npos) << messages.texts[0];
        EXPECT_NE(messages.texts[0].find("\"" + folder + "\""), std::string::npos) << messages.texts[0];
        EXPECT_FALSE(std::filesystem::exists(dir / "out/p1")) << "nothing is written, not even the folder";
    }

    // A climb that comes back down, and a link that stays inside, are copied.
    const struct {
        const char* copy;
        const char* file;
    } kept[] = {{"5", "out/p1/kept1.txt"}, {"6", "out/p1/kept2.txt"}};
    for (const auto& c : kept) {
        SCOPED_TRACE(c.file);
        TRecorded messages;
        ASSERT_EQ(finish(c.copy, messages).ModalResult, FinishOk);
        EXPECT_TRUE(messages.ids.empty());
        EXPECT_EQ(ReadAllBytes(dir / c.file), "the template's own");
        std::filesystem::remove_all(dir / "out");
    }
}
