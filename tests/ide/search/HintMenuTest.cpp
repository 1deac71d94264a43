// The ">" hint menus beside the text fields of Find, Replace and Find in Files, offscreen: each dialog's list of
// building blocks, and captions that show their backslash escapes as written in any interface language.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>

#include "FindInFilesForm.h"
#include "HistoryField.h"
#include "Language.h"
#include "SearchTextForm.h"
#include "TempDir.h"

namespace {

// The menu's items as "name=caption", a separator as "-".
std::vector<std::string> Items(const QMenu* menu) {
    std::vector<std::string> out;
    for (const QAction* a : menu->actions())
        out.push_back(a->isSeparator() ? "-" : a->objectName().toStdString() + "=" + a->text().toStdString());
    return out;
}

const std::vector<std::string> SearchItems = {
    "menu_NewLineDos=New Line(DOS File(CR/LF)) (\\L)",
    "menu_NewLineUnix=New Line(UNIX File(LF)) (\\n)",
    "menu_TabChar=Tab Character (\\t)",
    "-",
    "menu_AnyCharacter=Any Character (.)",
    "menu_CharacterinRange=Character in Range ([])",
    "menu_CharacterNotinRange=Character Not in Range ([^])",
    "menu_BeginningofLine=Beginning of Line (^)",
    "menu_EndofLine=End of Line ($)",
    "menu_Or=Or (|)",
    "menu_N0orMoreMatches=0 or More Matches (*)",
    "menu_N1orMoreMatches=1 or More Matches (+)",
    "menu_N0or1Matches=0 or 1 Matches (?)",
    "-",
    "menu_WhitespaceP=Whitespace (\\P)",
    "menu_CCIdentifierI=C/C++ Identifier (\\I)",
    "menu_CCCharacterC=C/C++ Character (\\C)",
    "menu_CCStringS=C/C++ String (\\S)",
    "menu_Number=Number (\\N)",
    "menu_Decimalnumeral=Decimal number (\\D)",
    "menu_Hexadecimalnumber=Hexadecimal number (\\H)",
    "menu_Octalnumber=Octal number (\\O)",
    "menu_Floatnumber=Float number (\\F)",
};

std::unique_ptr<TFindInFilesForm> FindInFiles() {
    return std::make_unique<TFindInFilesForm>(nullptr, "", "*.c", 0, false, "/tmp", false, false, false, false,
                                              "/nowhere");
}

class HintMenuTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::unique_ptr<TLanguage> language;
    void TearDown() override { CurrentLanguage = nullptr; }
    // The interface language the main window loads: its file's entries over the built-in texts.
    void UseLanguage(const std::string& text) {
        language = std::make_unique<TLanguage>(dir.Write("lang.ini", text));
        ASSERT_TRUE(language->Ok());
        CurrentLanguage = language.get();
    }
};

// With a language loaded, as in the running IDE, the captions keep their "\n" and "\t"; the Find in Files menu
// has no "End of Line ($)", which the Search and Replace menus have.
TEST_F(HintMenuTest, EachDialogHasItsListWithTheCaptionsAsWritten) {
    UseLanguage("[form_search]\n45001=Search Text\n");
    TSearchTextForm search(nullptr, "/nowhere");
    EXPECT_EQ(Items(search.popmenu_SearchHint), SearchItems);
    TReplaceTextForm replace(nullptr, "/nowhere");
    EXPECT_EQ(Items(replace.popmenu_SearchHint), SearchItems);
    EXPECT_EQ(Items(replace.popmenu_ReplaceHint),
              (std::vector<std::string>{"menu_NewLine2=New Line", "menu_TabChar2=Tab Character", "-",
                                        "menu_FindWhatText=Find What Text"}));
    std::vector<std::string> findInFiles = SearchItems;
    std::erase(findInFiles, "menu_EndofLine=End of Line ($)");
    EXPECT_EQ(Items(FindInFiles()->popmenu_SearchHint), findInFiles);
}

// A translation's backslash-n is shown as written too; "End of Line ($)" keeps its caption in every language.
TEST_F(HintMenuTest, TranslatedCaptionsKeepTheirEscapes) {
    UseLanguage("[form_findinfiles]\n37013=Zeilenumbruch (\\L)\n37014=Neue Zeile\\n(LF) (\\n)\n"
                "[form_replace]\n46003=Neue Zeile (\\n)\n");
    for (bool replace : {false, true}) {
        std::unique_ptr<TSearchTextForm> dialog = replace ? std::make_unique<TReplaceTextForm>(nullptr, "/nowhere")
                                                          : std::make_unique<TSearchTextForm>(nullptr, "/nowhere");
        const std::vector<std::string> items = Items(dialog->popmenu_SearchHint);
        ASSERT_EQ(items.size(), SearchItems.size());
        EXPECT_EQ(items[0], "menu_NewLineDos=Zeilenumbruch (\\L)");
        EXPECT_EQ(items[1], "menu_NewLineUnix=Neue Zeile\\n(LF) (\\n)");
        EXPECT_EQ(items[8], "menu_EndofLine=End of Line ($)");
        if (replace) {
            EXPECT_EQ(Items(static_cast<TReplaceTextForm*>(dialog.get())->popmenu_ReplaceHint)[0],
                      "menu_NewLine2=Neue Zeile (\\n)");
        }
    }
    auto findInFiles = FindInFiles();
    EXPECT_EQ(Items(findInFiles->popmenu_SearchHint)[1], "menu_NewLineUnix=Neue Zeile\\n(LF) (\\n)");
    // The item still inserts its two characters, backslash and n, and ticks the regular-expression box.
    findInFiles->popmenu_SearchHint->actions()[1]->trigger();
    EXPECT_EQ(findInFiles->cbSearchText->Text(), "\\n");
    EXPECT_EQ(findInFiles->cbSearchText->Edit()->cursorPosition(), 2);
    EXPECT_TRUE(findInFiles->ckbox_RegExpr->isChecked());
}

} // namespace
