/*
 * Checks that the rich-text reader and writer agree with each other and with fixed examples. The
 * first tests feed small RTF strings to Read and look at the lines, runs and fonts that come out,
 * then at input that must be refused. The later ones go in a circle: lines are built or read,
 * written with Write, read into a second object and written again, and the second document must
 * equal the first. The helpers Texts and Said cut a document down to what a test means to compare.
 * The last test does the same through files and looks at the error texts.
 */
#include "RichText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Drops runs and fonts, so that tests about line structure can compare plain string lists.
std::vector<std::string> Texts(const TRichText& rich) {
    std::vector<std::string> texts;
    for (const TRichLine& line : rich.Lines)
        texts.push_back(line.Text());
    return texts;
}

// One document and the line texts it must give; an empty string in lines stands for a paragraph
// without text, which still counts as a line.
struct TReadCase {
    const char* name;
    const char* rtf;
    std::vector<std::string> lines;
};

TEST(RichTextTest, ReadsTheLinesOfTheSubset) {
    const TReadCase cases[] = {
        {"paragraphs", R"({\rtf1\ansi a\par b\par})", {"a", "b"}},
        {"text after the last paragraph mark", R"({\rtf1 a\par b})", {"a", "b"}},
        {"line breaks are lines too", R"({\rtf1 a\line b\par})", {"a", "b"}},
        {"empty paragraphs stay", R"({\rtf1 \par\par x\par})", {"", "", "x"}},
        {"escaped braces and backslash", R"({\rtf1 \{x\}\\y\par})", {"{x}\\y"}},
        {"hex bytes in the ANSI code page", R"({\rtf1 caf\'e9 \'80\par})", {"caf\xC3\xA9 \xE2\x82\xAC"}},
        {"unicode with its stand-in skipped", R"({\rtf1 \u8364?x\uc2\u-4?? y\par})", {"\xE2\x82\xACx\xEF\xBF\xBC y"}},
        {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?\par})", {"\xF0\x9F\x98\x80"}},
        {"unknown destinations skipped",
         R"({\rtf1{\*\generator Riched20;}{\info{\title T}}{\stylesheet{\s0 Normal;}}a{\*\unknown {deep} text}b\par})",
         {"ab"}},
        {"tables are not text", R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}x\par})", {"x"}},
        {"tab", R"({\rtf1 a\tab b\par})", {"a\tb"}},
        {"source line ends are not text", "{\\rtf1 a\r\nb\\par\r\n}", {"ab"}},
        {"macros and marks pass unchanged",
         R"({\rtf1 $TITLE$ $RIGHT$Page: $PAGENUM$\par})",
         {"$TITLE$ $RIGHT$Page: $PAGENUM$"}},
    };
    for (const TReadCase& c : cases) {
        TRichText rich;
        std::string error;
        // EXPECT rather than ASSERT, so that one failing case does not hide the results of those
        // after it.
        EXPECT_TRUE(rich.Read(c.rtf, &error)) << c.name << ": " << error;
        EXPECT_EQ(Texts(rich), c.lines) << c.name;
    }
}

TEST(RichTextTest, ReadsFontsAndColoursPerRun) {
    TRichText rich;
    ASSERT_TRUE(rich.Read(R"({\rtf1\ansi\deff1{\fonttbl{\f0\fswiss Arial;}{\f1\fmodern Courier New;}})"
                          R"({\colortbl ;\red255\green0\blue0;\red0\green0\blue255;})"
                          R"(plain {\f0\fs26\b bold \i0\ul u\ulnone }\cf2 blue\par)"
                          R"(\f0\fs16\i\cf1\par})"));
    // The checks below index into Lines and Runs, so the counts must stop the test when they are
    // wrong.
    ASSERT_EQ(rich.Lines.size(), 2u);
    const auto& runs = rich.Lines[0].Runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].Text, "plain ");
    EXPECT_EQ(runs[0].Font.Name, "Courier New"); // \deff1
    EXPECT_EQ(runs[0].Font.HalfPoints, 24);      // RTF's default size
    EXPECT_EQ(runs[1].Text, "bold ");
    EXPECT_EQ(runs[1].Font.Name, "Arial");
    EXPECT_EQ(runs[1].Font.HalfPoints, 26);
    EXPECT_TRUE(runs[1].Font.Bold);
    EXPECT_EQ(runs[2].Text, "u");
    EXPECT_TRUE(runs[2].Font.Underline);
    // The group's end restores what held before it.
    EXPECT_EQ(runs[3].Text, "blue");
    EXPECT_FALSE(runs[3].Font.Bold);
    // The colour table opens with an empty entry, which takes index 0. So \cf2 is the entry with
    // blue 255, and blue sits in the high byte: 0xFF0000.
    EXPECT_EQ(runs[3].Font.Color, 0xFF0000); // 0x00BBGGRR
    // An empty line keeps the font set on it.
    EXPECT_TRUE(rich.Lines[1].Runs.empty());
    EXPECT_EQ(rich.Lines[1].Font.HalfPoints, 16);
    EXPECT_TRUE(rich.Lines[1].Font.Italic);
    EXPECT_EQ(rich.Lines[1].Font.Color, 0x0000FF);
}

TEST(RichTextTest, FontNamesDecodeTheirEscapes) {
    const struct {
        const char* table;
        const char* name;
    } cases[] = {
        {R"({\f0 Gr\u246?\u223?e Sans;})", "Gr\xC3\xB6\xC3\x9F"
                                           "e Sans"},
        {R"({\f0 Gr\u246\'f6\'dfe Sans;})", "Gr\xC3\xB6\xC3\x9F"
                                            "e Sans"}, // a stand-in in hex, then a letter
        {R"({\f0\uc2 \u24494??x;})", "\xE5\xBE\xAE"
                                     "x"},
        {R"({\f0 \u-10179?\u-8704? Emoji;})", "\xF0\x9F\x98\x80 Emoji"},
    };
    for (const auto& c : cases) {
        TRichText rich;
        // The case supplies only the inside of the font table; the text around it closes the table
        // and puts one "x" in font 0, whose run then carries the decoded name.
        ASSERT_TRUE(rich.Read(std::string(R"({\rtf1{\fonttbl)") + c.table + R"(}\f0 x\par})")) << c.table;
        ASSERT_EQ(rich.Lines.size(), 1u);
        ASSERT_EQ(rich.Lines[0].Runs.size(), 1u);
        EXPECT_EQ(rich.Lines[0].Runs[0].Font.Name, c.name) << c.table;
    }
}

TEST(RichTextTest, RefusesWhatIsNoDocument) {
    // The braces balance: one from the header and 5000 more are closed by 5001. What is left to
    // refuse is the depth of nesting.
    const std::string deep = "{\\rtf1 " + std::string(5000, '{') + std::string(5001, '}');
    const std::string bad[] = {"", "plain text", "{\\rtf1 a\\par", "{\\rtf1 {a\\par}", deep};
    for (const std::string& text : bad) {
        TRichText rich;
        std::string error;
        EXPECT_FALSE(rich.Read(text, &error)) << text;
        EXPECT_FALSE(error.empty());
        // Two of the inputs hold a finished paragraph before the text breaks off. A failed read
        // must not leave such lines behind.
        EXPECT_TRUE(rich.Lines.empty());
    }
}

// The text covers what the writer has to escape: braces, a backslash, a tab, and characters of
// two, three and four UTF-8 bytes.
TEST(RichTextTest, WritesWhatItReadsBack) {
    TRichFont arial;
    arial.HalfPoints = 20;
    TRichFont mono;
    mono.Name = "Courier New";
    mono.HalfPoints = 26;
    mono.Bold = true;
    mono.Italic = true;
    mono.Underline = true;
    mono.Color = 0x336699;
    TRichText rich;
    rich.Append("$TITLE$ $RIGHT$Page: $PAGENUM$ of $PAGECOUNT$\n", arial);
    rich.Append("a{b}\\c\tcaf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", mono);
    rich.Append(" tail\n\n", arial);
    // With no run to carry it, the font of an empty line lives in the line itself, and the writer
    // has to store it from there.
    rich.Lines.back().Font = mono; // an empty last line with a font of its own
    const std::string written = rich.Write();
    EXPECT_EQ(written.find_first_of("\x80\xFF"), std::string::npos) << "the document is plain ASCII";
    TRichText back;
    std::string error;
    ASSERT_TRUE(back.Read(written, &error)) << error;
    // Compares run by run, which is stricter than Said: text, fonts and the places where runs
    // split must all match.
    EXPECT_EQ(back.Lines, rich.Lines);
    EXPECT_EQ(back.Write(), written);
}

// What a document says, whatever runs carry it: per line, the text in each font (empty runs dropped, neighbours
// of one font joined), and the font of a line without text.
std::vector<std::vector<std::pair<std::string, TRichFont>>> Said(const TRichText& rich) {
    std::vector<std::vector<std::pair<std::string, TRichFont>>> lines;
    for (const TRichLine& line : rich.Lines) {
        // The reference stays valid through the inner loop because lines grows only once per outer
        // round.
        auto& said = lines.emplace_back();
        for (const TRichRun& run : line.Runs) {
            // Skipped before fonts are compared, so an empty run does not part its neighbours: "a"
            // plain, "" wide, "b" plain becomes one "ab" plain.
            if (run.Text.empty())
                continue;
            if (!said.empty() && said.back().second == run.Font)
                said.back().first += run.Text;
            else
                said.emplace_back(run.Text, run.Font);
        }
        // A line's own font is reported only here. Where there is text, a difference in the line
        // font does not count.
        if (said.empty())
            said.emplace_back("", line.Font);
    }
    return lines;
}

// Reading what we wrote gives the same text, fonts and styles, and writing that again gives the same document.
TEST(RichTextTest, RoundTripsKeepTextFontsAndStyles) {
    TRichFont plain;
    TRichFont accented;
    accented.Name = "Gr\xC3\xB6\xC3\x9F"
                    "e Sans";
    // An odd number of half-points, 8.5 points, which is lost if a size is ever rounded to whole
    // points.
    accented.HalfPoints = 17;
    accented.Bold = true;
    accented.Color = 0x0000FF;
    // Starts as a copy, so it keeps bold and the size of 17 while name, colour and the other
    // styles are replaced below.
    TRichFont wide = accented;
    wide.Name = "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91 \xF0\x9F\x98\x80"; // CJK and a pair beyond the BMP
    wide.Italic = true;
    wide.Underline = true;
    wide.Color = clNone;
    TRichFont latin1 = plain;
    latin1.Name = "Caf\xE9"; // a byte that is no UTF-8
    // The C1 row holds valid characters from U+0080 to U+009F. They can't go out as plain hex
    // bytes, since \'80 reads as the euro sign. The 8-bit row holds sequences that are not valid
    // UTF-8: lone and cut-off bytes, an encoded surrogate, a value above U+10FFFF and an overlong
    // slash. They must come back byte for byte.
    const struct {
        const char* what;
        std::vector<TRichLine> lines;
    } corpus[] = {
        {"a font name with non-ASCII letters", {{{{"x", accented}}, accented}}},
        {"letters beyond Latin-1 in name and text", {{{{"\xE6\x96\x87 \xF0\x9F\x98\x80", wide}}, wide}}},
        {"a font name that is no UTF-8", {{{{"y", latin1}}, latin1}}},
        {"empty runs", {{{{"", accented}, {"a", plain}, {"", wide}, {"b", plain}}, accented}, {{{"", wide}}, wide}}},
        {"C1 control characters",
         {{{{"a\xC2\x80"
             "b\xC2\x9F"
             "c\xC2\x85",
             plain}},
           plain}}},
        {"raw 8-bit bytes",
         {{{{"\x80\xFF caf\xE9 \xC3 \xE2\x82 \xED\xA0\x80 \xF4\x90\x80\x80 \xC0\xAF", plain}}, plain}}},
        {"a stand-in that is text", {{{{"?\\u65?{}", plain}, {"?", accented}}, plain}}},
        {"empty lines in their fonts", {{{}, accented}, {{{"t", plain}}, plain}, {{}, wide}}},
    };
    for (const auto& c : corpus) {
        SCOPED_TRACE(c.what);
        TRichText rich;
        // Set directly instead of through Append, so that empty runs reach the writer exactly as
        // listed.
        rich.Lines = c.lines;
        const std::string written = rich.Write();
        TRichText back;
        std::string error;
        ASSERT_TRUE(back.Read(written, &error)) << error;
        // Compared through Said because the corpus contains empty runs, which carry no text that a
        // document could show.
        EXPECT_EQ(Said(back), Said(rich)) << written;
        EXPECT_EQ(back.Write(), written);
    }
}

// The documents of tests/fixtures/richtext/corpus (the fuzz target's seeds, its findings among them) read back as
// they were read, and write the same document again.
TEST(RichTextTest, CorpusDocumentsReadBackAsRead) {
    // The directory is listed when the test runs, so a new file there is tested without a change
    // here. Each one must load without an error.
    for (const auto& entry : std::filesystem::directory_iterator(QV_FIXTURES_DIR "/richtext/corpus")) {
        SCOPED_TRACE(entry.path().filename().string());
        TRichText rich;
        std::string error;
        ASSERT_TRUE(rich.LoadFromFile(entry.path().string(), &error)) << error;
        const std::string written = rich.Write();
        TRichText back;
        ASSERT_TRUE(back.Read(written, &error)) << error;
        // These lines came from the reader, so the exact comparison is used here instead of Said.
        EXPECT_EQ(back.Lines, rich.Lines) << written;
        EXPECT_EQ(back.Write(), written);
    }
}

TEST(RichTextTest, FilesNameThemselvesInErrors) {
    const auto dir = std::filesystem::path(testing::TempDir()) / "richtext";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "printheader.rtf").string();
    // A file left by an earlier run would spoil the first check, which needs the path to be
    // missing.
    std::filesystem::remove(path);
    TRichText rich;
    std::string error;
    EXPECT_FALSE(rich.LoadFromFile(path, &error));
    EXPECT_NE(error.find(path), std::string::npos);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded. The text lacks its closing brace.
    std::ofstream(path) << "{\\rtf1 broken";
    EXPECT_FALSE(rich.LoadFromFile(path, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos);

    rich = TRichText::FromLines({"one", "", "two"}, TRichFont{});
    ASSERT_TRUE(rich.SaveToFile(path, &error)) << error;
    TRichText back;
    ASSERT_TRUE(back.LoadFromFile(path, &error)) << error;
    EXPECT_EQ(Texts(back), (std::vector<std::string>{"one", "", "two"}));
    // Saving must fail when the parent directory is missing, and the message must contain the
    // path.
    EXPECT_FALSE(rich.SaveToFile((dir / "no-such-dir" / "x.rtf").string(), &error));
    EXPECT_NE(error.find("no-such-dir"), std::string::npos);
}

} // namespace
