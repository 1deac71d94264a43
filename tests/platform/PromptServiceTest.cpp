/*
 * Checks how message box flags turn into a button list and a default button, and how a scripted
 * prompt service takes the place of the current one while a scope object lives.
 */
#include "PromptService.h"

#include <gtest/gtest.h>

TEST(PromptService, ButtonsAndDefaults) {
    EXPECT_EQ(MessageBoxButtons(MB_YESNOCANCEL), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(MessageBoxDefaultButton(MB_YESNOCANCEL | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageBoxDefaultButton(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(MessageBoxDefaultButton(MB_OK | MB_DEFBUTTON3), IDOK); // no third button: the first
    EXPECT_EQ(MessageBoxDefaultButton(MB_ABORTRETRYIGNORE | MB_DEFBUTTON2), IDRETRY);
}

TEST(PromptService, ScriptedAnswersAndScope) {
    TScriptedPromptService scripted;
    {
        TPromptServiceScope scope(scripted);
        scripted.Answer(IDNO);
        EXPECT_EQ(PromptService().MessageBox("t", "c", MB_YESNO), IDNO);
        // The one scripted answer is used up, so this call falls back to the default button, IDNO
        // through MB_DEFBUTTON2, and counts as unexpected.
        EXPECT_EQ(PromptService().MessageBox("unscripted", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
        EXPECT_EQ(scripted.unexpected, 1);
        ASSERT_EQ(scripted.shown.size(), 2u);
        EXPECT_EQ(scripted.shown[1].text, "unscripted");
    }
    EXPECT_NE(&PromptService(), &scripted);
    EXPECT_FALSE(PromptService().BrowseForFolder("/").has_value()); // headless: cancelled
}
