// The ASCII chart: the data file's lines, the button texts and what they insert, offscreen.
#include <filesystem>
#include <fstream>

#include <QPushButton>
#include <QTreeWidget>

#include "AscChart.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// Each row checks one rule of the line format. Runs of spaces separate the words, the first three
// words are the codes, and the description is the last word of the line, not the fourth: "9 11 9
// HT extra last" gives "last". A line with codes only leaves the description empty, and an empty
// line leaves all four fields empty.
TEST(AscChartTest, LinesAndButtonTexts) {
    struct TCase {
        const char* line;
        const char* dec;
        const char* oct;
        const char* hex;
        const char* desc;
    };
    const TCase cases[] = {
        {"65    101   41   CapitalA", "65", "101", "41", "CapitalA"},
        {"9 11 9 HT extra last", "9", "11", "9", "last"},
        {"32 40 20   ", "32", "40", "20", ""},
        {"", "", "", "", ""},
    };
    for (const TCase& c : cases) {
        const TAsciiRow r = ParseAsciiLine(c.line);
        EXPECT_EQ(r.Decimal, c.dec) << c.line;
        EXPECT_EQ(r.Octal, c.oct) << c.line;
        EXPECT_EQ(r.Hex, c.hex) << c.line;
        EXPECT_EQ(r.Description, c.desc) << c.line;
    }
    // The texts come in the order of the buttons: character, decimal, octal, hex. The numbers are
    // not padded, hex digits are upper case (127 gives "7F"), and code 0 has no character to show.
    EXPECT_EQ(AsciiButtonTexts(65), (std::vector<std::string>{"A", "65", "101", "41"}));
    EXPECT_EQ(AsciiButtonTexts(0), (std::vector<std::string>{"", "0", "0", "0"}));
    EXPECT_EQ(AsciiButtonTexts(127)[3], "7F");
}

TEST(AscChartTest, TheDialogInsertsTheSelectedCode) {
    TTempDir dir;
    std::filesystem::copy_file(std::string(QV_DATA_DIR) + "/ascii.dat", dir / "ascii.dat");
    std::vector<std::string> inserted;
    TASCForm chart(nullptr, dir.path.string(), [&](const std::string& t) { inserted.push_back(t); });
    ASSERT_EQ(chart.ListView->topLevelItemCount(), 128);
    // Rows stand in code order from 0, so row 65 is code 65; column 4 holds the description.
    EXPECT_EQ(chart.ListView->topLevelItem(65)->text(4).toStdString(), "CapitalA");
    chart.show();
    // The first row is chosen when it shows.
    EXPECT_EQ(chart.Buttons[1]->text().toStdString(), "0");
    chart.ListView->setCurrentItem(chart.ListView->topLevelItem(65));
    EXPECT_EQ(chart.Buttons[0]->text().toStdString(), "A");
    EXPECT_EQ(chart.Buttons[3]->text().toStdString(), "41");
    // Button 2 inserts the octal text of the selected row, so "101" is expected and not the
    // character "A".
    chart.Buttons[2]->click();
    // A line feed goes in as a line break.
    chart.ListView->setCurrentItem(chart.ListView->topLevelItem(10));
    chart.Buttons[0]->click();
    EXPECT_EQ(inserted, (std::vector<std::string>{"101", "\r\n"}));
    // No row selected: nothing to press.
    chart.ListView->clearSelection();
    EXPECT_FALSE(chart.Buttons[0]->isEnabled());
}

TEST(AscChartTest, AMissingFileGivesAnEmptyListAndDisabledButtons) {
    TTempDir dir;
    TASCForm chart(nullptr, dir.path.string(), {});
    chart.show();
    EXPECT_EQ(chart.ListView->topLevelItemCount(), 0);
    for (QPushButton* b : chart.Buttons)
        EXPECT_FALSE(b->isEnabled());
}

} // namespace
