// Tools.dat and Helps.dat: versions, the elements each reader takes, the files each writer makes.
#include "Help.h"
#include "TempDir.h"
#include "Tools.h"

#include <gtest/gtest.h>

namespace {

// The version "-" leaves the attribute out, while "" writes version="", so a missing version and
// an empty one are separate cases. The body goes in unescaped, so callers write their own
// entities.
std::string ToolsFile(const std::string& version, const std::string& body) {
    return "<Tools" + (version == "-" ? std::string() : " version=\"" + version + "\"") + ">\r\n" + body +
           "</Tools>\r\n";
}

// A version is accepted when it sorts at or below "1.0" byte by byte. "1" is a prefix of "1.0" and
// sorts before it. "10" sorts after it because '0' (0x30) is greater than '.' (0x2E), and "1.0.1"
// sorts after it because it is longer. An empty version would also sort below, yet it is refused
// with the same code as a missing one.
TEST(ToolsDat, VersionsAreComparedAsByteStrings) {
    struct Row {
        std::string version;
        int result;
        // Compared only for refused versions; the rows with result 1 carry a 0 that is not
        // checked.
        int code;
    } rows[] = {{"1.0", 1, 0}, {"0.9", 1, 0},    {"1", 1, 0}, {"1.1", 0, -1},
                {"10", 0, -1}, {"1.0.1", 0, -1}, {"", 0, -1}, {"-", 0, -1}};
    for (const Row& r : rows) {
        TTempDir dir;
        TTools tools(dir.Write("Tools.dat", ToolsFile(r.version, "\t<Tool name=\"a\"></Tool>\r\n")));
        EXPECT_EQ(tools.LoadFromFile(), r.result) << r.version;
        if (!r.result) {
            EXPECT_EQ(tools.GetErrorCode(), r.code) << r.version;
        }
        // The file holds one tool, so the result doubles as the expected count: 1 when accepted, 0
        // when refused.
        EXPECT_EQ(tools.GetCount(), r.result) << r.version;
    }
}

// A missing file and an empty one share code -2, and text that is not well formed gives -3. Both
// differ from -1, the code for a refused version.
TEST(ToolsDat, MissingEmptyAndDamagedFiles) {
    TTempDir dir;
    TTools missing(dir / "none.dat");
    EXPECT_EQ(missing.LoadFromFile(), 0);
    EXPECT_EQ(missing.GetErrorCode(), -2);
    TTools empty(dir.Write("empty.dat", ""));
    EXPECT_EQ(empty.LoadFromFile(), 0);
    EXPECT_EQ(empty.GetErrorCode(), -2);
    const std::string damagedText = "<Tools version=\"1.0\"><Tool name=\"a\"></Tols></Tools>";
    TTools damaged(dir.Write("damaged.dat", damagedText));
    EXPECT_EQ(damaged.LoadFromFile(), 0);
    EXPECT_EQ(damaged.GetErrorCode(), -3);
    // The opening tag of tool "a" comes before the mismatched end tag, so a count of 0 shows that
    // nothing read up to the error is kept.
    EXPECT_EQ(damaged.GetCount(), 0);
    // A failed load leaves the file on disk byte for byte as it was.
    EXPECT_EQ(ReadAllBytes(dir / "damaged.dat"), damagedText);
}

// Seven elements go in and four come out: an empty name, a missing name and the lower-case tag are
// passed over without failing the load. The indexes below count only the accepted tools.
TEST(ToolsDat, ElementsOfATool) {
    TTempDir dir;
    TTools tools(dir.Write("Tools.dat", ToolsFile("1.0", R"(<Tool name="">skipped</Tool>
<Tool>skipped too</Tool>
<tool name="lower">wrong case</tool>
<Tool name="bare"></Tool>
<Tool name="off"><CaptureOutput enabled="0">2</CaptureOutput><ControlOption>9</ControlOption></Tool>
<Tool name="noattr"><CaptureOutput>1</CaptureOutput><Shortcut>abc</Shortcut></Tool>
<Tool name="full"><Program>/usr/bin/gcc</Program><Parameters>-c &quot;$(FileName)&quot;</Parameters>
<WorkingDir>$(Path)</WorkingDir><Shortcut>16500</Shortcut><CaptureOutput enabled="yes">1</CaptureOutput>
<Other><Program>not this</Program></Other></Tool>
)")));
    ASSERT_EQ(tools.LoadFromFile(), 1);
    ASSERT_EQ(tools.GetCount(), 4);
    // A tool without child elements shows the defaults: output captured, mode 0, and options 1 to
    // 3 on. As bits that is 14, binary 1110.
    const TTool* bare = tools.GetTool(0);
    EXPECT_EQ(bare->GetName(), "bare");
    EXPECT_TRUE(bare->GetCaptureOutput());
    EXPECT_EQ(bare->GetOutputMode(), 0);
    EXPECT_FALSE(bare->GetControlOption(0));
    EXPECT_TRUE(bare->GetControlOption(1) && bare->GetControlOption(2) && bare->GetControlOption(3));
    const TTool* off = tools.GetTool(1);
    // enabled="0" turns the capture off, but the element's text is still read as the mode, here 2.
    EXPECT_FALSE(off->GetCaptureOutput());
    EXPECT_EQ(off->GetOutputMode(), 2);
    // The text 9 is binary 1001, so options 0 and 3 are on and the default for 1 and 2 is
    // overridden.
    EXPECT_TRUE(off->GetControlOption(0) && off->GetControlOption(3));
    EXPECT_FALSE(off->GetControlOption(1) || off->GetControlOption(2));
    const TTool* noattr = tools.GetTool(2);
    // A CaptureOutput element without its attribute means off, although leaving out the whole
    // element means on, as "bare" shows.
    EXPECT_FALSE(noattr->GetCaptureOutput());
    EXPECT_EQ(noattr->GetOutputMode(), 1);
    // Text that is not a number gives 0 and does not spoil the load.
    EXPECT_EQ(noattr->GetShortcut(), 0);
    const TTool* full = tools.GetTool(3);
    // The Program nested in Other comes later in the file and must not replace this one: just the
    // tool's direct children count.
    EXPECT_EQ(full->GetProgram(), "/usr/bin/gcc");
    // Entities are decoded, but $(FileName) stays as written; loading expands no variables.
    EXPECT_EQ(full->GetParameters(), "-c \"$(FileName)\"");
    EXPECT_EQ(full->GetWorkingDir(), "$(Path)");
    EXPECT_EQ(full->GetShortcut(), 16500);
    // "yes" counts as on, so the attribute need not be "1".
    EXPECT_TRUE(full->GetCaptureOutput());
    EXPECT_THROW(tools.GetTool(4), std::out_of_range);
}

TEST(ToolsDat, GoldenFileAndRoundTrip) {
    TTempDir dir;
    TTools tools(dir / "Tools.dat");
    TTool* t = tools.AddTool("Lint <\"x\"> & more");
    t->SetProgram("cppcheck");
    t->SetParameters("--enable=all \"$(FileName)\"");
    // The file holds this in decimal: 0xC070 is 49264.
    t->SetShortcut(0xC070); // Ctrl+Alt+F1
    t->SetCaptureOutput(false);
    t->SetOutputMode(2);
    // 5 is binary 101: options 0 and 2.
    t->SetControlBits(5);
    // Nothing is set on this tool, so the file must show the defaults 1, 0 and 14, with the empty
    // texts written as element pairs and not left out.
    tools.AddTool("Empty");
    ASSERT_TRUE(tools.SaveToFile());
    // The whole file is compared, which fixes the element order, the tabs, the CRLF line ends and
    // the escaping of quotes, angle brackets and ampersands.
    EXPECT_EQ(ReadAllBytes(dir / "Tools.dat"), "<Tools version=\"1.0\">\r\n"
                                               "\t<Tool name=\"Lint &lt;&quot;x&quot;&gt; &amp; more\">\r\n"
                                               "\t\t<Program>cppcheck</Program>\r\n"
                                               "\t\t<Parameters>--enable=all &quot;$(FileName)&quot;</Parameters>\r\n"
                                               "\t\t<WorkingDir></WorkingDir>\r\n"
                                               "\t\t<Shortcut>49264</Shortcut>\r\n"
                                               "\t\t<CaptureOutput enabled=\"0\">2</CaptureOutput>\r\n"
                                               "\t\t<ControlOption>5</ControlOption>\r\n"
                                               "\t</Tool>\r\n"
                                               "\t<Tool name=\"Empty\">\r\n"
                                               "\t\t<Program></Program>\r\n"
                                               "\t\t<Parameters></Parameters>\r\n"
                                               "\t\t<WorkingDir></WorkingDir>\r\n"
                                               "\t\t<Shortcut>0</Shortcut>\r\n"
                                               "\t\t<CaptureOutput enabled=\"1\">0</CaptureOutput>\r\n"
                                               "\t\t<ControlOption>14</ControlOption>\r\n"
                                               "\t</Tool>\r\n"
                                               "</Tools>\r\n");
    TTools back(dir / "Tools.dat");
    ASSERT_EQ(back.LoadFromFile(), 1);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetTool(0)->GetName(), "Lint <\"x\"> & more");
    EXPECT_EQ(back.GetTool(0)->GetParameters(), "--enable=all \"$(FileName)\"");
    EXPECT_EQ(back.GetTool(0)->GetControlBits(), 5);
    // Comparing the lines to be written covers every written field of both tools, including those
    // not checked one by one above.
    EXPECT_EQ(back.FileLines(), tools.FileLines());
}

// Saving does not create the missing folder; it returns false and puts a text into the caller's
// string.
TEST(ToolsDat, AWriteFailureIsReported) {
    TTempDir dir;
    TTools tools(dir / "missing-folder/Tools.dat");
    std::string error;
    EXPECT_FALSE(tools.SaveToFile(&error));
    EXPECT_FALSE(error.empty());
}

TEST(ToolList, MoveAssignAndCopy) {
    TTools tools("a");
    tools.AddTool("one");
    tools.AddTool("two");
    tools.AddTool("three");
    // Moving the first tool up, the last one down, or an index past the end (7 of 3) changes
    // nothing. Only MoveUp(1) has an effect, turning one, two, three into two, one, three.
    tools.MoveUp(0);
    tools.MoveDown(2);
    tools.MoveDown(7);
    tools.MoveUp(1);
    EXPECT_EQ(tools.GetTool(0)->GetName(), "two");
    EXPECT_EQ(tools.GetTool(1)->GetName(), "one");
    TTools copy(tools);
    copy.GetTool(0)->SetName("changed");
    copy.DeleteTool(2);
    // The copy owns its tools: renaming and deleting in it leave the original list alone.
    EXPECT_EQ(tools.GetTool(0)->GetName(), "two");
    TTools other("b");
    other.AddTool("x");
    // Assign replaces the path as well as the tools, so "x" is gone and a later save of this list
    // would go to "a".
    other.Assign(copy);
    EXPECT_EQ(other.GetPath(), "a");
    ASSERT_EQ(other.GetCount(), 2);
    EXPECT_EQ(other.GetTool(0)->GetName(), "changed");
}

TEST(HelpsDat, ElementsTypesAndGoldenFile) {
    TTempDir dir;
    THelps helps(dir.Write("Helps.dat", R"(<Helps version="1.0">
<Help name="html" type="1"><TargetFile>$(QVRoot)/help/x.html</TargetFile><Shortcut>0</Shortcut></Help>
<Help name="untyped"><TargetFile>x</TargetFile></Help>
<Help name="" type="1"></Help>
<Help name="seven" type="7"></Help>
<Help name="twelve" type="12"><Shortcut>112</Shortcut></Help>
</Helps>)"));
    ASSERT_EQ(helps.LoadFromFile(), 1);
    // The entry without a type and the one with an empty name are dropped, leaving html, seven,
    // twelve in that order.
    ASSERT_EQ(helps.GetCount(), 3);
    EXPECT_EQ(helps.GetHelp(0)->GetType(), 1);
    EXPECT_EQ(helps.GetHelp(0)->GetTargetFile(), "$(QVRoot)/help/x.html");
    EXPECT_EQ(helps.GetHelp(0)->GetShortcut(), 0);
    EXPECT_EQ(helps.GetHelp(1)->GetType(), 7);
    // Only the first character of "12" is read, giving 1.
    EXPECT_EQ(helps.GetHelp(2)->GetType(), 1);
    EXPECT_EQ(helps.GetHelp(2)->GetShortcut(), 112);
    // Swaps twelve with seven, so the saved order differs from the order read.
    helps.MoveUp(2);
    helps.GetHelp(0)->SetTargetFile("a&b<c>");
    ASSERT_TRUE(helps.SaveToFile());
    EXPECT_EQ(ReadAllBytes(dir / "Helps.dat"), "<Helps version=\"1.0\">\r\n"
                                               "\t<Help name=\"html\" type=\"1\">\r\n"
                                               "\t\t<TargetFile>a&amp;b&lt;c&gt;</TargetFile>\r\n"
                                               "\t\t<Shortcut>0</Shortcut>\r\n"
                                               "\t</Help>\r\n"
                                               "\t<Help name=\"twelve\" type=\"1\">\r\n"
                                               "\t\t<TargetFile></TargetFile>\r\n"
                                               "\t\t<Shortcut>112</Shortcut>\r\n"
                                               "\t</Help>\r\n"
                                               "\t<Help name=\"seven\" type=\"7\">\r\n"
                                               "\t\t<TargetFile></TargetFile>\r\n"
                                               "\t\t<Shortcut>0</Shortcut>\r\n"
                                               "\t</Help>\r\n"
                                               "</Helps>\r\n");
    // Helps.dat follows the version rule of Tools.dat: "2.0" sorts after "1.0" and gives -1.
    THelps newer(dir.Write("newer.dat", "<Helps version=\"2.0\"></Helps>"));
    EXPECT_EQ(newer.LoadFromFile(), 0);
    EXPECT_EQ(newer.GetErrorCode(), -1);
}

// Whatever type the reader takes from a type's first character, a saved list gives it back: a type beyond one
// digit is written as that character, so that ":" (10) stays 10 instead of becoming 1 (Html Help) by "10".
TEST(HelpsDat, TypesReadBackAsRead) {
    TTempDir dir;
    const std::string file = dir.Write("Helps.dat", "<Helps version=\"1.0\">\n"
                                                    "<Help name=\"digit\" type=\"2\"/>\n"
                                                    "<Help name=\"colon\" type=\":\"/>\n"
                                                    "<Help name=\"dot\" type=\".\"/>\n"
                                                    "<Help name=\"minus\" type=\"-\"/>\n"
                                                    "<Help name=\"less\" type=\"&lt;\"/>\n"
                                                    "<Help name=\"letter\" type=\"z9\"/>\n"
                                                    "<Help name=\"byte\" type=\"\xE9\"/>\n"
                                                    "</Helps>\n");
    THelps read(file);
    ASSERT_EQ(read.LoadFromFile(), 1);
    std::vector<int> types;
    for (int i = 0; i < read.GetCount(); ++i)
        types.push_back(read.GetHelp(i)->GetType());
    // Each type is the first byte minus '0' (48): ':' is 58 and gives 10, '.' is 46 and gives -2,
    // '<' is taken after decoding, 60 giving 12, and "z9" gives 122 - 48 = 74. The byte 0xE9 must
    // count as unsigned, 233 - 48 = 185; as a signed char it would give -71.
    EXPECT_EQ(types, (std::vector<int>{2, 10, -2, -3, 12, 74, 185}));
    // Saving overwrites the file just read, so the second list sees only what the writer made.
    ASSERT_TRUE(read.SaveToFile());
    THelps back(file);
    ASSERT_EQ(back.LoadFromFile(), 1);
    // The loop below indexes the remembered types by this count, so a longer list must stop the
    // test first.
    ASSERT_EQ(back.GetCount(), read.GetCount());
    for (int i = 0; i < back.GetCount(); ++i)
        EXPECT_EQ(back.GetHelp(i)->GetType(), types[static_cast<size_t>(i)]) << back.GetHelp(i)->GetName();
}

} // namespace
