// The console window's history, its settings file and its rich text.
#include "ConsoleModel.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

TEST(ConsoleHistory, UpAndDownStayWithinTheList) {
    TConsoleHistory history;
    std::string line;
    EXPECT_FALSE(history.Up(line));
    EXPECT_FALSE(history.Down(line));
    history.Add("");
    EXPECT_TRUE(history.Lines().empty()); // an empty line is sent but not kept
    for (const char* sent : {"one", "two", "three"})
        history.Add(sent);
    EXPECT_TRUE(history.Up(line));
    EXPECT_EQ(line, "three");
    EXPECT_TRUE(history.Up(line));
    EXPECT_TRUE(history.Up(line));
    EXPECT_EQ(line, "one");
    EXPECT_TRUE(history.Up(line)); // the first entry stays the first
    EXPECT_EQ(line, "one");
    EXPECT_TRUE(history.Down(line));
    EXPECT_EQ(line, "two");
    EXPECT_TRUE(history.Down(line));
    EXPECT_TRUE(history.Down(line)); // the last entry stays the last
    EXPECT_EQ(line, "three");
    // A line sent after moving up (to "two") goes in before that entry.
    history.Up(line);
    history.Add("new");
    EXPECT_EQ(history.Lines(), (std::vector<std::string>{"one", "new", "two", "three"}));
}

TEST(ConsoleSettings, DefaultsRoundTripAndDamage) {
    TTempDir dir;
    const std::string file = dir / "Consoler.ini";
    TConsoleSettings settings;
    EXPECT_TRUE(settings.Read(file)); // missing: the defaults
    EXPECT_FALSE(settings.PlaceStored);
    EXPECT_EQ(settings.ConsoleFont.Name, "Terminal");
    EXPECT_EQ(settings.TextColor, 32768);
    EXPECT_EQ(settings.BackColor, clNone);
    EXPECT_EQ(settings.Width, 450);

    settings.ConsoleFont = {"Mono", 11, 3};
    settings.WordWrap = false;
    settings.InputTextColor = 255;
    settings.Left = 10;
    ASSERT_TRUE(settings.Write(file));
    TConsoleSettings back;
    ASSERT_TRUE(back.Read(file));
    EXPECT_EQ(back.ConsoleFont.Name, "Mono");
    EXPECT_EQ(back.ConsoleFont.Style, 3);
    EXPECT_FALSE(back.WordWrap);
    EXPECT_EQ(back.InputTextColor, 255);
    EXPECT_EQ(back.Left, 10);
    EXPECT_TRUE(back.PlaceStored);

    // Maximised: the place of the normal window stays in the file.
    back.State = 2;
    back.Left = 999;
    ASSERT_TRUE(back.Write(file));
    TConsoleSettings again;
    again.Read(file);
    EXPECT_EQ(again.State, 2);
    EXPECT_EQ(again.Left, 10);

    // Values that are no numbers keep their defaults.
    {
        std::ofstream out(file);
        out << "[Console]\nFontSize=big\nTextColor=\n[Window]\nState=7\n";
    }
    TConsoleSettings damaged;
    damaged.Read(file);
    EXPECT_EQ(damaged.ConsoleFont.Size, 9);
    EXPECT_EQ(damaged.TextColor, 32768);
    EXPECT_EQ(damaged.State, 0);
    EXPECT_FALSE(damaged.PlaceStored);

    // A font name the file could not hold again (a lone CR) keeps its default, so that the settings are still saved.
    {
        std::ofstream out(file, std::ios::binary);
        out << "[Console]\r\nFontName=\"Count\r2 New\"\r\n";
    }
    TConsoleSettings lone;
    lone.Read(file);
    EXPECT_EQ(lone.ConsoleFont.Name, "Terminal");
    lone.Width = 640;
    ASSERT_TRUE(lone.Write(file));
    TConsoleSettings saved;
    saved.Read(file);
    EXPECT_EQ(saved.ConsoleFont.Name, "Terminal");
    EXPECT_EQ(saved.Width, 640);

    // A file that cannot be read gives the defaults and is never written over.
    const std::string unreadable = dir / "folder.ini";
    std::filesystem::create_directory(unreadable);
    TConsoleSettings none;
    EXPECT_FALSE(none.Read(unreadable));
    EXPECT_FALSE(none.Write(unreadable));
}

TEST(ConsoleRtf, CommandsAndOutputInTheirColoursReadBack) {
    const std::string rtf = ConsoleRichText(">p x\n$1 = {a}\\\n\n>next", 0x008000, 0xFFFFFF).Write();
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    TRichText back;
    ASSERT_TRUE(back.Read(rtf));
    ASSERT_EQ(back.Lines.size(), 4u);
    const std::vector<std::pair<std::string, TColor>> expected{
        {">p x", 0xFFFFFF}, {"$1 = {a}\\", 0x008000}, {"", 0x008000}, {">next", 0xFFFFFF}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(back.Lines[i].Text(), expected[i].first) << i;
        EXPECT_EQ(back.Lines[i].Font.Color, expected[i].second) << i;
        EXPECT_EQ(back.Lines[i].Font.Name, "Courier New") << i;
    }
}

} // namespace
