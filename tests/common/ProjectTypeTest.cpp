// The ".cpt" reader: versions, failures, controls and their kinds, group nesting, outputs and options.
#include "ProjectType.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// Pastes both arguments in as they are: the attributes must begin with a space to stand apart from
// desc, and the body must already be valid XML.
std::string Root(const std::string& attributes, const std::string& body = "") {
    return "<ProjectType name=\"N\" tab=\"T\" type=\"CUI\" ext=\"a\" icon=\"i.bmp?1\" desc=\"D\"" + attributes + ">" +
           body + "</ProjectType>";
}

// Wraps the controls in a single page of a version the reader accepts, so tests find them at
// GetPage(0).
std::string Page(const std::string& controls) {
    return Root(" version=\"1.0\"", "<Pages><Page title=\"P1\">" + controls + "</Page></Pages>");
}

} // namespace

TEST(ProjectType, VersionsAreReadUpToThisBuildsOwn) {
    // The form of the text counts, not just its value: "1" and "1.0" are read, "1.00" is refused
    // although the number is the same. A missing or empty version is refused with the same code as
    // a newer one.
    const struct {
        const char* attribute;
        bool read;
    } cases[] = {
        {"", false},
        {" version=\"\"", false},
        {" version=\"1.0\"", true},
        {" version=\"1\"", true},
        {" version=\"0.9\"", true},
        {" version=\"1.00\"", false},
        {" version=\"1.0.1\"", false},
        {" version=\"2.0\"", false},
        {" version=\"10\"", false},
    };
    for (const auto& c : cases) {
        // A new object for each row, so no error or attribute is left over from the row before.
        QVPrjType prjType;
        EXPECT_EQ(prjType.ReadXml(Root(c.attribute).c_str(), false), c.read) << c.attribute;
        EXPECT_EQ(prjType.GetError(), c.read ? 0 : QVPrjTypeVersionError) << c.attribute;
        // The root's attributes stay even when the version refuses the rest.
        EXPECT_EQ(prjType.GetName(), "N");
        EXPECT_EQ(prjType.GetType(), "CUI");
        EXPECT_EQ(prjType.GetExt(), "a");
        EXPECT_EQ(prjType.GetIcon(), "i.bmp?1");
        EXPECT_EQ(prjType.GetDesc(), "D");
    }
}

TEST(ProjectType, FilesThatCannotBeReadOrParsedGiveTheirCodes) {
    TTempDir dir;
    QVPrjType missing;
    EXPECT_FALSE(missing.Open((dir / "none.cpt").c_str()));
    EXPECT_EQ(missing.GetError(), QVPrjTypeReadError);
    QVPrjType empty;
    // The string returned by Write lives until the end of the full expression, so the pointer from
    // c_str() holds for the whole call.
    EXPECT_FALSE(empty.Open(dir.Write("empty.cpt", "").c_str()));
    // An empty file gives the same code as a missing one, so callers cannot tell the two apart by
    // it.
    EXPECT_EQ(empty.GetError(), QVPrjTypeReadError);
    QVPrjType damaged;
    EXPECT_FALSE(damaged.Open(dir.Write("bad.cpt", "<ProjectType name=\"x\" version=\"1.0\"><Pages>").c_str()));
    EXPECT_EQ(damaged.GetError(), QVPrjTypeDamaged);
    // The root tag was complete, yet its name is not kept. This differs from a refused version,
    // where the root's attributes stay.
    EXPECT_EQ(damaged.GetName(), "");
    QVPrjType good;
    EXPECT_TRUE(good.Open(dir.Write("ok.cpt", Page("<Edit name=\"E\" enabled=\"1\">x</Edit>")).c_str()));
    EXPECT_EQ(good.GetPages().GetPage(0)->GetControlCount(), 1);
}

TEST(ProjectType, ControlsTakeTheirKindsTitlesValuesAndSizes) {
    QVPrjType prjType;
    ASSERT_TRUE(
        prjType.ReadXml(Page("<RadioBox name=\"R\" title=\"Radio\" value=\"0\" enabled=\"1\" width=\"120px\" "
                             "height=\"x\"/>"
                             "<CheckBox name=\"C\" enabled=\"$(R)=1\">Tick &amp; go<Item>ignored</Item></CheckBox>"
                             "<CheckBox name=\"Z\">0ff</CheckBox>"
                             "<Edit name=\"E\" title=\"Text\" value=\"Hello#60001\" width=\" -7\"/>"
                             "<RadioGroup name=\"G\" value=\"1\"><Item>a</Item><Bad>b</Bad><Item>c</Item>"
                             "</RadioGroup>"
                             "<ListBox name=\"L\"><Item>one</Item></ListBox>"
                             "<ComboBox name=\"K\"><Item>x</Item><Item>y</Item></ComboBox>"
                             "<radiobox name=\"lower\"/><Label name=\"other\"/>")
                            .c_str(),
                        false));
    const QVPage* page = prjType.GetPages().GetPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetTitle(), "P1");
    // Nine elements give seven controls: "radiobox" in lower case and "Label" match no kind and
    // are skipped without an error.
    ASSERT_EQ(page->GetControlCount(), 7);
    // Sizes take the number at the start of the text: "120px" gives 120, " -7" gives -7 and "x"
    // gives 0. A check box without title and value attributes takes both from its own text, with
    // "&amp;" decoded and the text of a child element left out. Enabled stays the condition as
    // written; the reader does not evaluate it.
    const struct {
        const char* name;
        uint8_t kind;
        const char* title;
        const char* value;
        const char* enabled;
        int width, height;
    } want[] = {
        {"R", QVKindRadioBox, "Radio", "0", "1", 120, 0},
        {"C", QVKindCheckBox, "Tick & go", "Tick & go", "$(R)=1", 0, 0},
        {"Z", QVKindCheckBox, "0ff", "0ff", "", 0, 0},
        {"E", QVKindEdit, "Text", "Hello#60001", "", -7, 0},
        {"G", QVKindRadioGroup, "", "1", "", 0, 0},
        {"L", QVKindListBox, "", "", "", 0, 0},
        {"K", QVKindComboBox, "", "", "", 0, 0},
    };
    // Relies on the table having the same order as the elements; the trace adds the control's name
    // to a failure message.
    for (int i = 0; i < 7; ++i) {
        const QVPrjCtrl* control = page->GetControl(i);
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(control->GetName(), want[i].name);
        EXPECT_EQ(control->GetKind(), want[i].kind);
        EXPECT_EQ(control->GetTitle(), want[i].title);
        EXPECT_EQ(control->GetValue(), want[i].value);
        EXPECT_EQ(control->GetEnabled(), want[i].enabled);
        EXPECT_EQ(control->GetWidth(), want[i].width);
        EXPECT_EQ(control->GetHeight(), want[i].height);
    }
    // The page hands out the base type, and items belong to the concrete kinds, so a cast is
    // needed to reach them.
    const auto* group = dynamic_cast<const QVRadioGroup*>(page->GetControl(4));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetItemCount(), 2);
    EXPECT_EQ(group->GetItem(0), "a");
    // The "Bad" element between the two items is skipped and takes no index, so "c" is item 1.
    EXPECT_EQ(group->GetItem(1), "c");
    // Past the end, an item is an empty string while a control is a null pointer.
    EXPECT_EQ(group->GetItem(2), "");
    EXPECT_EQ(dynamic_cast<const QVComboBox*>(page->GetControl(6))->GetItemCount(), 2);
    EXPECT_EQ(page->GetControl(7), nullptr);
}

TEST(ProjectType, GroupsNestOneLevelWithoutRadioGroups) {
    QVPrjType prjType;
    ASSERT_TRUE(prjType.ReadXml(Page("<Group name=\"Outer\" title=\"Box\" height=\"80\">"
                                     "<CheckBox name=\"A\" value=\"1\"/>"
                                     "<Group name=\"Inner\"><CheckBox name=\"Lost\"/></Group>"
                                     "<RadioGroup name=\"RG\"><Item>x</Item></RadioGroup>"
                                     "<ListBox name=\"LB\"><Item>kept</Item><Item>too</Item></ListBox>"
                                     "<ComboBox name=\"CB\"><Item>c</Item></ComboBox>"
                                     "</Group>")
                                    .c_str(),
                                false));
    const auto* group = dynamic_cast<const QVGroup*>(prjType.GetPages().GetPage(0)->GetControl(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetKind(), QVKindGroup);
    EXPECT_EQ(group->GetHeight(), 80);
    // Five children leave three: the inner group and the radio group are dropped, and "Lost" goes
    // with its group instead of moving up. The indexes close up, so the list box, fourth in the
    // text, is control 1.
    ASSERT_EQ(group->GetControlCount(), 3);
    EXPECT_EQ(group->GetControl(0)->GetName(), "A");
    const auto* list = dynamic_cast<const QVListBox*>(group->GetControl(1));
    ASSERT_NE(list, nullptr);
    // Kinds that may stand inside a group still get their items read there.
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(dynamic_cast<const QVComboBox*>(group->GetControl(2))->GetItem(0), "c");
}

TEST(ProjectType, OutputsAndOptionsAreReadInOrder) {
    QVPrjType prjType;
    ASSERT_TRUE(prjType.ReadXml(
        Root(" version=\"1.0\"",
             "<Outputs><Directory name=\"\"><File name=\"$(ProjectName).c\" folder=\"Source Files\" enabled=\"1\">"
             "int main() { return 1 &lt; 2; }</File><File folder=\"Docs\"/><Other/></Directory>"
             "<Directory name=\"src\\sub\"><File name=\"x.txt\" external=\"files/x.txt\"/></Directory>"
             "<Dir name=\"skipped\"/></Outputs>"
             "<Options><Compiler bldr=\"GCC\">-fPIC</Compiler><Compiler bldr=\"GCC\">-O1</Compiler>"
             "<Compiler bldr=\"\">-dropped</Compiler><Compiler>-none</Compiler><Linker bldr=\"MinGW\">-s</Linker>"
             "<Lib bldr=\"GCC\">m</Lib><Librarian bldr=\"GCC\">x</Librarian></Options>")
            .c_str(),
        false));
    const QVOutputs& outputs = prjType.GetOutputs();
    // "Dir" is not a directory element and is skipped, while a Directory with an empty name is
    // kept.
    ASSERT_EQ(outputs.GetDirectoryCount(), 2);
    const QVDirectory* top = outputs.GetDirectory(0);
    // A File without a name still counts; "Other" does not.
    ASSERT_EQ(top->GetFileCount(), 2);
    const QVFile* source = top->GetFile(0);
    // Reading leaves the placeholder as it is; nothing is filled in at this stage.
    EXPECT_EQ(source->GetName(), "$(ProjectName).c");
    EXPECT_EQ(source->GetContent(), "int main() { return 1 < 2; }");
    EXPECT_EQ(source->GetFolder(), "Source Files");
    EXPECT_EQ(source->GetEnabled(), "1");
    EXPECT_EQ(top->GetFile(1)->GetName(), "");
    EXPECT_EQ(top->GetFile(1)->GetFolder(), "Docs");
    EXPECT_EQ(outputs.GetDirectory(1)->GetName(), "src\\sub");
    // There is no such file here and reading still succeeds, so the path is just recorded.
    EXPECT_EQ(outputs.GetDirectory(1)->GetFile(0)->GetExternal(), "files/x.txt");

    // Of four compiler options two remain: one with an empty bldr and one without the attribute
    // are dropped. Two options for the same builder stay separate, in file order.
    ASSERT_EQ(prjType.GetCompilerOptions().GetOptionCount(), 2);
    EXPECT_EQ(prjType.GetCompilerOptions().GetOption(0)->GetText(), "-fPIC");
    EXPECT_EQ(prjType.GetCompilerOptions().GetOption(1)->GetText(), "-O1");
    ASSERT_EQ(prjType.GetLinkerOptions().GetOptionCount(), 1);
    EXPECT_EQ(prjType.GetLinkerOptions().GetOption(0)->GetBuilder(), "MinGW");
    // Element names must match in full, so "Librarian" does not count as "Lib".
    ASSERT_EQ(prjType.GetLibOptions().GetOptionCount(), 1);
    EXPECT_EQ(prjType.GetLibOptions().GetOption(0)->GetText(), "m");
}

TEST(ProjectType, AnotherRootNameReadsButYieldsNothingBelowIt) {
    QVPrjType prjType;
    // Returns true although the pages below the root are not read. A caller that needs to know
    // whether it got a real project type cannot go by the result alone.
    ASSERT_TRUE(
        prjType.ReadXml("<Template name=\"N\" version=\"1.0\"><Pages><Page title=\"x\"/></Pages></Template>", false));
    EXPECT_EQ(prjType.GetName(), "N");
    EXPECT_EQ(prjType.GetPages().GetPageCount(), 0);
    EXPECT_EQ(prjType.GetOutputs().GetDirectoryCount(), 0);
}

TEST(ProjectType, FindOrAddKeepsOneEntryPerName) {
    QVOutputs folders;
    QVDirectory* a = folders.AddDirectoryName("A");
    // Adding a name that is already there returns the existing entry, so callers can add without
    // looking first.
    EXPECT_EQ(folders.AddDirectoryName("A"), a);
    // Names compare with letter case, and a miss gives null.
    EXPECT_EQ(folders.FindDirectory("a"), nullptr);
    folders.AddDirectoryName("B");
    EXPECT_EQ(folders.GetDirectoryCount(), 2);
    // The pointer is used after "B" was added, so entries must keep their address while the list
    // grows.
    a->AddFileName("x.c");
    a->AddFileName("x.c");
    a->AddFileName("y.c");
    // Three calls leave two files, as the second "x.c" finds the first.
    EXPECT_EQ(a->GetFileCount(), 2);
    EXPECT_EQ(a->FindFile("y.c"), a->GetFile(1));
    EXPECT_EQ(a->GetFile(2), nullptr);
    // An index below zero gives null, as one past the end does.
    EXPECT_EQ(folders.GetDirectory(-1), nullptr);
}
