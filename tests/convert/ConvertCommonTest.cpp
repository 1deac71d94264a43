// The converters' shared functions: paths, output naming, the bounded output copy and the group writer.
#include "ConvertCommon.h"
#include "TempDir.h"

#include "Process.h"
#include "ProjectGroup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

// Checks the functions the converters share, from single path helpers up to the finished driver
// program. The path tests are tables or single calls on plain strings and need no files, while the
// later tests write into a scratch folder and read the result back. Small stub conversions stand
// in for real ones in the dispatch test, so it sees just the choice by extension, the argument
// checks and the handling of exceptions. The last test runs the built driver as a separate process
// with real plug-ins. Paths of both kinds occur throughout, since project files name their members
// with backslashes while the results use forward slashes.
TEST(ConvertPaths, SplitAtEitherSeparator) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // Without a separator the folder part is the whole text, not an empty one: "plain" is both dir
    // and name. The extension runs from the last dot to the end of the path and keeps its dot.
    const Case cases[] = {
        {"C:\\work\\a\\b.dsp", "C:\\work\\a", "b.dsp", ".dsp"},
        {"/home/u/x/proj.vcproj", "/home/u/x", "proj.vcproj", ".vcproj"},
        {"mixed/dir\\file.DEV", "mixed/dir", "file.DEV", ".DEV"},
        {"plain", "plain", "plain", ""},
        {"dir.v2/noext", "dir.v2", "noext", ".v2/noext"}, // a dot in a folder counts too
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractDir(c.path), c.dir);
        EXPECT_EQ(ExtractName(c.path), c.name);
        EXPECT_EQ(ExtractExt(c.path), c.ext);
    }
    EXPECT_EQ(ExtractDirWithSlash("/a/b/c.sln"), "/a/b/");
    // Upper-casing changes ASCII letters alone: the byte 0xE4 stays as it is, and the z behind it
    // still becomes Z.
    EXPECT_EQ(UpperCaseString("a.vcProj-\xe4z"), "A.VCPROJ-\xe4Z");
}

// The name the host checks before a conversion: what each converter writes, by the source's extension in any case.
TEST(ConvertPaths, ConvertedOutputPath) {
    // "/p.dev/noext" gives no output name because its extension counts as ".dev/noext", which
    // matches no converter. An empty result means that no converter takes the source.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/Game.dev", "/p/Game.qvp"},
        {"/p/Game.DEV", "/p/Game.qvp"},
        {"/p/a.dsp", "/p/a.qvp"},
        {"/p/zlib.vcproj", "/p/zlib.qvp"},
        {"/p/all.sln", "/p/all.qvpg"},
        {"/p/all.DSW", "/p/all.qvpg"},
        {"/p/x.txt", ""},
        {"/p.dev/noext", ""},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ConvertedOutputPath(in), out) << in;
}

TEST(ConvertPaths, NormalizePath) {
    // Both separators become "/", runs of them shrink to one, "." is dropped and ".." removes the
    // part kept before it. In the first case "sub" is kept and then removed again, which leaves
    // /src/dir/x.dsp.
    const std::pair<const char*, const char*> cases[] = {
        {"/src/dir/./sub/../x.dsp", "/src/dir/x.dsp"},
        {"/src/dir/..\\other\\x.vcproj", "/src/other/x.vcproj"},
        {"a//b\\\\c", "a/b/c"},
        {"../../x", "x"}, // ".." with nothing kept removes nothing
        {"/../x", "/x"},  // and never climbs above the root
        {"\\\\server\\share\\p", "/server/share/p"},
        {"./.", ""},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizePath(in), out) << in;
}

// The second argument is how many characters are cut from the end, without looking for a dot. The
// caller must therefore pass the length of the extension: 3 for "dev", 6 for "vcproj".
TEST(ConvertPaths, OutputNamingCountsCharacters) {
    EXPECT_EQ(ReplaceTail("/p/Game.dev", 3, "qvp"), "/p/Game.qvp");
    EXPECT_EQ(ReplaceTail("/p/Game.DEV", 3, "qvp"), "/p/Game.qvp");
    EXPECT_EQ(ReplaceTail("/p/zlib.vcproj", 6, "qvp"), "/p/zlib.qvp");
    EXPECT_EQ(ReplaceTail("/p/all.sln", 3, "qvpg"), "/p/all.qvpg");
    // A member path that merely contains ".vcproj" still loses its last six characters.
    EXPECT_EQ(ReplaceTail("a.vcproj.old", 6, "qvp"), "a.vcprqvp");
    // A text shorter than the count is replaced whole: two characters are there, three are asked
    // for, and just the new tail remains.
    EXPECT_EQ(ReplaceTail("ab", 3, "qvp"), "qvp");
}

TEST(ConvertPaths, OutputCopyIsBounded) {
    char buffer[ConvertOutputSize];
    // Filled without a NUL, so the length of 259 measured below can only come from a terminator
    // that the copy wrote.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(CopyOutputPath(buffer, std::string(259, 'a')));
    EXPECT_EQ(std::strlen(buffer), 259u);
    // 260 characters leave no room for the NUL. The refused copy empties the buffer, so neither a
    // cut path nor the previous one can be taken for a result.
    EXPECT_FALSE(CopyOutputPath(buffer, std::string(260, 'a')));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(CopyOutputPath(nullptr, "a"));
}

TEST(ConvertPaths, ForeignPaths) {
    // A rooted path without a drive gets "C:" in front and keeps its backslashes; a relative one
    // passes through unchanged.
    EXPECT_EQ(WithDriveWhenRooted("\\src\\a.c"), "C:\\src\\a.c");
    EXPECT_EQ(WithDriveWhenRooted("src\\a.c"), "src\\a.c");
    // A relative path is joined to the folder and then normalized: /p/q/../src/a.c becomes
    // /p/src/a.c. A path with a drive has no place below that folder and stays as written.
    EXPECT_EQ(ConvertedFilePath("/p/q", "..\\src\\a.c"), "/p/src/a.c");
    EXPECT_EQ(ConvertedFilePath("/p/q", ".\\a.c"), "/p/q/a.c");
    EXPECT_EQ(ConvertedFilePath("/p/q", "C:\\src\\a.c"), "C:\\src\\a.c");
    // No base folder is given here, so the leading ".." is kept and just the separators change.
    EXPECT_EQ(ConvertedDirText("..\\inc"), "../inc");
    EXPECT_EQ(ConvertedDirText("D:\\sdk\\inc"), "D:\\sdk\\inc");
    EXPECT_EQ(ConvertedDirText(""), "");
}

TEST(ConvertText, LinesDropTheCrOfCrLf) {
    TTempDir dir;
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(lines, dir.Write("a.dsp", "one\r\ntwo\nthree\r\n").c_str()));
    // The line break at the end of the text does not add an empty fourth line.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(ReadTextLines(lines, (dir / "missing.dsp").c_str()));
    // A failed read must leave the caller's string as it was, which this starting value makes
    // visible.
    std::string out = "kept";
    EXPECT_FALSE(ReadWholeFile(out, dir.path.c_str())); // a folder is no file
    EXPECT_EQ(out, "kept");
}

TEST(ConvertGroup, ListsConvertedMembersAndReadsBack) {
    TTempDir dir;
    const std::string group = dir / "all.qvpg";
    char output[ConvertOutputSize];
    // A member holds the converted path, the source path and its result, in that order. Successes
    // and failures alternate, to show that the group file sorts them apart and keeps the order
    // within both kinds.
    std::vector<TConvertedMember> members = {{"one\\one.qvp", "one\\one.dsp", CONVERT_OK},
                                             {"two\\two.qvp", "two\\two.dsp", CONVERT_ERR_OPEN},
                                             {"a&b.qvp", "a&b.dsp", CONVERT_OK},
                                             {"four.qvp", "four.dsp", CONVERT_ERR_FORMAT}};
    // The group is written and the conversion succeeds; the members that failed are listed apart, each with its
    // code, for the host to name them.
    EXPECT_EQ(WriteConvertedGroup(group, members, output), CONVERT_OK);
    EXPECT_EQ(std::string(output), group);
    // The first converted member becomes the active project. Converted members are listed by their
    // new path, failed ones by their source path, and "&" is escaped for the XML.
    EXPECT_EQ(ReadAllBytes(group), "<Projects version=\"2.0\">\r\n"
                                   "\t<Project active=\"1\">one/one.qvp</Project>\r\n"
                                   "\t<Project active=\"0\">a&amp;b.qvp</Project>\r\n"
                                   "\t<NotConverted result=\"-1\">two/two.dsp</NotConverted>\r\n"
                                   "\t<NotConverted result=\"-2\">four.dsp</NotConverted>\r\n"
                                   "</Projects>\r\n");
    EXPECT_EQ(ReadNotConvertedMembers(group),
              (std::vector<TNotConvertedMember>{{"two/two.dsp", CONVERT_ERR_OPEN}, {"four.dsp", CONVERT_ERR_FORMAT}}));
    TProjectGroup read("", group);
    EXPECT_EQ(read.GetErrorCode(), 0);
    // Reading back undoes the escaping and makes the paths absolute against the group's folder.
    EXPECT_EQ(read.GetProjectPaths(), (std::vector<std::string>{dir / "one/one.qvp", dir / "a&b.qvp"}));

    // The composed text has bare line feeds, while the written file above has CR LF. Leading
    // separators are dropped so that the paths stay relative to the group; a drive path is kept
    // whole.
    EXPECT_EQ(ComposeGroupText({"\\sub\\x.qvp", "/y.qvp", "D:\\z.qvp"}), "<Projects version=\"2.0\">\n"
                                                                         "\t<Project active=\"1\">sub/x.qvp</Project>\n"
                                                                         "\t<Project active=\"0\">y.qvp</Project>\n"
                                                                         "\t<Project active=\"0\">D:\\z.qvp</Project>\n"
                                                                         "</Projects>\n");

    // With the two failures turned into successes the same file is written again, and the old
    // NotConverted entries must be gone.
    members[1].Result = CONVERT_OK;
    members[3].Result = CONVERT_OK;
    EXPECT_EQ(WriteConvertedGroup(group, members, output), CONVERT_OK);
    EXPECT_TRUE(ReadNotConvertedMembers(group).empty());
}

TEST(ConvertGroup, NothingToListWritesNothing) {
    TTempDir dir;
    const std::string group = dir / "all.qvpg";
    // The starting text shows below that a conversion with no group to write leaves the caller's
    // buffer alone.
    char output[ConvertOutputSize] = "before";
    EXPECT_EQ(WriteConvertedGroup(group, {}, output), CONVERT_ERR_EMPTY);
    // When no member converted, the first member's code is the answer: CONVERT_ERR_OPEN here, not
    // the CONVERT_ERR_TEMPLATE of the second.
    EXPECT_EQ(WriteConvertedGroup(
                  group, {{"a.qvp", "a.dsp", CONVERT_ERR_OPEN}, {"b.qvp", "b.dsp", CONVERT_ERR_TEMPLATE}}, output),
              CONVERT_ERR_OPEN);
    EXPECT_FALSE(std::filesystem::exists(group));
    EXPECT_STREQ(output, "before");
    // An unwritable place is reported.
    EXPECT_EQ(WriteConvertedGroup(dir / "no/such/dir/all.qvpg", {{"a.qvp", "a.dsp", CONVERT_OK}}, output),
              CONVERT_ERR_WRITE);
}

namespace {
// Answers 1, which differs from the success code 0, so the test can tell that the conversion's own
// result is passed through. -99 would show a failed copy.
int ConvertA(const char*, char* out, const char*) {
    return CopyOutputPath(out, "a") ? 1 : -99;
}
// Hands its source back as the output, which lets the test see the path that the dispatcher passed
// on.
int ConvertEcho(const char* source, char* out, const char*) {
    return CopyOutputPath(out, source) ? 0 : -99;
}
int ConvertThrows(const char*, char*, const char*) {
    throw std::runtime_error("damaged");
}
} // namespace

TEST(ConvertDispatch, ByUpperCasedExtension) {
    // The keys are in capitals because the source's extension is upper-cased before the
    // comparison.
    const std::vector<TConversionEntry> entries = {{".DEV", ConvertA}, {".DSW", ConvertThrows}};
    char output[ConvertOutputSize] = "";
    EXPECT_EQ(DispatchConvert("/p/x.dev", output, "t.bdr", entries), 1);
    EXPECT_EQ(DispatchConvert("/p/x.Dev", output, "t.bdr", entries), 1);
    // The whole extension must match; ".DEVX" does not pass as ".DEV".
    EXPECT_EQ(DispatchConvert("/p/x.devx", output, "t.bdr", entries), CONVERT_ERR_OPEN);
    EXPECT_EQ(DispatchConvert("", output, "t.bdr", entries), CONVERT_ERR_OPEN);
    EXPECT_EQ(DispatchConvert(nullptr, output, "t.bdr", entries), CONVERT_ERR_OPEN);
    EXPECT_EQ(DispatchConvert("/p/x.dev", nullptr, "t.bdr", entries), CONVERT_ERR_OPEN);
    // A missing template has its own code, unlike a missing source or output buffer.
    EXPECT_EQ(DispatchConvert("/p/x.dev", output, nullptr, entries), CONVERT_ERR_TEMPLATE);
    // A relative source reaches the conversion made absolute against the current folder.
    const std::vector<TConversionEntry> echo = {{".DEV", ConvertEcho}};
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(DispatchConvert("sub/../x.dev", output, "t.bdr", echo), 0);
    EXPECT_EQ(std::string(output), current + "/x.dev");
    // An absolute source is passed on exactly as given, even its "./" part.
    EXPECT_EQ(DispatchConvert("/p/./x.dev", output, "t.bdr", echo), 0);
    EXPECT_STREQ(output, "/p/./x.dev");
    // No exception crosses the C boundary.
    EXPECT_EQ(DispatchConvert("/p/x.dsw", output, "t.bdr", entries), CONVERT_ERR_FORMAT);
}

// The driver prints what Convert answered and where it wrote, for every plug-in alike.
TEST(ConvertDriver, PrintsResultAndOutput) {
    TTempDir dir;
    const std::string dev = dir.Write("game/Game.dev", "[Project]\r\nName=Game\r\nType=1\r\n");
    struct Case {
        std::string plugin;
        std::string source;
        std::string printed;
    };
    // Larch takes a .dev file and Rowan refuses the same one, so the answer depends on the plug-in
    // that was loaded.
    const Case cases[] = {
        {"Larch", dev, "rc=0 out=" + dir / "game/Game.qvp" + "\n"},
        {"Larch", dir / "game/missing.dev", "rc=-1 out=\n"},
        {"Rowan", dev, "rc=-1 out=\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugin + " " + c.source);
        TRunCapturedResult run = RunCaptured(
            {QV_CONVERT, std::string(QV_CONVERTER_DIR) + "/" + c.plugin + ".cnvt", c.source, QV_GCC_TEMPLATE});
        // A failed conversion still exits with 0: its code is in the printed rc. Exit code 2 below
        // is for a plug-in file that does not exist.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, c.printed);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "game/Game.qvp"));
    TRunCapturedResult noPlugin = RunCaptured({QV_CONVERT, dir / "none.cnvt", dev, QV_GCC_TEMPLATE});
    EXPECT_EQ(noPlugin.exitCode, 2);
}
