// The message window's logic without widgets: which lines name a place, how texts split, which style a line
// gets, the find-page runs, the page stores and the styles' registry values.
#include "MessageFormModel.h"

#include "Registry.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// Checks the logic behind a message window with no widgets: text is turned into places, lines,
// styles and drawing runs, and page contents and style settings are stored and brought back. The
// parsing and styling checks are mostly tables or single calls of free functions, so their cases
// don't depend on one another. The page checks drive one model through a sequence in which later
// expectations rest on earlier appends and switches. The registry check also runs in order,
// passing data from one style object to another through a file in a temporary folder.
struct TPlaceCase {
    const char* text;
    // Folder that relative names are joined to; when it is empty, a relative name gives no place.
    const char* base;
    std::optional<TMessageLocation> expected;
};

TEST(MessageLocation, WhichLinesNameAPlace) {
    // Has the shape of a valid place, but its path of 301 characters is refused for length. The
    // table keeps only a pointer into this string, so it must outlive the loop.
    const std::string longName = "/" + std::string(300, 'a') + ":3: x";
    const TPlaceCase cases[] = {
        // The drive form as written by foreign tools: kept, with '\' separators.
        {"[Error] C:\\src\\a.c:12: error: x", "", TMessageLocation{"C:\\src\\a.c", 12}},
        {"[Warning] C:/src/b.c:5: warning: y", "", TMessageLocation{"C:\\src\\b.c", 5}},
        {"[Error] C:\\my file.c  :7: x", "", TMessageLocation{"C:\\my file.c", 7}},
        {"C:\\PROGRA~1\\QUARVE~1.5\\temp\\Untitled01.cpp:3:int main(int argc, char *argv[])", "",
         TMessageLocation{"C:\\PROGRA~1\\QUARVE~1.5\\temp\\Untitled01.cpp", 3}},
        {"[Error] C:\\a.c:x: y", "", TMessageLocation{"C:\\a.c", 0}},
        {"[Error] C:\\a.c", "", std::nullopt},
        {"[Error] C:\\a.c:12", "", std::nullopt},
        // Absolute paths of this system, with or without a column after the line.
        {"[Error] /home/u/a.c:4:9: error: x", "", TMessageLocation{"/home/u/a.c", 4}},
        {"[Warning] [Error] /x/a.c:3: y", "", TMessageLocation{"/x/a.c", 3}},
        {"/p/find me.cpp:10:int x;", "", TMessageLocation{"/p/find me.cpp", 10}},
        // Relative names against the project folder; none without one.
        {"[Error] a.c:12: x", "", std::nullopt},
        {"[Error] a.c:12: x", "/p", TMessageLocation{"/p/a.c", 12}},
        {"src/../src/b.c:10: x", "/p", TMessageLocation{"/p/src/b.c", 10}},
        {"sub\\c.c:2: x", "/p", TMessageLocation{"/p/sub/c.c", 2}},
        // Texts that only look like places.
        {"/usr/bin/ld: cannot find -lfoo", "/p", std::nullopt},
        {"collect2: error: ld returned 1 exit status", "/p", std::nullopt},
        {"a.c: In function 'main':", "/p", std::nullopt},
        {"--------------------Configuration: GCC - CUI Debug, Builder Type: GCC--------------------", "/p",
         std::nullopt},
        {"/x/a.c:99999999999: y", "", std::nullopt},
        {":3: x", "/p", std::nullopt},
        {"", "/p", std::nullopt},
        {longName.c_str(), "", std::nullopt},
    };
    for (const TPlaceCase& c : cases)
        EXPECT_EQ(ParseMessageLocation(c.text, c.base), c.expected) << c.text;
}

// A line end closes a line rather than opening another, so "a\r\n" gives one line and "\n" gives
// one empty line, while empty text gives none. "\r\n" counts as one end, but two '\r' count as
// two.
TEST(MessageText, SplitsAtEveryLineEnd) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitMessageText(""), V{});
    EXPECT_EQ(SplitMessageText("a\r\nb\nc"), (V{"a", "b", "c"}));
    EXPECT_EQ(SplitMessageText("a\r\n"), V{"a"});
    EXPECT_EQ(SplitMessageText("a\r\rb"), (V{"a", "", "b"}));
    EXPECT_EQ(SplitMessageText("\n"), V{""});
}

TEST(MessageStyles, StyleOfALine) {
    struct TCase {
        bool rich;
        int32_t tag;
        const char* text;
        TMessageKind style;
    };
    // Without rich text the tag and text are ignored. With it, the markers matter under tag 3 but
    // not under tag 2, a warning marker wins over an error marker, and tags 0 and 5 fall back to
    // Default.
    const TCase cases[] = {
        {false, 1, "head", TMessageKind::Default},
        {false, 3, "[Error] x", TMessageKind::Default},
        {true, 0, "[Error] x", TMessageKind::Default},
        {true, 1, "head", TMessageKind::Head},
        {true, 2, "[Error] x", TMessageKind::Desc},
        {true, 3, "plain", TMessageKind::Output},
        {true, 3, "in the middle [Error] x", TMessageKind::Error},
        {true, 3, "[Warning] x", TMessageKind::Warning},
        {true, 3, "[Error] and [Warning] both", TMessageKind::Warning},
        {true, 4, "Terminating...", TMessageKind::User},
        {true, 5, "x", TMessageKind::Default},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BuildStyleOf(c.rich, c.tag, c.text), c.style) << c.rich << " " << c.tag << " " << c.text;
    // A nonzero upper half of the tag marks a line holding a match. In rich mode such a line has
    // no single style, hence nullopt, and is split by FindRuns instead.
    EXPECT_EQ(FindStyleOf(false, (3 << 16) | 45), fsDefault);
    EXPECT_EQ(FindStyleOf(true, 45), fsDesc);
    EXPECT_EQ(FindStyleOf(true, (3 << 16) | 45), std::nullopt);
}

TEST(MessageStyles, FindLineRunsFollowTheHorizontalPosition) {
    using V = std::vector<TFindRun>;
    // The lower 16 bits hold the match start and the upper ones its length: start 45 and length 3
    // cover 45 up to, but not including, 48.
    const int32_t tag = (3 << 16) | 45;
    EXPECT_EQ(FindRuns(80, tag, 0), (V{{0, 45, fsOutput}, {45, 48, fsOutline}, {48, 80, fsOutput}}));
    // Scrolled to 46, inside the match, the first run is cut to 46..48 and the text before it is
    // dropped.
    EXPECT_EQ(FindRuns(80, tag, 46), (V{{46, 48, fsOutline}, {48, 80, fsOutput}}));
    EXPECT_EQ(FindRuns(80, tag, 50), (V{{50, 80, fsOutput}}));
    EXPECT_EQ(FindRuns(80, tag, 80), V{});
    // A match at the start has no run before it; one that runs past the text is cut at its end.
    EXPECT_EQ(FindRuns(10, 4 << 16, 0), (V{{0, 4, fsOutline}, {4, 10, fsOutput}}));
    // Start 8 plus length 5 would reach 13, beyond the 10 characters of text.
    EXPECT_EQ(FindRuns(10, (5 << 16) | 8, 0), (V{{0, 8, fsOutput}, {8, 10, fsOutline}}));
}

TEST(MessagePages, EachPageKeepsItsLinesAndPlace) {
    TMessageFormModel m;
    // Adds three lines that share tag 3, so the error appended next gets index 3, the value given
    // to LastErrorIndex below.
    m.AppendText("a\r\nb\nc", 3);
    m.Append("[Error] /x.c:1: e", 3);
    m.Selected = 1;
    m.TopIndex = 2;
    m.ScrollPos = 7;
    m.LastErrorIndex = 3;
    EXPECT_FALSE(m.StoresCreated());
    // The first switch creates the stores. It must save the lines and position of page 0, since
    // the expectations after the switch back depend on them.
    m.SwitchPage(2);
    EXPECT_TRUE(m.StoresCreated());
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.Selected, -1);
    EXPECT_EQ(m.ScrollPos, 0);
    m.Append("found", 1 << 16);
    m.SwitchPage(0);
    // Stops the test on a wrong count, because the next lines index into the list.
    ASSERT_EQ(m.Count(), 4);
    EXPECT_EQ(m.Lines()[2].Text, "c");
    EXPECT_EQ(m.Lines()[2].Tag, 3);
    EXPECT_EQ(m.Selected, 1);
    EXPECT_EQ(m.TopIndex, 2);
    EXPECT_EQ(m.ScrollPos, 7);
    EXPECT_EQ(m.Store(2).Lines.size(), 1u);
    // Clearing empties only the page on screen and keeps the last error.
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.LastErrorIndex, 3);
    EXPECT_EQ(m.Store(2).Lines.size(), 1u);
}

TEST(MessagePages, ErrorSearchPassesWarningsAndMidLineTags) {
    TMessageFormModel m;
    for (const char* t : {"[Warning] /a.c:1: w", "x [Error] in the middle", "[Error] /b.c:2: e", "[Error]no blank",
                          "[Error] /c.c:3: e"})
        m.Append(t, 3);
    // The search includes its start index. From 3 it passes "[Error]no blank", which lacks the
    // blank after the marker, and finds 4; a start at or past the count of 5 gives -1.
    EXPECT_EQ(m.FindErrorFrom(0), 2);
    EXPECT_EQ(m.FindErrorFrom(3), 4);
    EXPECT_EQ(m.FindErrorFrom(5), -1);
    EXPECT_EQ(m.FindErrorFrom(99), -1);
    // The first line has 19 characters, so 21 takes in its "\r\n" as well.
    EXPECT_EQ(m.AllText().substr(0, 21), "[Warning] /a.c:1: w\r\n");
}

TEST(MessageStylesStore, WritesAllValuesAndReadsThemBack) {
    TTempDir dir;
    const std::string key = "\\SOFTWARE\\Quarvel\\4\\Message";
    TMessageStyles styles;
    {
        // No key: nothing read, the defaults stay.
        TRegistry reg(dir / "r.reg");
        EXPECT_FALSE(styles.Read(reg, key));
        EXPECT_EQ(styles.BuildStyle(TMessageKind::Error).Fg, clWindowText);
        EXPECT_EQ(styles.Find[fsOutline].FontName, "MS Sans Serif");
    }
    // The five changes touch each kind of style field once: foreground, font style, background,
    // font name and size.
    styles.BuildStyle(TMessageKind::Error).Fg = 0x0000FF;
    styles.BuildStyle(TMessageKind::Head).FontStyle = 3;
    styles.Find[fsOutline].Bg = 0x00FFFF;
    styles.Find[fsDesc].FontName = "Mono";
    styles.Find[fsOutput].FontSize = 14;
    styles.RichText = true;
    {
        // The block ends this registry object before another opens the same file, so the later
        // checks see what was stored, not what was held in memory.
        TRegistry reg(dir / "r.reg");
        ASSERT_TRUE(styles.Write(reg, key));
    }
    TRegistry reg(dir / "r.reg");
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(key, false));
    // Seven build styles and four find styles with five values each make 55; the two rich text
    // flags bring it to 57.
    EXPECT_EQ(reg.GetValueNames().size(), 57u);
    EXPECT_EQ(reg.ReadInteger("DefaultFg"), static_cast<int32_t>(clWindowText));
    EXPECT_EQ(reg.ReadString("FIFDescFontName"), "Mono");
    // A key that lacks values leaves those settings as they are.
    ASSERT_TRUE(reg.DeleteValue("ErrorFg"));
    ASSERT_TRUE(reg.WriteInteger("HeadFg", 0x123456));
    ASSERT_TRUE(reg.CloseKey());
    TMessageStyles read;
    // Differs from both the default and the 0x0000FF written earlier, so finding it after Read
    // shows that the missing value left the field untouched.
    read.BuildStyle(TMessageKind::Error).Fg = 0x00FF00;
    ASSERT_TRUE(read.Read(reg, key));
    EXPECT_EQ(read.BuildStyle(TMessageKind::Error).Fg, 0x00FF00);
    EXPECT_EQ(read.BuildStyle(TMessageKind::Head).Fg, 0x123456);
    EXPECT_EQ(read.BuildStyle(TMessageKind::Head).FontStyle, 3);
    EXPECT_EQ(read.Find[fsOutline].Bg, 0x00FFFF);
    EXPECT_EQ(read.Find[fsOutput].FontSize, 14);
    EXPECT_TRUE(read.RichText);
    // The two flags are stored apart: setting RichText must not turn this one on.
    EXPECT_FALSE(read.FIFRichText);
}

} // namespace
