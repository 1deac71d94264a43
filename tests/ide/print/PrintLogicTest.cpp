// The print subsystem's plain logic: header and footer lines, export names, the preview's zoom, the frame
// choices of Page Setup.
#include "HeaderFooter.h"
#include "PageSetupFrames.h"
#include "PreviewZoom.h"
#include "SynExporter.h"
#include "SynExporterHTML.h"
#include "SynExporterRTF.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using A = THeaderFooterAlign;

// A header or footer part cut down to what the splitting tests compare. The font is left out, so a
// test that cares about fonts has to look at the part's own items.
struct TItem {
    std::string text;
    A alignment;
    int line;
};

std::vector<TItem> Items(const TSynHeaderFooter& part) {
    std::vector<TItem> items;
    for (const auto& item : part.Items)
        items.push_back({item.Text, item.Alignment, item.LineNumber});
    return items;
}

// GoogleTest compares the vectors element by element, so this has to be findable from TItem's own
// namespace.
bool operator==(const TItem& a, const TItem& b) {
    return a.text == b.text && a.alignment == b.alignment && a.line == b.line;
}

// GoogleTest finds this by argument-dependent lookup and uses it to show an unequal list. The
// alignment appears as its enum number.
void PrintTo(const TItem& item, std::ostream* out) {
    *out << '"' << item.text << "\" " << static_cast<int>(item.alignment) << " line " << item.line;
}

// Each line opens with a left-aligned part, and a mark ends the current part and starts the next
// with its own alignment. So "$RIGHT$Page" gives an empty left part and then "Page", and
// "$CENTER$three" as the third line gives two parts that both carry line number 3. Line numbers
// count from 1, and an empty line still gives one empty part.
TEST(PrintLogicTest, FillHeaderFooterSplitsAtTheMarks) {
    const struct {
        std::vector<std::string> lines;
        std::vector<TItem> items;
    } cases[] = {
        {{"$TITLE$ $RIGHT$Page: $PAGENUM$ of $PAGECOUNT$"},
         {{"$TITLE$ ", A::Left, 1}, {"Page: $PAGENUM$ of $PAGECOUNT$", A::Right, 1}}},
        {{"Printed by Quarvel $RIGHT$ $PAGENUM$/$PAGECOUNT$"},
         {{"Printed by Quarvel ", A::Left, 1}, {" $PAGENUM$/$PAGECOUNT$", A::Right, 1}}},
        {{"$RIGHT$Page"}, {{"", A::Left, 1}, {"Page", A::Right, 1}}},
        {{"a$CENTER$b$RIGHT$c"}, {{"a", A::Left, 1}, {"b", A::Center, 1}, {"c", A::Right, 1}}},
        {{"no marks"}, {{"no marks", A::Left, 1}}},
        // Marks are case-sensitive; two marks in a row give an empty part between them.
        {{"x$right$y$CENTER$$RIGHT$"}, {{"x$right$y", A::Left, 1}, {"", A::Center, 1}, {"", A::Right, 1}}},
        {{"one", "", "$CENTER$three"},
         {{"one", A::Left, 1}, {"", A::Left, 2}, {"", A::Left, 3}, {"three", A::Center, 3}}},
    };
    for (const auto& c : cases) {
        TRichFont font;
        font.Bold = true;
        TSynHeaderFooter part;
        // A leftover part with line number 9 is in no expected list, so the comparison also proves
        // that filling replaces the old parts instead of adding to them.
        part.Add("old", font, A::Left, 9);
        FillHeaderFooter(TRichText::FromLines(c.lines, font), part);
        EXPECT_EQ(Items(part), c.items) << c.lines[0];
        for (const auto& item : part.Items)
            EXPECT_TRUE(item.Font.Bold) << "every part has its line's font";
    }
}

// The proposed name drops the folders, with either kind of slash, and turns each dot into an
// underscore: "x.tar.gz" becomes "x_tar_gz". The final name gets an extension only if its last
// component has none, so the dot in the folder "/a.b" does not count.
TEST(PrintLogicTest, ExportNames) {
    EXPECT_EQ(ProposedExportName("/src/main.c"), "main_c");
    EXPECT_EQ(ProposedExportName("C:\\src\\main.c"), "main_c");
    EXPECT_EQ(ProposedExportName("/a.b/x.tar.gz"), "x_tar_gz");
    EXPECT_EQ(ExportFileName("/out/out", true), "/out/out.html");
    EXPECT_EQ(ExportFileName("/out/out", false), "/out/out.rtf");
    EXPECT_EQ(ExportFileName("/out/out.htm", true), "/out/out.htm");
    EXPECT_EQ(ExportFileName("/a.b/out", true), "/a.b/out.html");
}

// Export to a file streams the page in pieces as it is made: the file holds exactly what the export into memory
// gives, for a text whose page spans many of those pieces.
TEST(PrintLogicTest, ExportToFileWritesTheWholePage) {
    std::string text;
    for (int line = 0; line < 6000; ++line)
        text += "\tif (a < " + std::to_string(line) + " && b > 0) { s = \"\u00e9\\\\{}\"; }\n";
    TSynEditModel model;
    model.SetText(text);
    const TTempDir dir;
    TSynExporterHTML html;
    TSynExporterRTF rtf;
    for (TSynCustomExporter* exporter :
         {static_cast<TSynCustomExporter*>(&html), static_cast<TSynCustomExporter*>(&rtf)}) {
        exporter->Title = "page.c";
        std::ostringstream inMemory;
        exporter->ExportRange(model, 1, model.LineCount(), inMemory);
        // 4 << 16 is 262144 bytes. A shorter page might fit into too few pieces to show a fault
        // where two of them join.
        ASSERT_GT(inMemory.str().size(), size_t{4} << 16) << "the page spans several pieces";
        const std::string path = dir / "page.out";
        std::string error;
        ASSERT_TRUE(exporter->ExportToFile(model, path, &error)) << error;
        std::ifstream written(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        // Comparing inside EXPECT_TRUE keeps a failure down to two sizes, where EXPECT_EQ would
        // print both pages.
        EXPECT_TRUE(bytes == inMemory.str())
            << bytes.size() << " bytes written, " << inMemory.str().size() << " exported into memory";
    }
}

// The part runs from the opening tag through the closing one, both included. Without a block, or
// with the tags in the wrong order, the text comes back unchanged.
TEST(PrintLogicTest, CopyAsHtmlTakesThePreBlock) {
    EXPECT_EQ(HtmlClipboardPart("<html><pre><code>x</code></pre></html>"), "<pre><code>x</code></pre>");
    EXPECT_EQ(HtmlClipboardPart("<html>no block</html>"), "<html>no block</html>");
    EXPECT_EQ(HtmlClipboardPart("</pre><pre>"), "</pre><pre>");
}

TEST(PrintLogicTest, PreviewZoomByMouse) {
    using M = TPreviewScaleMode;
    // The step starts from the percentage shown, not the stored one: page width stores 100 but
    // shows 130, and a left click gives 260. Halving drops the fraction (75 gives 37) and results
    // stay within 25 to 400. A left click on a whole page shown at 37 goes to 100, not 74.
    const struct {
        TPreviewScale current;
        int shown;
        bool left;
        int percent;
    } cases[] = {
        {{M::pscWholePage, 100}, 37, true, 100},   {{M::pscUserScaled, 100}, 100, true, 200},
        {{M::pscUserScaled, 200}, 200, true, 400}, {{M::pscUserScaled, 400}, 400, true, 400},
        {{M::pscUserScaled, 25}, 25, false, 25},   {{M::pscUserScaled, 100}, 100, false, 50},
        {{M::pscPageWidth, 100}, 130, true, 260},  {{M::pscPageWidth, 100}, 300, true, 400},
        {{M::pscWholePage, 100}, 75, false, 37},   {{M::pscUserScaled, 50}, 51, false, 25},
    };
    for (const auto& c : cases) {
        const TPreviewScale next = ZoomByMouse(c.current, c.shown, c.left);
        EXPECT_EQ(next.Mode, M::pscUserScaled);
        EXPECT_EQ(next.Percent, c.percent) << c.shown << (c.left ? " left" : " right");
    }
    // Negative tags select the fitting modes, while a positive tag is itself the percentage.
    EXPECT_EQ(ZoomByTag(-1).Mode, M::pscWholePage);
    EXPECT_EQ(ZoomByTag(-2).Mode, M::pscPageWidth);
    EXPECT_EQ(ZoomByTag(200), (TPreviewScale{M::pscUserScaled, 200}));
}

TEST(PrintLogicTest, PageSetupFrameBoxesActOnTheFocusedSide) {
    TPageSetupFrames frames;
    frames.Load(ftBox, ftLine);
    EXPECT_TRUE(frames.HeaderCurrent());
    EXPECT_TRUE(frames.Box());
    frames.Focus(false);
    EXPECT_TRUE(frames.Line());
    EXPECT_FALSE(frames.Box());
    // The footer has the focus here, so these two calls turn its line into a shadow. The header
    // must still be a plain box once the focus returns to it.
    frames.SetLine(false);
    frames.SetShadow(true);
    frames.Focus(true);
    EXPECT_TRUE(frames.Box());
    EXPECT_FALSE(frames.Shadow());
    EXPECT_EQ(frames.HeaderFrames(), ftBox);
    EXPECT_EQ(frames.FooterFrames(), ftShaded);
}

} // namespace
