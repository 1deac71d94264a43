// The Editor Properties dialog: its plain logic, and the dialog offscreen over a main window's editors with a
// scratch installation (two highlighter definitions, one library that cannot load).
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "ColorBox.h"
#include "DebugSupportPlugin.h"
#include "EditorForm.h"
#include "EditorPropertiesForm.h"
#include "FileCommands.h"
#include "IdeTestSupport.h"
#include "IniFile.h"
#include "MainForm.h"
#include "PromptService.h"
#include "SynDllSyn.h"
#include "TextFile.h"
#include "WiredMainForm.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

// Numbers from 0 to 10 pass, with spaces around them or a leading zero allowed. Spaces alone count
// as empty and fail.
TEST(EditorPropertiesLogicTest, SmartInputNumbers) {
    for (const char* good : {"0", "7", "10", " 3 ", "09"})
        EXPECT_TRUE(IsSmartInputNumber(good)) << good;
    for (const char* bad : {"", "11", "-1", "3a", "1.5", "100", " "})
        EXPECT_FALSE(IsSmartInputNumber(bad)) << bad;
}

TEST(EditorPropertiesLogicTest, MemberBitsAndStyles) {
    EXPECT_EQ(MemberListContentOf({true, true, true, true, true, true, true, true}), 255);
    // The bits do not follow the order of the boxes: boxes 0, 4 and 7 give 8 | 1 | 128 = 137,
    // where counting by position would give 1 | 16 | 128 = 145.
    EXPECT_EQ(MemberListContentOf({true, false, false, false, true, false, false, true}), 8 | 1 | 128);
    EXPECT_EQ(StyleFromBoxes(true, false, false), fsBold);
    EXPECT_EQ(StyleFromBoxes(false, true, true), fsItalic | fsUnderline);
    EXPECT_EQ(PreviewGlyphIndex(5), 6);
    EXPECT_EQ(PreviewGlyphIndex(6), 4);
    EXPECT_EQ(PreviewGlyphIndex(7), 1);
    EXPECT_EQ(PreviewGlyphIndex(4), -1);
}

// Works on the list by position: Add puts a name at the end, Rename and Delete take an index, and
// the results tell the dialog what to show or select next.
TEST(EditorPropertiesLogicTest, WorkingTemplates) {
    using R = TWorkingTemplates::TResult;
    TWorkingTemplates t;
    t.Load({{"for", "for (;;)"}, {"if", "if ()"}});
    EXPECT_EQ(t.Add("abc"), R::Done);
    EXPECT_EQ(t.Add("ABC"), R::Done) << "names are case-sensitive";
    EXPECT_EQ(t.Add("abc"), R::Exists);
    EXPECT_EQ(t.Add(""), R::Ignored);
    EXPECT_EQ(t.Names(), (std::vector<std::string>{"for", "if", "abc", "ABC"}));
    // Index 2 is "abc". Another entry's name is refused, while an entry's own name is no change
    // and is ignored, not reported as existing.
    EXPECT_EQ(t.Rename(2, "ABC"), R::Exists);
    EXPECT_EQ(t.Rename(2, "abc"), R::Ignored);
    t.SetBody("abc", "body");
    EXPECT_EQ(t.Rename(2, "xyz"), R::Done);
    EXPECT_EQ(t.Names()[2], "xyz") << "a rename keeps the place";
    EXPECT_EQ(t.Body("xyz"), "body");
    // Delete returns the index to select next. Removing entry 0 of four leaves 0 selected;
    // removing the last of the remaining three, index 2, moves the selection up to 1.
    EXPECT_EQ(t.Delete(0), 0);
    EXPECT_EQ(t.Delete(2), 1);
    EXPECT_EQ(t.Templates(), (TCodeTemplates::TMap{{"if", "if ()"}, {"xyz", "body"}}));
    TWorkingTemplates one;
    one.Load({{"only", "x"}});
    // -1 means that nothing is left to select.
    EXPECT_EQ(one.Delete(0), -1);
    EXPECT_TRUE(one.Templates().empty());
}

// Builds a main window over an installation with three highlighter definitions and one code
// template. Dialog opens the tested dialog on that window's editors, so tests can compare what the
// dialog shows with what the editors' options and the files hold.
class EditorPropertiesTest : public TWiredMainFormTest {
protected:
    // Belongs to the main window's subsystems and is valid as long as form lives.
    TFileCommands* files = nullptr;
    std::unique_ptr<TEditorPropertiesForm> dialog;

    std::string Hgl(const char* name) const { return Install() + "/hgl/" + name; }

    void SetUp() override {
        // Comes first, because the folders and the store used below are the base fixture's.
        TWiredMainFormTest::SetUp();
        fs::create_directories(Install() + "/hgl");
        // a.hgl and b.hgl: the same library twice; c.hgl names a library that is missing.
        for (const char* name : {"a", "b", "c"})
            fs::copy_file(std::string(QV_DATA_DIR) + "/hgl/cpp.hgl", Hgl(name) + std::string(".hgl"));
        // Only a and b get a library, which leaves c.hgl as the definition that cannot load.
        fs::copy_file(QV_CPPHGL, Hgl("a.so"));
        fs::copy_file(QV_CPPHGL, Hgl("b.so"));
        // The literal is split because \x takes as many hex digits as follow: in one piece, the f
        // of "for" would become part of the escape.
        std::ofstream(Install() + "/code.txt") << "$for\x03"
                                                  "for (;;)\x03";
        // The installation is filled before the window exists, so whatever is loaded from it finds
        // its files.
        form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
        files = Subsystems(*form).Editors;
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The dialog was given the window and its editors, so it goes before the base fixture
        // takes the window down.
        dialog.reset();
        TWiredMainFormTest::TearDown();
    }
    // Opens a new dialog and drops the previous one. A reference from an earlier call is dead
    // afterwards, and the new dialog is constructed before the old one is destroyed.
    TEditorPropertiesForm& Dialog() {
        dialog = std::make_unique<TEditorPropertiesForm>(form.get(), *files, Install());
        dialog->show();
        QApplication::processEvents();
        return *dialog;
    }
    // The position of a definition among the dialog's highlighters, which the tests also use as
    // the index in the highlighter box; -1 if the file is not there.
    int IndexOf(TEditorPropertiesForm& d, const char* file) {
        for (int i = 0; i < d.DialogHighlighters.Count(); ++i)
            if (d.DialogHighlighters.Items()[static_cast<size_t>(i)]->HglFile() == Hgl(file))
                return i;
        return -1;
    }
};

TEST_F(EditorPropertiesTest, HighlighterPageSelectsElementZeroAndDisablesWhatCannotLoad) {
    TEditorPropertiesForm& d = Dialog();
    // Filling the controls while opening must not count as a change.
    EXPECT_FALSE(d.btn_Apply->isEnabled());
    ASSERT_EQ(d.comb_Highlighter->count(), 3);
    const int a = IndexOf(d, "a.hgl"), c = IndexOf(d, "c.hgl");
    d.comb_Highlighter->setCurrentIndex(a);
    EXPECT_EQ(d.listbox_Attributes->currentRow(), 0);
    // CurrentAttribute points at the highlighter's own element and not at a copy, so edits through
    // it reach that highlighter.
    EXPECT_EQ(d.CurrentAttribute, d.DialogHighlighters.Items()[static_cast<size_t>(a)]->GetTokenKindAttribute(0));
    EXPECT_EQ(d.listbox_Attributes->item(1)->text(), "String");
    d.comb_Highlighter->setCurrentIndex(c);
    // A definition whose library is missing still has its place in the box, with an empty text, so
    // indexes keep matching the highlighter list.
    EXPECT_EQ(d.comb_Highlighter->itemText(c), "");
    // With no element to point at, the controls that would edit one have to be disabled, which the
    // loop below checks.
    EXPECT_EQ(d.CurrentAttribute, nullptr);
    EXPECT_EQ(d.listbox_Attributes->count(), 0);
    for (QWidget* w : std::initializer_list<QWidget*>{d.listbox_Attributes, d.btn_Info, d.colorbox_Fore,
                                                      d.colorbox_Back, d.ckbox_Bold, d.ckbox_Italic})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(EditorPropertiesTest, OkChecksSmartInputEvenWhenItIsOff) {
    TEditorPropertiesForm& d = Dialog();
    // The option starts switched on, so this click turns it off.
    d.checkbox_EnableSmartInput->click();
    EXPECT_FALSE(d.edit_InputNumber->isEnabled());
    d.edit_InputNumber->setText("11");
    // The answer is queued before the click because the message is shown and answered during it.
    prompts.Answer(IDOK);
    d.btn_Ok->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "You must input the number between 0 and 10.");
    EXPECT_TRUE(d.isVisible());
    // The result alone would not tell a refusal from a Cancel, as both are 0; being still visible
    // shows that OK did not close the dialog.
    EXPECT_EQ(d.result(), 0);
    prompts.Answer(IDOK);
    d.btn_Apply->click();
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_TRUE(files->EditorOptions().ShowSmartInput) << "a failed check applies nothing";
    // 10 is the upper limit and still allowed.
    d.edit_InputNumber->setText("10");
    d.btn_Ok->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(EditorPropertiesTest, TemplatesAddRenameDelete) {
    TEditorPropertiesForm& d = Dialog();
    // The first two answers are for Add and the third is for Edit, which asks under the same title
    // and prompt.
    std::deque<std::optional<std::string>> answers = {"abc", "ABC", "ABC"};
    d.InputBox = [&](const std::string& title, const std::string& prompt, const std::string&) {
        EXPECT_EQ(title, "Add Code Template");
        EXPECT_EQ(prompt, "Name:");
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    };
    d.btn_Add->click();
    d.btn_Add->click();
    EXPECT_EQ(d.listbox_Templates->count(), 3);
    // The list is sorted by character code, capitals first: ABC, abc, for.
    d.listbox_Templates->setCurrentRow(1); // abc
    d.memo_Code->setPlainText("a b c");
    prompts.Answer(IDOK);
    d.btn_Edit->click(); // abc -> ABC refused
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "The code template named \"ABC\" exists, please choose another name.");
    d.ApplyClicked();
    std::string bytes;
    ReadFileBytes(Install() + "/code.txt", bytes);
    // A template is written as $name, \x03, body, \x03. ABC has an empty body, hence the two \x03
    // in a row. The body typed for abc is saved although its rename was refused.
    EXPECT_EQ(bytes, std::string("$ABC\x03\x03$abc\x03"
                                 "a b c\x03$for\x03"
                                 "for (;;)\x03"));
    // Deleting every template leaves the list and the memo empty.
    for (int i = 0; i < 3; ++i)
        d.btn_Delete->click();
    // Each deletion selects a remaining entry, so three clicks without choosing a row remove all
    // three.
    EXPECT_EQ(d.listbox_Templates->count(), 0);
    EXPECT_TRUE(d.memo_Code->toPlainText().isEmpty());
}

TEST_F(EditorPropertiesTest, ApplySavesEveryChangedHighlighterAndDropsStrikeOut) {
    TEditorPropertiesForm& d = Dialog();
    const int a = IndexOf(d, "a.hgl"), b = IndexOf(d, "b.hgl");
    d.comb_Highlighter->setCurrentIndex(a);
    d.SelectAttribute(1);
    d.colorbox_Fore->SetSelected(0x0000FF);
    // Moving to another highlighter must not lose the colour just set in the first; one Apply
    // later saves both.
    d.comb_Highlighter->setCurrentIndex(b);
    d.SelectAttribute(2);
    // The style boxes offer no strike-out: a click leaves the three bits they show.
    d.CurrentAttribute->SetStyle(fsStrikeOut | fsItalic);
    // Leaving element 2 and coming back loads its style into the boxes: italic on, bold off. The
    // click on bold then builds the style from the boxes, and the strike-out bit is gone.
    d.SelectAttribute(1);
    d.SelectAttribute(2);
    d.ckbox_Bold->click();
    EXPECT_EQ(d.CurrentAttribute->Style(), fsItalic | fsBold);
    EXPECT_TRUE(d.btn_Apply->isEnabled());
    d.ApplyClicked();
    EXPECT_TRUE(prompts.shown.empty());
    // The section name is Default followed by the element's index, so element 1 of a.hgl is
    // Default1.
    EXPECT_EQ(TIniFile(Hgl("a.hgl")).ReadInteger("Default1", "Foreground", 0), 0x0000FF);
    EXPECT_EQ(TIniFile(Hgl("b.hgl")).ReadInteger("Default2", "Style", 0), fsItalic | fsBold);
    EXPECT_FALSE(d.btn_Apply->isEnabled());
}

TEST_F(EditorPropertiesTest, AnEditedPatternIsWrittenAtOnceAndCancelKeepsOnlyIt) {
    // Taken before the dialog exists, to compare with the file after Cancel.
    const TIniFile before(Hgl("a.hgl"));
    TEditorPropertiesForm& d = Dialog();
    d.comb_Highlighter->setCurrentIndex(IndexOf(d, "a.hgl"));
    d.SelectAttribute(0);
    const TColor background = d.CurrentAttribute->Background();
    d.edit_HighlightExt->setFocus();
    // With the old text selected, the first key typed replaces it.
    d.edit_HighlightExt->selectAll();
    QTest::keyClicks(d.edit_HighlightExt, "*.q");
    // Read while the dialog is still open: neither Apply nor OK has been pressed.
    EXPECT_EQ(TIniFile(Hgl("a.hgl")).ReadString("File", "FileExt", ""), "*.q");
    // The colour is chosen to differ from the present one, so that Cancel really has a change to
    // drop.
    d.colorbox_Back->SetSelected(background == 0x00FF00 ? 0xFF0000 : 0x00FF00);
    d.btn_Cancel->click();
    dialog.reset();
    const TIniFile after(Hgl("a.hgl"));
    EXPECT_EQ(after.ReadString("File", "FileExt", ""), "*.q");
    for (const std::string& section : before.ReadSections()) {
        // The File section holds the pattern that was meant to change.
        if (section == "File")
            continue;
        // A key missing afterwards reads as "?" and so fails the comparison, as a changed value
        // does.
        for (const std::string& key : before.ReadSection(section))
            EXPECT_EQ(after.ReadString(section, key, "?"), before.ReadString(section, key, "?")) << section;
    }
    // Another dialog shows the written list.
    TEditorPropertiesForm& again = Dialog();
    again.comb_Highlighter->setCurrentIndex(IndexOf(again, "a.hgl"));
    EXPECT_EQ(again.edit_HighlightExt->text(), "*.q");
}

TEST_F(EditorPropertiesTest, AnUnwritableDefinitionIsNamedAndStopsApplyAndOk) {
    // Tab width and template file are noted before any edit, to show later that a failed Apply
    // left both alone.
    const int tabWidth = files->EditorOptions().EditorTabWidth;
    const std::string templates = ReadAllBytes(Install() + "/code.txt");
    TEditorPropertiesForm& d = Dialog();
    d.comb_Highlighter->setCurrentIndex(IndexOf(d, "a.hgl"));
    d.SelectAttribute(1);
    d.colorbox_Fore->SetSelected(0x0000FF);
    // A folder in the file's place cannot be written, also by root.
    fs::remove(Hgl("a.hgl"));
    fs::create_directory(Hgl("a.hgl"));
    // Whichever width is in use, the new one differs from it: 5 if it was 7, otherwise 7.
    d.edit_TabSize->setValue(tabWidth == 7 ? 5 : 7);
    d.listbox_Templates->setCurrentRow(0);
    d.memo_Code->setPlainText("changed");
    // Both buttons go through the same save, and OK must not close the dialog when it fails.
    for (QPushButton* button : {d.btn_Apply, d.btn_Ok}) {
        prompts.shown.clear();
        prompts.Answer(IDOK);
        button->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        // rfind with position 0 tests the beginning of the text, leaving the rest of the message
        // open.
        EXPECT_EQ(prompts.shown[0].text.rfind("Unable to write to " + Hgl("a.hgl"), 0), 0u) << prompts.shown[0].text;
        // Nothing else applied; the dialog stays open with its edits.
        EXPECT_EQ(files->EditorOptions().EditorTabWidth, tabWidth);
        EXPECT_EQ(ReadAllBytes(Install() + "/code.txt"), templates);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.btn_Apply->isEnabled());
    }
    // Once the file can be written again, Apply goes through.
    fs::remove(Hgl("a.hgl"));
    prompts.shown.clear();
    d.btn_Apply->click();
    EXPECT_TRUE(prompts.shown.empty());
    // The colour set before the two failed attempts is still there to be saved.
    EXPECT_EQ(TIniFile(Hgl("a.hgl")).ReadInteger("Default1", "Foreground", 0), 0x0000FF);
    EXPECT_NE(files->EditorOptions().EditorTabWidth, tabWidth);
}

TEST_F(EditorPropertiesTest, TheFontBoxListsFixedPitchFontsAndShowsTheOneInUse) {
    QStringList fixed;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family))
            fixed << family;
    // The installed case needs at least one fixed-pitch font on the machine.
    ASSERT_FALSE(fixed.isEmpty());
    files->LoadEditorOptions();
    // A font this machine lacks: the box shows the one the preview (and every editor) shows instead. An installed
    // one: the box shows it.
    const struct {
        std::string stored;
        bool installed;
    } cases[] = {{"No Such Font Quarvel", false}, {fixed.back().toStdString(), true}};
    for (const auto& c : cases) {
        files->EditorOptions().EditorFontName = c.stored;
        TEditorPropertiesForm& d = Dialog();
        const QString shown = d.combox_Font->currentText();
        // QFontInfo tells which family is really drawn, as opposed to the one asked for.
        EXPECT_EQ(shown, c.installed ? QString::fromStdString(c.stored) : QFontInfo(d.SynEditor->font()).family())
            << c.stored;
        for (int i = 0; i < d.combox_Font->count(); ++i) {
            // The current item is exempt, because the font standing in for a missing one need not
            // be of fixed pitch.
            if (i != d.combox_Font->currentIndex()) {
                EXPECT_TRUE(fixed.contains(d.combox_Font->itemText(i))) << d.combox_Font->itemText(i).toStdString();
            }
        }
        // Showing it changes nothing: OK keeps the stored name.
        EXPECT_FALSE(d.btn_Apply->isEnabled());
        d.btn_Ok->click();
        // OK has just closed the dialog; the step that hands its values to the editor options is
        // called here by hand.
        d.ApplyEditorProperties();
        EXPECT_EQ(files->EditorOptions().EditorFontName, c.stored);
        // Dropped before the next stored name is set, so each case starts with a dialog of its
        // own.
        dialog.reset();
    }
}

TEST_F(EditorPropertiesTest, LineIndicationOffClearsTheChangeBars) {
    std::ofstream(dir / "x.c") << "int x;\n";
    ASSERT_TRUE(files->OpenFile(dir / "x.c"));
    TEditorForm* editor = files->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    DebugSupportOf(editor)->ChangedLines.insert(1);
    DebugSupportOf(editor)->SavedChangedLines.insert(1);
    TEditorPropertiesForm& d = Dialog();
    d.listbox_Lines->setCurrentRow(1); // breakpoint
    EXPECT_FALSE(d.btn_Apply->isEnabled()) << "choosing a line kind changes nothing";
    // Colours are stored as blue, green, red from the high byte down, so 0x0000FF is red.
    EXPECT_EQ(d.colorbox_LineBack->Selected(), 0x0000FF);
    d.colorbox_LineBack->SetSelected(0x00FF00);
    EXPECT_TRUE(d.btn_Apply->isEnabled());
    // Line indication starts switched on; this click turns it off.
    d.chkbox_EnableLineIndicate->click();
    EXPECT_FALSE(d.colorbox_ModifiedColor->isEnabled());
    d.btn_Ok->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    d.ApplyEditorProperties();
    EXPECT_TRUE(DebugSupportOf(editor)->ChangedLines.empty());
    EXPECT_TRUE(DebugSupportOf(editor)->SavedChangedLines.empty());
    // The new colour is kept although line indication is now off, and the foreground, which was
    // not touched, stays white.
    EXPECT_EQ(files->EditorOptions().NBBackColor, 0x00FF00);
    EXPECT_EQ(files->EditorOptions().NBForeColor, clWhite);
}

TEST_F(EditorPropertiesTest, TheLinePreviewShowsTheDebuggersGlyphs) {
    // LineGlyphs is a hook shared by the whole class; this checks that it has been filled before
    // it is called.
    ASSERT_TRUE(TEditorPropertiesForm::LineGlyphs);
    for (int line : {5, 6, 7}) {
        const std::vector<QPixmap> glyphs = TEditorPropertiesForm::LineGlyphs(line);
        ASSERT_EQ(glyphs.size(), 1u) << line;
        EXPECT_FALSE(glyphs.front().isNull()) << line;
    }
    EXPECT_TRUE(TEditorPropertiesForm::LineGlyphs(4).empty());
}

TEST_F(EditorPropertiesTest, SymbolWindowPropertiesOpensCodeIntelligencesDialog) {
    int shown = 0;
    // The hook is static and outlives the dialog, so it is kept here and put back at the end. The
    // replacement refers to the local counter and must not be called after this test.
    const auto wired = TEditorPropertiesForm::ShowSymbolProperties;
    ASSERT_TRUE(wired);
    TEditorPropertiesForm::ShowSymbolProperties = [&shown] { ++shown; };
    TEditorPropertiesForm& d = Dialog();
    ASSERT_TRUE(d.btn_SymbolWindowProperties->isEnabled());
    d.btn_SymbolWindowProperties->click();
    EXPECT_EQ(shown, 1);
    TEditorPropertiesForm::ShowSymbolProperties = wired;
}

} // namespace
