// The edit control shows a real C++ file highlighted through our C/C++ highlighter library, found as the main
// window finds it: by the file name, among the definitions of an installation's "hgl" folder.
#include "HighlighterList.h"
#include "SynEdit.h"
#include "TempDir.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Counts the pixels of a rectangle whose colour leans clearly to one primary: anti-aliased text has few
// pixels of the exact colour, but its strokes keep the hue.
enum class THue { Red, Green, Blue };
int CountHue(const QImage& image, const QRect& rect, THue hue) {
    int n = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            n += hue == THue::Red     ? r > g + 60 && r > b + 60
                 : hue == THue::Green ? g > r + 60 && g > b + 60
                                      : b > r + 60 && b > g + 60;
        }
    return n;
}

} // namespace

TEST(HighlightedView, ShowsACppFileThroughTheLibrary) {
    TTempDir dir;
    std::filesystem::create_directories(dir / "hgl");
    std::filesystem::copy_file(QV_CPPHGL_DEFINITION, dir / "hgl/cpp.hgl");
    std::filesystem::copy_file(QV_CPPHGL_LIBRARY, dir / "hgl/cpp.so");
    TSymbolLookupCell cell{nullptr};
    THighlighterList highlighters;
    highlighters.LoadHighlighters(dir.path.string(), &cell);
    const std::string file = std::string(QV_FIXTURES_DIR) + "/highlighters/shapes.cpp";
    TSynDllSyn* hl = highlighters.FindHighlighter(file);
    ASSERT_NE(hl, nullptr);
    EXPECT_TRUE(highlighters.IsCppFile(file));

    TSynEdit edit;
    edit.resize(700, 600);
    edit.SetColor(0xFFFFFF);
    edit.SetFontColor(0x000000);
    edit.SetHighlighter(hl);
    std::string error;
    ASSERT_TRUE(edit.LoadFromFile(file, &error)) << error;
    edit.show();
    QApplication::processEvents();
    const QImage image = edit.viewport()->grab().toImage();
    auto cells = [&](int col, int line, int chars) {
        return QRect(edit.RowColumnToPixels({col, line}), QSize(chars * edit.CharWidth(), edit.LineHeight()));
    };
    // The definition's colours: comments green, reserved words navy, strings red.
    EXPECT_GT(CountHue(image, cells(1, 1, 10), THue::Green), 10); // line comment
    EXPECT_GT(CountHue(image, cells(4, 6, 10), THue::Green), 10); // second line of a block comment
    EXPECT_GT(CountHue(image, cells(1, 7, 5), THue::Blue), 10);   // "class"
    EXPECT_GT(CountHue(image, cells(21, 26, 8), THue::Red), 10);  // the string
    EXPECT_EQ(CountHue(image, cells(7, 7, 5), THue::Blue), 0);    // "Shape", a plain identifier
    EXPECT_EQ(CountHue(image, cells(1, 7, 5), THue::Red), 0);
    // A change of a colour repaints at once.
    hl->GetTokenKindAttribute(4)->SetForeground(0x0000FF);
    QApplication::processEvents();
    const QImage again = edit.viewport()->grab().toImage();
    EXPECT_GT(CountHue(again, cells(1, 7, 5), THue::Red), 10);
    EXPECT_EQ(CountHue(again, cells(1, 7, 5), THue::Blue), 0);
    edit.SetHighlighter(nullptr);
}
