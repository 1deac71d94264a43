/*
 * Checks how a TProject and its project file correspond: the text written, the rules applied on
 * reading, the progress messages, and what happens to the file and the object when a read or a
 * write fails. The usual path is to fill a project, write it with SaveAs into a temporary folder,
 * open a second TProject on that path and compare what it holds. A project also writes its file
 * when it is destroyed, so inner scopes mark where that final write happens. Projects opened only
 * for inspection call Discard first, which stops that write but leaves the loaded model readable.
 */
#include "Project.h"
#include "ProjectGroup.h"

#include "ModelTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The two parts are joined as adjacent string literals, so QV_FIXTURES_DIR has to be defined as a
// quoted literal.
const std::string Fixtures = QV_FIXTURES_DIR "/model/";

// Drops every '\r', so an expected text can be spelled with plain '\n'. A comparison through it
// says nothing about line ends; the golden file comparison, which uses the raw bytes, does.
std::string Lf(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// The project every writer test starts from: all kinds of entries, in a folder P of dir.
std::unique_ptr<TProject> SampleProject(const TTempDir& dir, const std::string& version = "2.0") {
    // The path is empty, so the project has no file until the caller names one with SaveAs. The
    // '&' in the name makes the writer escape text from its first element on.
    auto project = std::make_unique<TProject>("Demo & Tools", "", version, false);
    project->SetType("CUI");
    project->SetTargetType("exe");
    // Only the markup format gets a name with '<' and '>'; with version "1.0" the folder has a
    // plain name.
    project->AddFolder(version == "1.0" ? "Source core" : "Source <core>");
    project->AddFolder(NotInFolderName);
    project->AddFolder("Headers");
    // Read back instead of spelled again, because the name depends on the version. Index 0 is the
    // folder added first.
    std::string folder = project->GetFolders()[0]->GetName();
    // Seen from P, where the tests save, the four files lie beside the project file, below it, in
    // a sibling folder and on another drive, so each form of stored path occurs once.
    project->AddFile(folder, dir / "P/main.c");
    project->AddFile(folder, dir / "P/src/x.c");
    project->AddFile(folder, dir / "Q/y.c");
    project->AddFile(folder, "D:\\z.c");
    project->AddFile(NotInFolderName, dir / "P/readme.txt");
    project->AddFile("Headers", dir / "P/src/x.h");
    // The numbers are top line, x and y, in the order in which GetFileAttribute returns them.
    project->SetFileAttribute(dir / "P/src/x.c", 1, 5, 1);
    project->AddBreakpoint(dir / "P/main.c", 12);
    project->AddBreakpoint(dir / "P/src/x.c", 3);
    project->AddBreakpoint(dir / "Q/y.c", 7);
    // A number is given here so that the reading test can tell that it does not travel through the
    // file.
    project->SetBreakpointNumber(dir / "P/main.c", 12, 5);
    // GetBreakpoints gives read-only access, hence the casts. The indices follow the order of the
    // AddBreakpoint calls: 0 is main.c and 2 is y.c, which loses its file name and becomes the
    // entry the writer has to leave out.
    const_cast<TBreakpoint&>(*project->GetBreakpoints()[0]).SetCondition("a<b");
    const_cast<TBreakpoint&>(*project->GetBreakpoints()[2]).SetFileName("");
    // The first watch is the literal four characters "&lt;". Its '&' must be escaped on writing,
    // or it would read back as "<".
    project->GetWatches() = {"&lt;", "x->y"};
    project->SetDefConfig("Debug");
    auto config = std::make_unique<TBuilderFile>();
    config->SetName("Debug");
    config->SetTargetName("demo");
    project->AddConfig(config);
    return project;
}

// Writes the sample twice, by SaveAs and by the final Save, and expects the same bytes both times
// before reading them back.
TEST(ProjectFile, WriterMatchesGoldenFileAndReadsBack) {
    TTempDir dir;
    // The writer does not create missing folders, so P has to exist before SaveAs.
    std::filesystem::create_directories(dir.path / "P");
    auto project = SampleProject(dir);
    ASSERT_TRUE(project->SaveAs(dir / "P/a.qvp"));
    std::string saved = ReadAllBytes(dir / "P/a.qvp");
    EXPECT_EQ(saved, ReadAllBytes(Fixtures + "saved-v2.golden"));
    // The final write starts from the snapshot the save took, with the same working state.
    EXPECT_TRUE(project->Save());
    // A successful Save ends the project: it is emptied and reports itself damaged, so nothing can
    // be read from it afterwards and its destruction has nothing left to write.
    EXPECT_TRUE(project->IsDamaged());
    EXPECT_TRUE(project->GetFolders().empty());
    EXPECT_EQ(ReadAllBytes(dir / "P/a.qvp"), saved);

    TProject back("", dir / "P/a.qvp", "2.0", false);
    // Called before the first ASSERT, since a failing ASSERT returns at once and the destructor
    // would then write the file.
    back.Discard();
    ASSERT_EQ(back.GetErrorCode(), 0);
    EXPECT_EQ(back.GetName(), "Demo & Tools");
    ASSERT_EQ(back.GetFolders().size(), 3u);
    EXPECT_EQ(back.GetFolders()[0]->GetName(), "Source <core>");
    std::vector<std::string> files;
    // An empty folder name asks for the files of all folders. They come folder by folder in the
    // order the folders were added, so readme.txt from the second folder stands before x.h from
    // the third.
    back.GetFileList("", files);
    std::vector<std::string> expected = {dir / "P/main.c", dir / "P/src/x.c",    dir / "Q/y.c",
                                         "D:\\z.c",        dir / "P/readme.txt", dir / "P/src/x.h"};
    EXPECT_EQ(files, expected);
    int top = 0, x = 0, y = 0;
    back.GetFileAttribute(dir / "P/src/x.c", top, x, y);
    EXPECT_EQ(x, 5);
    ASSERT_EQ(back.GetBreakpoints().size(), 2u); // the one without a file is neither written nor kept
    EXPECT_EQ(back.GetBreakpoints()[0]->GetCondition(), "a<b");
    // The sample gave this breakpoint the number 5; it reads back as 0 because the number is not
    // kept in the file.
    EXPECT_EQ(back.GetBreakpoints()[0]->GetNumber(), 0);
    EXPECT_EQ(back.GetWatches(), (std::vector<std::string>{"&lt;", "x->y"}));
    EXPECT_EQ(back.GetDefConfig(), "Debug");
    ASSERT_EQ(back.GetConfigs().size(), 1u);
    EXPECT_EQ(back.GetConfigs()[0]->GetTargetName(), "demo");
}

// One file gathers the odd inputs: empty and missing elements, duplicates, foreign path forms,
// numbers with a tail and unknown tags. None of them makes the file unusable; each is dropped,
// defaulted or kept by its own rule.
TEST(ProjectFile, ReaderRulesOnHandWrittenFiles) {
    TTempDir dir;
    std::string file = dir.Write("p.qvp", R"(<Project version="1.0">
<Name>  spaced  </Name>
<Type></Type>
<Folder name=""><File>lost.c</File></Folder>
<Folder name="F">
	<File>twice.c</File>
	<File>twice.c</File>
	<File>/abs/olute.c</File>
	<File>\win\root.c</File>
</Folder>
<Breakpoint><File>twice.c</File><Line></Line><Condition/></Breakpoint>
<Breakpoint><File></File><Line>3</Line><Condition/></Breakpoint>
<Breakpoint><File>twice.c</File><Line>12abc</Line></Breakpoint>
<Breakpoint><Line>4</Line></Breakpoint>
<Attribute>twice.c</Attribute>
<Attribute topline="" x="7">twice.c</Attribute>
<Builder name="Bad"><Commands/></Builder>
<Unknown>x</Unknown>
</Project>)");
    TProject project("", file, "2.0", false);
    project.Discard();
    ASSERT_EQ(project.GetErrorCode(), 0);
    // Blanks around an element's text are trimmed.
    EXPECT_EQ(project.GetName(), "spaced");
    // A <Type> that is present but empty reads as "LIB", while a file without the element, as at
    // the end of this test, gives an empty type.
    EXPECT_EQ(project.GetType(), "LIB");
    // No top-level File: the pseudo-folder comes last.
    ASSERT_EQ(project.GetFolders().size(), 2u);
    // The folder with the empty name is gone together with its file, which leaves F and the
    // pseudo-folder.
    EXPECT_EQ(project.GetFolders()[1]->GetName(), NotInFolderName);
    std::vector<std::string> files;
    project.GetFileList("F", files);
    // Duplicates are kept. Relative names are resolved against the project file's folder, absolute
    // ones stay, and the backslashes of "\win\root.c" become slashes.
    EXPECT_EQ(files, (std::vector<std::string>{dir / "twice.c", dir / "twice.c", "/abs/olute.c", "/win/root.c"}));
    // Three of the four breakpoints are dropped: the one with an empty line, the one with an empty
    // file and the one without a file. The remaining line "12abc" reads as 12, its leading digits.
    ASSERT_EQ(project.GetBreakpoints().size(), 1u);
    EXPECT_EQ(project.GetBreakpoints()[0]->GetLine(), 12);
    int top = 0, x = 0, y = 0;
    project.GetFileAttribute(dir / "twice.c", top, x, y);
    // Packs three values into one number: 171 is top 1, x 7 and y 1. The empty topline and the
    // absent y both come out as 1, and since the variables start at 0 that cannot be a leftover.
    EXPECT_EQ(top * 100 + x * 10 + y, 171);
    // The only Builder has a name but neither type nor version, and it is not kept.
    EXPECT_TRUE(project.GetConfigs().empty());

    TTempDir other;
    std::string noType = other.Write("n.qvp", "<Project version=\"2.0\"><Name>n</Name></Project>");
    TProject plain("", noType, "2.0", false);
    plain.Discard();
    EXPECT_EQ(plain.GetType(), "");
}

TEST(ProjectFile, ProgressIsSentPerRootElement) {
    TTempDir dir;
    // The sink must be in place before the project is constructed, because the constructor does
    // the reading and sends the messages.
    TRecordingSink sink;
    std::string good = dir.Write("g.qvp", "<Project version=\"2.0\"><Name>g</Name><Type>CUI</Type>"
                                          "<Watch name=\"w\"/></Project>");
    {
        TProject project("", good, "2.0", false);
        project.Discard();
    }
    // Each pair is the index of a root element and the number of them: Name, Type and Watch give
    // 0, 1 and 2 of 3.
    EXPECT_EQ(sink.Params(WM_QV_PROGRESS), "0,3 1,3 2,3");
    // Progress is sent and not posted, so the receiver handles it while the reading is still going
    // on.
    EXPECT_TRUE(sink.messages[0].sent);
    // Params goes over everything recorded, so the first project's messages must be cleared before
    // the second is opened.
    sink.messages.clear();
    std::string noName = dir.Write("n.qvp", "<Project version=\"2.0\"><Type>CUI</Type><Name></Name></Project>");
    TProject project("", noName, "2.0", false);
    // The two elements are counted as usual, then the refusal for the empty name adds a closing
    // "0,0". No Discard is needed, as a damaged project writes nothing.
    EXPECT_EQ(sink.Params(WM_QV_PROGRESS), "0,2 1,2 0,0");
}

// Every file that exists but cannot be used is reported with its code and left exactly as it was; only a
// file that does not exist gets the default folders.
TEST(ProjectFile, BadFilesAreReportedAndNeverOverwritten) {
    TTempDir dir;
    std::filesystem::create_directory(dir.path / "folder.qvp");
    struct {
        const char* what;
        std::string name;
        // A std::string and not a char pointer, because the binary case holds a NUL byte in the
        // middle.
        std::string bytes; // empty with folder: the path is a folder
        // In this table -1 stands for a version that is absent, not a number or newer than 2.0,
        // and also for the empty and the binary file; -3 for broken markup or an empty name; -2
        // for a path that is a folder.
        int code;
    } cases[] = {
        {"truncated", "cut.qvp", "<Project version=\"2.0\">\r\n<Name>cut</Name>\r\n<Folder name=\"F\">\r\n", -3},
        {"newer", "newer.qvp", "<Project version=\"2.5\"><Name>n</Name></Project>", -1},
        // Versions compare as numbers, field by field: these are all newer than 2.0, whatever their bytes say.
        {"ten", "ten.qvp", "<Project version=\"10.0\"><Name>t</Name><Unknown>kept</Unknown></Project>", -1},
        {"2.10", "two-ten.qvp", "<Project version=\"2.10\"><Name>t</Name></Project>", -1},
        {"2.0.1", "two-zero-one.qvp", "<Project version=\"2.0.1\"><Name>t</Name></Project>", -1},
        {"no number", "word.qvp", "<Project version=\"next\"><Name>t</Name></Project>", -1},
        {"no version", "none.qvp", "<Project><Name>n</Name></Project>", -1},
        {"empty name", "noname.qvp", "<Project version=\"2.0\"><Name></Name><Folder name=\"K\"/></Project>", -3},
        {"empty", "empty.qvp", "", -1},
        {"binary", "bin.qvp",
         std::string("\x7f"
                     "ELF\x02\x01\x01\x00<Project>",
                     16),
         -1},
        {"garbage", "junk.qvp", "<<<>>>\"=", -3},
        {"folder", "folder.qvp", "", -2},
    };
    for (const auto& c : cases) {
        std::string path = dir / c.name;
        if (c.name != "folder.qvp")
            dir.Write(c.name, c.bytes);
        {
            // There is no Discard here on purpose of the check: the destructor runs at the end of
            // this scope, and the bytes compared below must have survived it as well as the Save.
            TProject project("", path, "2.0", false);
            EXPECT_EQ(project.GetErrorCode(), c.code) << c.what;
            EXPECT_TRUE(project.IsDamaged()) << c.what;
            EXPECT_TRUE(project.Save()) << c.what; // nothing to do for a damaged project
        }
        if (c.name == "folder.qvp")
            EXPECT_TRUE(std::filesystem::is_directory(path));
        else
            EXPECT_EQ(ReadAllBytes(path), c.bytes) << c.what;
    }

    // One byte over the reader's limit (a sparse file, so the test stays quick).
    std::string huge = dir.Write("huge.qvp", "<Project version=\"2.0\"><Name>h</Name>");
    // 104857601 is 100 * 1024 * 1024 + 1. The beginning of the file is ordinary project text, so
    // it is the size that makes it unreadable.
    std::filesystem::resize_file(huge, 104857601);
    {
        TProject project("", huge, "2.0", false);
        EXPECT_EQ(project.GetErrorCode(), ProjectErrorUnreadable);
    }
    EXPECT_EQ(std::filesystem::file_size(huge), 104857601u);

    // Versions equal to 2.0 or older as numbers are read.
    for (const char* version : {"2", "2.00", "02.0", "2.0.0", "1.10", "1.0"}) {
        // Missing fields count as zero, so "2" and "2.0.0" equal 2.0, and leading zeros do not
        // matter, as in "02.0". In "1.10" the first field already decides, since 1 is less than 2.
        std::string same =
            dir.Write("same.qvp", std::string("<Project version=\"") + version + "\"><Name>t</Name></Project>");
        TProject accepted("", same, "2.0", false);
        accepted.Discard();
        EXPECT_EQ(accepted.GetErrorCode(), 0) << version;
        EXPECT_EQ(accepted.GetName(), "t") << version;
    }

    // A missing file gets the four default folders and is written with them, under the file's base name (an
    // empty name would not read back).
    {
        TProject fresh("", dir / "new.qvp", "2.0", false);
        EXPECT_EQ(fresh.GetErrorCode(), 0);
        EXPECT_EQ(fresh.GetName(), "new");
        ASSERT_EQ(fresh.GetFolders().size(), 4u);
        EXPECT_EQ(fresh.GetFolders()[3]->GetName(), NotInFolderName);
        // The default folders and the name taken from the file do not count as a change, so
        // closing such a project gives no reason to ask about saving, yet its file is still
        // written.
        EXPECT_FALSE(fresh.IsModified());
    }
    // Four folders exist in memory but only three are in the text: the pseudo-folder has no
    // element of its own and the reader adds it again. There is no <Type> line either, because the
    // type is not known.
    EXPECT_EQ(Lf(ReadAllBytes(dir / "new.qvp")),
              "<Project version=\"2.0\">\n<Name>new</Name>\n<TargetName></TargetName>\n"
              "<TargetType></TargetType>\n<Folder name=\"Source Files\">\n</Folder>\n"
              "<Folder name=\"Header Files\">\n</Folder>\n<Folder name=\"Other Files\">\n</Folder>\n"
              "<DefConfig></DefConfig>\n</Project>\n");
}

// Separates two kinds of data. Folders and files reach the disk only by an explicit save, while
// breakpoints and watches are also carried by the final write, which combines them with the
// snapshot of the last save or read.
TEST(ProjectFile, ExplicitSaveWritesTheWholeFileAndFinalWriteStartsFromIt) {
    TTempDir dir;
    std::filesystem::create_directories(dir.path / "P");
    std::string path = dir / "P/a.qvp";
    {
        auto project = SampleProject(dir);
        ASSERT_TRUE(project->SaveAs(path));
    }
    {
        TProject project("", path, "2.0", false);
        ASSERT_EQ(project.GetErrorCode(), 0);
        // A structural change that is not saved, and working state that is.
        project.AddFile("Headers", dir / "P/new.h");
        // Breakpoints and watches are working state, unlike the file added just before.
        project.AddBreakpoint(dir / "P/src/x.h", 40);
        project.GetWatches().push_back("added");
        EXPECT_TRUE(project.IsModified());
        // Closed with "No": the final write alone.
    }
    TProject back("", path, "2.0", false);
    back.Discard();
    EXPECT_FALSE(back.HasFile(dir / "P/new.h"));
    EXPECT_EQ(back.GetBreakpointNumber(dir / "P/src/x.h", 40), 0);
    ASSERT_EQ(back.GetBreakpoints().size(), 3u);
    EXPECT_EQ(back.GetBreakpoints()[2]->GetLine(), 40);
    EXPECT_EQ(back.GetWatches().back(), "added");

    // After an explicit save the file is complete at once: head, working state and closing line.
    TProject saved("", path, "2.0", false);
    saved.AddFile("Headers", dir / "P/new.h");
    saved.SetDefConfig("Release");
    ASSERT_TRUE(saved.SaveAs(path));
    EXPECT_FALSE(saved.IsModified());
    // The project named saved is still open, so whatever is read here was put on the disk by
    // SaveAs itself and not by a final write.
    TProject onDisk("", path, "2.0", false);
    onDisk.Discard();
    EXPECT_TRUE(onDisk.HasFile(dir / "P/new.h"));
    EXPECT_EQ(onDisk.GetDefConfig(), "Release");
    EXPECT_EQ(onDisk.GetConfigs().size(), 1u);
    EXPECT_EQ(onDisk.GetBreakpoints().size(), 3u);
    // Without this the destructor would write the file once more at the end of the test.
    saved.Discard();
}

TEST(ProjectFile, FailedWritesKeepNameAndState) {
    TTempDir dir;
    std::filesystem::create_directories(dir.path / "P");
    std::string path = dir / "P/a.qvp";
    auto project = SampleProject(dir);
    ASSERT_TRUE(project->SaveAs(path));
    // The final write starts from this snapshot, so a SaveAs that fails must leave it as it was.
    std::string snapshot = project->GetSnapshot();
    project->AddFolder("More");
    // Each failure keeps its reason for the message.
    EXPECT_FALSE(project->SaveAs(dir / "missing/b.qvp"));
    // The text is written to a temporary file beside the target first, so a missing folder shows
    // up there, before any target is touched. The message ends with the system's own reason.
    EXPECT_EQ(project->LastWriteError(),
              "cannot create a temporary file beside " + dir / "missing/b.qvp" + ": No such file or directory");
    EXPECT_FALSE(project->SaveAs("C:\\P\\a.qvp")); // a drive form names no file here
    EXPECT_EQ(project->LastWriteError(), "C:\\P\\a.qvp names no file on this system");
    EXPECT_EQ(project->GetFileName(), path);
    EXPECT_EQ(project->GetSnapshot(), snapshot);
    EXPECT_TRUE(project->IsModified());

    // The final write fails when its folder has gone: the project keeps everything and is not written away.
    std::filesystem::remove_all(dir.path / "P");
    EXPECT_FALSE(project->Save());
    // Unlike after a successful Save, the project is neither emptied nor marked damaged; that is
    // what makes the second attempt below possible.
    EXPECT_FALSE(project->IsDamaged());
    EXPECT_TRUE(project->IsModified());
    // The sample's three folders and "More". The three breakpoints below include the one without a
    // file name, which is still held in memory though it is not written.
    EXPECT_EQ(project->GetFolders().size(), 4u);
    EXPECT_EQ(project->GetBreakpoints().size(), 3u);
    EXPECT_EQ(project->GetConfigs().size(), 1u);
    // Once the folder is back, the next attempt writes it all.
    std::filesystem::create_directories(dir.path / "P");
    EXPECT_TRUE(project->Save());
    EXPECT_TRUE(project->IsDamaged());
    EXPECT_NE(ReadAllBytes(path).find("<Breakpoint>"), std::string::npos);
}

// Texts that hold markup characters, '&' or a trailing '^' come back from the file as they went in.
TEST(ProjectFile, TextsRoundTrip) {
    // The '^' runs have lengths 1, 2 and 3, so a rule that handled only odd or only even runs
    // would fail. None of the texts may contain '/', because they also become part of a file name
    // below.
    const std::string texts[] = {"a&b", "x &lt; y", "<tag> \"q\"", "ends^", "odd^^^", "even^^", "^"};
    for (const std::string& text : texts) {
        TTempDir dir;
        std::string path = dir / "p.qvp";
        {
            // The same text goes into element contents, attributes and file names, since each of
            // these has to be escaped. After SaveAs the end of the scope writes the file again, so
            // both ways of writing are covered.
            TProject project(text, "", "2.0", false);
            project.SetType(text);
            project.SetTargetType(text);
            project.AddFolder(text);
            project.AddFile(text, dir / ("f" + text));
            project.AddBreakpoint(dir / ("f" + text), 1);
            const_cast<TBreakpoint&>(*project.GetBreakpoints()[0]).SetCondition(text);
            project.GetWatches().push_back(text);
            project.SetDefConfig(text);
            ASSERT_TRUE(project.SaveAs(path));
        }
        TProject back("", path, "2.0", false);
        back.Discard();
        ASSERT_EQ(back.GetErrorCode(), 0) << text;
        EXPECT_EQ(back.GetName(), text);
        EXPECT_EQ(back.GetType(), text);
        EXPECT_EQ(back.GetTargetType(), text);
        EXPECT_NE(back.FindFolder(text), nullptr) << text;
        EXPECT_TRUE(back.HasFile(dir / ("f" + text))) << text;
        ASSERT_EQ(back.GetBreakpoints().size(), 1u) << text;
        EXPECT_EQ(back.GetBreakpoints()[0]->GetCondition(), text);
        EXPECT_EQ(back.GetWatches(), std::vector<std::string>{text});
        EXPECT_EQ(back.GetDefConfig(), text);
    }
}

// A backslash is a letter of a file name here: a unit, its caret place and its breakpoint keep it through a save
// and a read, while the backslashes of a file written elsewhere still separate folders.
TEST(ProjectFile, BackslashesInNamesSurviveAndForeignOnesStillSeparate) {
    TTempDir dir;
    const std::string path = dir / "p.qvp";
    // Each name contains a backslash that belongs to it; the second also has a real folder
    // separator. Neither file is created, as AddFile accepts a path to a file that does not exist.
    const std::string unit = dir / "a\\b.c", top = dir / "sub/x\\y.c";
    {
        TProject project("P", "", "2.0", false);
        project.AddFolder("Source");
        project.AddFolder(NotInFolderName);
        ASSERT_TRUE(project.AddFile("Source", unit));
        ASSERT_TRUE(project.AddFile(NotInFolderName, top));
        project.SetFileAttribute(unit, 3, 4, 5);
        project.AddBreakpoint(unit, 7);
        ASSERT_TRUE(project.SaveAs(path));
    }
    TProject back("", path, "2.0", false);
    back.Discard();
    ASSERT_EQ(back.GetErrorCode(), 0);
    std::vector<std::string> files;
    back.GetFileList("Source", files);
    EXPECT_EQ(files, std::vector<std::string>{unit});
    EXPECT_TRUE(back.HasFile(top));
    ASSERT_EQ(back.GetBreakpoints().size(), 1u);
    EXPECT_EQ(back.GetBreakpoints()[0]->GetFileName(), unit);
    int topLine = 0, x = 0, y = 0;
    back.GetFileAttribute(unit, topLine, x, y);
    // Three different values, so that two swapped fields would be noticed.
    EXPECT_EQ(std::vector<int>({topLine, x, y}), std::vector<int>({3, 4, 5}));

    dir.Write("w.qvp",
              "<Project version=\"2.0\">\r\n<Name>W</Name>\r\n<Folder name=\"S\">\r\n\t<File>src\\a.c</File>\r\n"
              "</Folder>\r\n</Project>\r\n");
    TProject foreign("", dir / "w.qvp", "2.0", false);
    foreign.Discard();
    EXPECT_TRUE(foreign.HasFile(dir / "src/a.c"));
}

// A name that begins with a letter and ':' ("a:b.c") is an ordinary file name here: a unit, its caret place and its
// breakpoint keep naming it after a save and a read in either format, as does a group's project of such a name,
// while a drive form that a file written elsewhere holds still reads as written.
TEST(ProjectFile, NamesThatBeginLikeADriveReadBackAsTheSameFile) {
    for (const char* version : {"2.0", "1.0"}) {
        // A lower-case and an upper-case letter, and a name with nothing after the colon.
        for (const char* name : {"a:b.c", "C:x.c", "z:"}) {
            SCOPED_TRACE(std::string(version) + " " + name);
            TTempDir dir;
            const std::string path = dir / "p.qvp";
            const std::string unit = dir / name;
            {
                TProject project("P", "", version, false);
                project.AddFolder("Source");
                ASSERT_TRUE(project.AddFile("Source", unit));
                project.SetFileAttribute(unit, 3, 4, 5);
                project.AddBreakpoint(unit, 7);
                ASSERT_TRUE(project.SaveAs(path));
            }
            TProject back("", path, version, false);
            back.Discard();
            ASSERT_EQ(back.GetErrorCode(), 0);
            std::vector<std::string> files;
            back.GetFileList("Source", files);
            EXPECT_EQ(files, std::vector<std::string>{unit});
            ASSERT_EQ(back.GetBreakpoints().size(), 1u);
            EXPECT_EQ(back.GetBreakpoints()[0]->GetFileName(), unit);
            if (std::string(version) == "2.0") { // the line format keeps no caret place
                int topLine = 0, x = 0, y = 0;
                back.GetFileAttribute(unit, topLine, x, y);
                EXPECT_EQ(std::vector<int>({topLine, x, y}), std::vector<int>({3, 4, 5}));
            }
        }
    }

    TTempDir dir;
    const std::string member = dir / "a:b.qvp";
    {
        TProjectGroup group;
        // The file does not exist yet, so this project starts with the defaults. AddProject takes
        // it over from the pointer when it succeeds.
        auto project = std::make_unique<TProject>("", member, "2.0", false);
        ASSERT_TRUE(group.AddProject(project));
        ASSERT_TRUE(group.SaveAs(dir / "g.qvpg"));
    }
    TProjectGroup back;
    back.Read(dir / "g.qvpg");
    EXPECT_EQ(back.GetProjectPaths(), std::vector<std::string>{member});

    dir.Write("w.qvp",
              "<Project version=\"2.0\">\r\n<Name>W</Name>\r\n<Folder name=\"S\">\r\n\t<File>D:\\src\\a.c</File>\r\n"
              "\t<File>./a:b.c</File>\r\n</Folder>\r\n</Project>\r\n");
    TProject foreign("", dir / "w.qvp", "2.0", false);
    foreign.Discard();
    std::vector<std::string> files;
    foreign.GetFileList("S", files);
    // The drive form stays exactly as written, backslashes included. The "./" in front marks the
    // second name as relative, so "a:b.c" is looked up in the project's folder and not taken for a
    // drive.
    EXPECT_EQ(files, (std::vector<std::string>{"D:\\src\\a.c", dir / "a:b.c"}));
}

TEST(ProjectFile, LongHeadSurvivesWhole) {
    TTempDir dir;
    std::string path = dir / "big.qvp";
    {
        TProject project("big", "", "2.0", false);
        project.AddFolder("F");
        for (int i = 0; i < 5000; ++i)
            project.InsertFile("F", dir / ("sub/a_rather_long_file_name_" + std::to_string(i) + ".c"), i);
        ASSERT_TRUE(project.SaveAs(path));
        // Each path has at least 31 characters ("sub/", 24 letters and underscores, a digit and
        // ".c"), so 5000 of them exceed 150000 and pass 65536 by a wide margin.
        EXPECT_GT(project.GetSnapshot().size(), 65536u);
    }
    TProject back("", path, "2.0", false);
    back.Discard();
    std::vector<std::string> files;
    EXPECT_EQ(back.GetFileList("F", files), 5000);
}

TEST(ProjectFile, ConfigurationsTheReaderRefusesAreLeftOut) {
    TTempDir dir;
    std::string path = dir.Write("c.qvp", "<Project version=\"2.0\"><Name>c</Name>\n"
                                          "<Builder name=\"New\" type=\"t\" version=\"1.10\"></Builder>\n"
                                          "<Builder name=\"Ok\" type=\"t\" version=\"1.0\">\n"
                                          "<Parameters>ends^ </Parameters></Builder></Project>");
    TProject project("", path, "2.0", false);
    project.Discard();
    // A refused configuration is left out by itself: version 1.10 is not accepted, but the 1.0
    // entry after it is still read.
    ASSERT_EQ(project.GetConfigs().size(), 1u);
    EXPECT_EQ(project.GetConfigs()[0]->GetName(), "Ok");
    // The blank after '^' is trimmed and the '^' itself stays.
    EXPECT_EQ(project.GetConfigs()[0]->GetParameters(), "ends^");
}

} // namespace
