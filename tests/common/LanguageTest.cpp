#include "Language.h"

#include "PromptService.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

const std::string fixture = std::string(QV_FIXTURES_DIR) + "/lang/test.ini";

std::string Read(const TLanguage& language, const std::string& section, int id, const std::string& deflt) {
    std::string out;
    language.ReadText(section, id, deflt, out);
    return out;
}

} // namespace

TEST(Language, LookupRules) {
    TLanguage language(fixture);
    ASSERT_TRUE(language.Ok());
    EXPECT_EQ(Read(language, "msg_info", 76002, "x"), "Cannot open %s.\\nPlease check it."); // first key wins
    EXPECT_EQ(Read(language, "Msg_Info", 76003, "default"), "");              // an empty entry is not the default
    EXPECT_EQ(Read(language, "msg_info", 76004, ""), "Saved %d files");       // blanks around key and value dropped
    EXPECT_EQ(Read(language, "msg_info", 76007, ""), "\"quoted\"");           // quotes are part of the text
    EXPECT_EQ(Read(language, "msg_info", 76009, "only first"), "only first"); // the second section is not read
    EXPECT_EQ(Read(language, "msg_info", 99999, "English"), "English");
    EXPECT_EQ(Read(language, "nosuch", 1, "English"), "English");
    EXPECT_EQ(Read(language, "language", 0, "-"), "-");
    std::string name;
    EXPECT_EQ(Read(language, "cmd_edit", 101, ""), "Bookmark %d");
}

TEST(Language, MissingAndUnreadableFilesGiveDefaults) {
    TTempDir dir;
    TLanguage missing(dir / "none.ini");
    EXPECT_TRUE(missing.Ok());
    EXPECT_EQ(Read(missing, "msg_info", 76002, "English"), "English");

    TLanguage folder(dir.path.string()); // exists but cannot be read as a file
    EXPECT_FALSE(folder.Ok());
    EXPECT_EQ(Read(folder, "msg_info", 76002, "English"), "English");

    TLanguage closed(fixture);
    closed.Close();
    EXPECT_EQ(Read(closed, "msg_info", 76004, "English"), "English");
}

TEST(Language, LineBreaksAndFormatting) {
    TLanguage language(fixture);
    std::string text = "default";
    language.GetString("msg_info", 76002, text);
    EXPECT_EQ(text, "Cannot open %s.\nPlease check it.");

    text = "Cannot open %s.";
    language.FormatString("msg_info", 76002, text, "C:\\new\\name.c");
    EXPECT_EQ(text, "Cannot open C:\\new\\name.c.\nPlease check it."); // the argument's backslash-n stays

    text = "Saved %d files";
    language.FormatNumber("msg_info", 76004, text, 12);
    EXPECT_EQ(text, "Saved 12 files");

    text = "Width %-6s|";
    language.FormatString("msg_info", 76008, text, "ab");
    EXPECT_EQ(text, "Width ab    |");
}

TEST(Language, EntryWithOtherConversionsFallsBackToTheDefault) {
    TLanguage language(fixture);
    std::string text = "Bad %s file";
    language.FormatString("msg_info", 76005, text, "x"); // the entry has %d where the default has %s
    EXPECT_EQ(text, "Bad x file");
    text = "One %s";
    language.FormatString("msg_info", 76006, text, "x"); // the entry has two conversions
    EXPECT_EQ(text, "One x");
    text = "Saved %s";
    language.FormatNumber("msg_info", 76004, text, 3); // a default that does not take a number: nothing fed
    EXPECT_EQ(text, "Saved %s");
}

TEST(Language, SafeFormatter) {
    struct TCase {
        const char* format;
        const char* result;
    } strings[] = {
        {"%s", "arg"},
        {"100%% %s", "100% arg"},
        {"%s %s", "arg %s"},
        {"%d %s", "%d arg"},
        {"%*s", "%*s"},
        {"%.2s", "ar"},
        {"%5s|", "  arg|"},
        {"trailing %", "trailing %"},
        {"%99999999s", "%99999999s"},
        {"%ls", "arg"},
        {"%n%s", "%narg"},
    };
    for (const TCase& c : strings)
        EXPECT_EQ(FormatWithString(c.format, "arg"), c.result) << c.format;
    EXPECT_EQ(FormatWithNumber("%d of %s", 7), "7 of %s");
    EXPECT_EQ(FormatWithNumber("%04x", 255), "00ff");
    EXPECT_EQ(FormatWithNumber("%ld", -5), "-5");
    EXPECT_TRUE(SameConversions("a %s b", "%-4s only"));
    EXPECT_FALSE(SameConversions("%s", "%d"));
    EXPECT_FALSE(SameConversions("%s", "%s %s"));
    EXPECT_TRUE(SameConversions("100%%", "none"));
}

TEST(Language, LanguageTextOfTheCurrentLanguage) {
    ASSERT_EQ(CurrentLanguage, nullptr);
    // No language loaded: the English text as it is, backslash-n included.
    EXPECT_EQ(LanguageText("msg_info", 76002, "Can't find \"%s\".\\n"), "Can't find \"%s\".\\n");

    TLanguage language(fixture);
    CurrentLanguage = &language;
    EXPECT_EQ(LanguageText("MSG_INFO", 76002, "English"), "Cannot open %s.\nPlease check it.");
    EXPECT_EQ(LanguageText("msg_info", 76003, "English"), "");   // an empty entry is a translation too
    EXPECT_EQ(LanguageText("msg_info", 99999, "a\\nb"), "a\nb"); // the fallback is line-broken as well
    EXPECT_EQ(LanguageText("form_about", 10, "About"), "&About\nbox");
    // A control's text keeps its backslash-n, looked up or not.
    EXPECT_EQ(LanguageControlText("MSG_INFO", 76002, "English"), "Cannot open %s.\\nPlease check it.");
    EXPECT_EQ(LanguageControlText("msg_info", 99999, "a (\\n)"), "a (\\n)");
    CurrentLanguage = nullptr;
    EXPECT_EQ(LanguageControlText("msg_info", 76002, "a (\\n)"), "a (\\n)");
}

TEST(Language, ReplacePlaceholderTable) {
    struct TCase {
        const char* text;
        const char* result;
    } cases[] = {
        {"Save %s as", "Save v as"},
        {"Untitled%d.", "Untitledv."}, // a number's place takes the text too
        {"%d then %s", "%d then v"},   // "%s" is looked for first
        {"%s and %s", "v and %s"},     // only the first
        {"100%% %s", "100%% v"},       // "%%" is not read
        {"%5s|%-2d", "%5s|%-2d"},      // nor widths
        {"no place", "no place"},
        {"%", "%"},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ReplacePlaceholder(c.text, "v"), c.result) << c.text;
    EXPECT_EQ(ReplacePlaceholder("[%s]", "%d"), "[%d]"); // the value is never read as a format
}

TEST(Language, TranslateItem) {
    TLanguage language(fixture);
    struct TCase {
        const char* text;
        const char* out;
    } cases[] = {
        {"Keyword#12345", "Keyword"}, // entry exists (same text)
        {"Other#54321", "Other"},     // no entry: the name
        {"Name#5", "Name#5"},         // a single digit is no id
        {"Name#", "Name#"},
        {"Name#123a4", "Name#123a4"},
        {"Plain", "Plain"},
        {"Big#99999999999", "Big#99999999999"}, // too large for an id: the text as it stands
    };
    for (const TCase& c : cases) {
        std::string out;
        language.GetHighlighterItem(c.text, out);
        EXPECT_EQ(out, c.out) << c.text;
    }
    std::string out;
    language.TranslateItem("form_about", "Caption#10", out);
    EXPECT_EQ(out, "&About\nbox"); // item texts become line-broken like other looked-up texts
}

TEST(Language, MessageBoxes) {
    TScriptedPromptService prompts;
    TPromptServiceScope scope(prompts);
    TLanguage language(fixture);
    prompts.Answer(IDOK).Answer(IDYES).Answer(IDOK);
    EXPECT_EQ(language.ShowMessage("English", 76002, MB_OK), IDOK);
    EXPECT_EQ(language.ShowMessageFmt("Cannot open %s.", 76002, MB_YESNO, "a\\nb"), IDYES);
    EXPECT_EQ(language.ShowMessageFmtInt("Saved %d files", 76004, MB_OK, 2), IDOK);
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].text, "Cannot open %s.\nPlease check it.");
    EXPECT_EQ(prompts.shown[1].text, "Cannot open a\\nb.\nPlease check it.");
    EXPECT_EQ(prompts.shown[1].flags, MB_YESNO);
    EXPECT_EQ(prompts.shown[2].text, "Saved 2 files");
}

TEST(Language, DamagedFilesNeverBreakLookups) {
    TTempDir dir;
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    std::string latin1 = "[msg_info]\n76002=Fehler beim \xD6"
                         "ffnen %s\n76003=%s %s %n\n";
    for (const std::string& content : {binary, latin1, std::string("[msg_info\n76002")}) {
        TLanguage language(dir.Write("damaged.ini", content));
        std::string text = "Cannot open %s.";
        language.FormatString("msg_info", 76002, text, "x.c");
        EXPECT_FALSE(text.empty());
        text = "Saved %d files";
        language.FormatNumber("msg_info", 76003, text, 1); // the entry's conversions differ: the default
        EXPECT_EQ(text, "Saved 1 files");
    }
}
