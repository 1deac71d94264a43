/*
 * Loads an ini fixture and passes widgets and actions, each built with a design text, to the
 * translators, then reads the text back. Lookups go by section name and number, and the expected
 * translations come from the fixture, so an entry changed there must change here too. The last
 * case needs no fixture and checks a font helper.
 */
#include "LanguageTranslators.h"

#include "HelperfunctionsGui.h"
#include "Language.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {
const std::string fixture = std::string(QV_FIXTURES_DIR) + "/lang/test.ini";
}

TEST(LanguageTranslators, ControlTextsKeepBackslashN) {
    TLanguage language(fixture);
    QLabel label("About");
    TranslateLabel(language, "form_about", 10, &label);
    EXPECT_EQ(label.text().toStdString(), "&About\\nbox"); // no line break in control texts

    QLabel untouched("Design text");
    TranslateLabel(language, "form_about", 99, &untouched);
    EXPECT_EQ(untouched.text().toStdString(), "Design text");

    QCheckBox empty("Design");
    TranslateCheckBox(language, "msg_info", 76003, &empty);
    EXPECT_EQ(empty.text().toStdString(), ""); // an empty entry gives an empty caption

    // The section is in capitals here and in small letters for the same 76004 below, so the lookup
    // has to ignore case.
    QGroupBox box("Box");
    TranslateGroupBox(language, "MSG_INFO", 76004, &box);
    EXPECT_EQ(box.title().toStdString(), "Saved %d files");
}

TEST(LanguageTranslators, ActionsTabsAndNumberedCaptions) {
    TLanguage language(fixture);
    QAction action("Toggle bookmark %d");
    TranslateActionNumbered(language, "cmd_edit", 101, &action, 3);
    EXPECT_EQ(action.text().toStdString(), "Bookmark 3");

    QAction hinted("x");
    hinted.setToolTip("Hint");
    TranslateActionHint(language, "msg_info", 76004, &hinted);
    EXPECT_EQ(hinted.toolTip().toStdString(), "Saved %d files");
    EXPECT_EQ(hinted.statusTip().toStdString(), "Saved %d files");

    QTabWidget tabs;
    auto* page = new QWidget;
    tabs.addTab(new QWidget, "First");
    tabs.addTab(page, "Second");
    // Only the page is passed: the translator has to find the tab widget holding it and the right
    // index, here 1.
    TranslateTabSheet(language, "msg_info", 76004, page);
    EXPECT_EQ(tabs.tabText(1).toStdString(), "Saved %d files");
    EXPECT_EQ(tabs.tabText(0).toStdString(), "First");

    QWidget form;
    form.setWindowTitle("Form");
    // With no title found for the form, its design title stays.
    TranslateForm(language, "language", 1, &form);
    EXPECT_EQ(form.windowTitle().toStdString(), "Form");
}

TEST(HelperfunctionsGui, DefaultFontIsTheSystemFont) {
    QFont font("Courier", 30);
    SetDefaultGuiFont(font);
    EXPECT_NE(font.pointSize(), 30);
}
