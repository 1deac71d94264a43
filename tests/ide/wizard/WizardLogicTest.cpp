// The wizard's rules without a window: conditions, macros, the steps' captions, the configuration list, and the
// New Project dialog's quick scan, location tracking, history and checks.
#include "CreateProjectModel.h"
#include "NewProjectModel.h"
#include "ProjectType.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// QV_FIXTURES_DIR has to be a quoted literal, since it is joined to the rest by literal
// concatenation.
const std::string Install = QV_FIXTURES_DIR "/wizard/install";

// A template with controls A, B, C (values 1, 0, 1), Lang ("C"), Empty (no value) and a group holding Inner.
std::unique_ptr<QVPrjType> Controls() {
    auto prjType = std::make_unique<QVPrjType>();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(prjType->ReadXml("<ProjectType name=\"50% done#12\" version=\"1.0\"><Pages><Page title=\"First\">"
                                 "<CheckBox name=\"A\" value=\"1\"/><CheckBox name=\"B\" value=\"0\"/>"
                                 "<Edit name=\"C\" value=\"1\"/><Edit name=\"Lang\" value=\"C\"/><Edit name=\"Empty\"/>"
                                 "<Group name=\"G\"><Edit name=\"Inner\" value=\"in\"/></Group>"
                                 "</Page><Page title=\"Second#60002\"/></Pages></ProjectType>",
                                 false));
    return prjType;
}

// Keeps just the message ids, in the order they arrive. The sink holds a pointer to this object,
// so the recorder must stay in place for as long as the sink may be called.
struct TRecorded {
    std::vector<int> ids;
    TWizardMessages Sink() {
        return [this](int id, const std::string&, int) { ids.push_back(id); };
    }
};

} // namespace

TEST(WizardConditions, FollowTheChainLeftToRight) {
    auto prjType = Controls();
    TCreateProjectModel model(*prjType, "", "");
    model.CollectControls();
    // Terms are joined strictly from left to right. With A=1, B=0 and C=1, "$(A)=1|$(B)=1&$(C)=0"
    // is (true or false) and false, so false; if "&" bound tighter it would be true. An unknown
    // control reads as an empty value, which is why "$(Nothing)=" holds. A chain that breaks off
    // keeps the result reached so far, and that is false if no term was read.
    const struct {
        const char* condition;
        bool result;
    } cases[] = {
        {"", false},
        {"1", true},
        {"0", false},
        {"0x", false},
        {"yes", true},
        {"$(A)=1", true},
        {"$(a)=1", true}, // control names match without regard to case
        {"$(Lang)=C", true},
        {"$(Lang)=c", false}, // values do not
        {"$(Nothing)=", true},
        {"$(Empty)=", true},
        {"$(A)=1&$(B)=0|$(C)=0", true},
        {"$(A)=0&$(B)=0|$(C)=1", true},
        {"$(A)=1|$(B)=1&$(C)=0", false}, // (A or B) and C: no precedence
        {"$(A)=0|$(B)=0&$(C)=1", true},
        {"$(A)=1&x", true},        // no "$" after the operator: the chain ends
        {"$(B)=1|x$(A)=1", false}, // likewise
        {"$(A)1", false},          // no ")=": the chain ends with nothing read
        {"$(A)=1&$(B)1", true},    // ...or with the terms read so far
        {"$(A", false},            // an unterminated name ends it too
        {"$(A)=1&", true},
        {"$(Inner)=in", true}, // a group's child is a control like any other
        {"$X", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model.EvalCondition(c.condition), c.result) << c.condition;
}

TEST(WizardMacros, ExpandOnceAndAlwaysEnd) {
    auto prjType = Controls();
    TCreateProjectModel model(*prjType, "", "");
    model.CollectControls();
    model.ProjectName = "Demo";
    // C's value is itself a macro, so the "$(C) once" row shows whether expansion runs over its
    // own output: a second pass would give "1 once".
    model.FindControl("C")->SetValue("$(A)");
    // A macro that cannot be replaced stays in the text as written. This covers a control without
    // a value, an empty name and a missing ")". A condition, by contrast, reads the same empty
    // control as an empty string.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"$(ProjectName).c", "Demo.c"},
        {"$(projectname).c", "$(projectname).c"}, // only the exact name is the project's
        {"$(ProjectName)$(Lang)$(A)", "DemoC1"},
        {"$(Empty) stays", "$(Empty) stays"},
        {"$(C) once", "$(A) once"}, // a value is never expanded again
        {"x $(ProjectName", "x $(ProjectName"},
        {"$(ProjectName) $(", "Demo $("},
        {"$()", "$()"},
        {"no macros", "no macros"},
    };
    for (const auto& c : cases) {
        // ExpandMacros rewrites its argument in place, so each row works on its own copy.
        std::string text = c.text;
        model.ExpandMacros(text);
        EXPECT_EQ(text, c.expanded) << c.text;
    }
}

TEST(WizardSteps, CaptionsCountTheConfigurationStep) {
    auto prjType = Controls();
    TCreateProjectModel model(*prjType, "", "");
    // Two pages plus the configuration step that follows them. PageIndex counts from 0 and the
    // captions from 1.
    EXPECT_EQ(model.StepCount(), 3);
    // "%" in a template's name is no format; an item text shows its default without a language.
    EXPECT_EQ(model.Caption(), "50% done - Step 1 of 3");
    // The argument is the title for the configuration step; on a template page the page's own
    // title is shown instead.
    EXPECT_EQ(model.StepTitle("Select Build Configurations"), "Step 1: First");
    model.PageIndex = 1;
    EXPECT_EQ(model.StepTitle("Select Build Configurations"), "Step 2: Second");
    // An index equal to the number of pages stands for the configuration step, so here 2 is the
    // last step.
    model.PageIndex = 2;
    EXPECT_TRUE(model.IsLastStep());
    EXPECT_EQ(model.StepTitle("Select Build Configurations"), "Step 3: Select Build Configurations");
    // Values are put in once and not scanned again: "%d" fills the first "%s" and stays as text,
    // "5" fills "%d", and "%%" becomes "%". The last "%s" has no value left and is kept as
    // written.
    EXPECT_EQ(FormatConversions("%s: %d%% of %s", {"%d", "5"}), "%d: 5% of %s");

    // A template without pages still has the configuration step, so its first step is also its
    // last.
    QVPrjType none;
    ASSERT_TRUE(none.ReadXml("<ProjectType name=\"Bare\" version=\"1.0\"/>", false));
    TCreateProjectModel bare(none, "", "");
    EXPECT_EQ(bare.Caption(), "Bare - Step 1 of 1");
    EXPECT_TRUE(bare.IsLastStep());
}

TEST(WizardSteps, ItemIndexesAreDecimalOrNothing) {
    EXPECT_EQ(ItemIndexOfValue("2"), 2);
    EXPECT_EQ(ItemIndexOfValue("0"), 0);
    EXPECT_EQ(ItemIndexOfValue(""), -1);
    EXPECT_EQ(ItemIndexOfValue("0x1"), -1);
    EXPECT_EQ(ItemIndexOfValue("1a"), -1);
    EXPECT_EQ(ItemIndexOfValue("-1"), -1);
    // Too large for a 32-bit int: the result is -1, not a wrapped number that could pass for an
    // index.
    EXPECT_EQ(ItemIndexOfValue("99999999999"), -1);
}

TEST(WizardConfigurations, FirstIsChosenAndDefaultTheMarkMoves) {
    QVPrjType prjType;
    TTempDir dir;
    // Three files give two entries: the extension matches in any case, and the configuration with
    // an empty name is left out.
    dir.Write("config/a.cfg", "<Builder name=\"Odd (name\" type=\"GNU (GCC)\" version=\"1.0\">\n</Builder>\n");
    dir.Write("config/b.CFG", "<Builder name=\"B\" type=\"T\">\n</Builder>\n");
    dir.Write("config/c.cfg", "<Builder name=\"\" type=\"T\">\n</Builder>\n");
    TCreateProjectModel model(prjType, dir.path.string(), "");
    model.ScanConfigurations();
    ASSERT_EQ(model.Configs.size(), 2u);
    // The order in which a directory lists its files is not fixed, so the entry is found by name,
    // not by position.
    const TWizardConfig* odd = model.Configs[0].Name == "B" ? &model.Configs[1] : &model.Configs[0];
    // Name and type as the first line has them, whatever brackets they hold.
    EXPECT_EQ(odd->Name, "Odd (name");
    EXPECT_EQ(odd->Type, "GNU (GCC)");
    EXPECT_TRUE(model.Configs[0].Selected);
    EXPECT_FALSE(model.Configs[1].Selected);
    EXPECT_EQ(model.DefaultConfig, 0);
    // Making a configuration the default also selects it; an index of -1, as below, leaves the
    // default alone.
    model.MakeDefault(1);
    EXPECT_EQ(model.DefaultConfig, 1);
    EXPECT_TRUE(model.Configs[1].Selected);
    model.MakeDefault(-1);
    EXPECT_EQ(model.DefaultConfig, 1);
    model.ToggleSelected(0);
    EXPECT_FALSE(model.Configs[0].Selected);
}

TEST(NewProjectScan, FirstLineGivesTheRecord) {
    TTempDir dir;
    // Values are returned as they stand in the file, so "&amp;" is not decoded. A missing tab,
    // icon or desc gives an empty string, but a value whose quote is never closed drops the whole
    // template.
    const struct {
        const char* firstLine;
        bool listed;
        const char* name;
        const char* tab;
        const char* icon;
        const char* desc;
    } cases[] = {
        {"<ProjectType name=\"A\" tab=\"T\" icon=\"i.bmp?2\" desc=\"D &amp; E\">", true, "A", "T", "i.bmp?2",
         "D &amp; E"},
        {"<ProjectType name=\"A\" version=\"1\">", true, "A", "", "", ""},
        {"<ProjectType name=\"A\" tab=\"T\" desc=\"open>", false, "", "", "", ""},
        {"<ProjectType xname=\"X\" tab=\"T\">", true, "X", "T", "", ""}, // a plain text search
        {"", false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        // The second line carries a name too. A scan that read past the first line would find "no"
        // and list the row whose first line is empty.
        auto record = ScanProjectType(dir.Write("t.cpt", std::string(c.firstLine) + "\r\n<more name=\"no\"/>"));
        ASSERT_EQ(record != nullptr, c.listed) << c.firstLine;
        if (!record)
            continue;
        EXPECT_EQ(record->Name, c.name);
        EXPECT_EQ(record->Tab, c.tab);
        EXPECT_EQ(record->Icon, c.icon);
        EXPECT_EQ(record->Desc, c.desc);
        EXPECT_EQ(record->FilePath, dir / "t.cpt");
    }
    EXPECT_EQ(ScanProjectType(dir / "missing.cpt"), nullptr);
}

TEST(NewProjectScan, TabsInOrderOfTheirFirstTemplate) {
    TTempDir dir;
    // Three of the five files count: d.cpt has no tab and e.txt has the wrong extension, while
    // b.CPT is found in a sub-folder and with its extension in capitals.
    dir.Write("templates/a.cpt", "<ProjectType name=\"A\" tab=\"One\">\n");
    dir.Write("templates/deep/b.CPT", "<ProjectType name=\"B\" tab=\"Two#70001\">\n");
    dir.Write("templates/c.cpt", "<ProjectType name=\"C\" tab=\"Two\">\n");
    dir.Write("templates/d.cpt", "<ProjectType name=\"D\">\n");
    dir.Write("templates/e.txt", "<ProjectType name=\"E\" tab=\"One\">\n");
    TNewProjectModel model(dir.path.string());
    model.ScanTemplates();
    ASSERT_EQ(model.PrjTypes.size(), 3u);
    ASSERT_EQ(model.Tabs.size(), 2u);
    size_t items = 0;
    for (const TTemplateTab& tab : model.Tabs)
        items += tab.Items.size();
    EXPECT_EQ(items, 3u);
    // "Two#70001" shows as "Two": one tab for both.
    for (const TTemplateTab& tab : model.Tabs)
        EXPECT_EQ(tab.Items.size(), tab.Title == "Two" ? 2u : 1u) << tab.Title;

    // A folder that does not exist gives an empty list, not an error.
    TNewProjectModel none(dir / "nowhere");
    none.ScanTemplates();
    EXPECT_TRUE(none.Tabs.empty());
}

TEST(NewProjectScan, IconsNameABitmapBesideTheTemplate) {
    TSmallPrjType record;
    // The path is made up: the bitmap's place is worked out from the text alone, relative to the
    // template's folder and with backslashes turned into slashes. An index that is no number
    // becomes 0, and an icon without "?" gives no bitmap.
    record.FilePath = "/t/sub/x.cpt";
    record.Icon = "pics\\icons.bmp?2";
    EXPECT_EQ(IconSourceOf(record).Bitmap, "/t/sub/pics/icons.bmp");
    EXPECT_EQ(IconSourceOf(record).Index, 2);
    record.Icon = "icons.bmp?x";
    EXPECT_EQ(IconSourceOf(record).Index, 0);
    record.Icon = "icons.bmp";
    EXPECT_EQ(IconSourceOf(record).Bitmap, "");
}

TEST(NewProjectLocation, NameAndLocationTrackEachOther) {
    TNewProjectModel model("");
    // Setting the text does nothing by itself; LocationChanged then derives the base and the
    // project folder, dropping trailing separators of both kinds.
    model.LocationText = "/work/projects\\/";
    model.LocationChanged();
    EXPECT_EQ(model.BaseLocation, "/work/projects");
    EXPECT_EQ(model.ProjectFolder, "/work/projects");
    model.ProjectName = "Demo";
    // The location is rebuilt from BaseLocation and the name. The base itself stays as it was, so
    // a further name replaces "Demo" and is not added after it.
    model.NameChanged();
    EXPECT_EQ(model.LocationText, "/work/projects/Demo");
    EXPECT_EQ(model.ProjectFolder, "/work/projects/Demo");
    EXPECT_EQ(model.BaseLocation, "/work/projects");
    model.FolderChosen("/elsewhere/");
    EXPECT_EQ(model.BaseLocation, "/elsewhere");
    EXPECT_EQ(model.LocationText, "/elsewhere/Demo");
    model.ProjectName.clear();
    // The root is all separator, and must not be trimmed down to nothing.
    model.FolderChosen("/");
    EXPECT_EQ(model.LocationText, "/");
    // An emptied Location box: the name alone, a relative location that the check puts under Documents.
    model.LocationText.clear();
    model.LocationChanged();
    model.ProjectName = "Demo";
    model.NameChanged();
    EXPECT_EQ(model.LocationText, "Demo");
    EXPECT_EQ(model.ProjectFolder, "Demo");
}

TEST(NewProjectLocation, HistoryKeepsTenWithTheLastOnTop) {
    TNewProjectModel model("");
    std::string eleven;
    for (int i = 0; i < 11; ++i)
        eleven += (i ? "\r\n/p" : "/p") + std::to_string(i);
    model.SetLocationHistory(eleven);
    EXPECT_EQ(model.LocationItems.size(), 11u);
    // The list may hold eleven entries, but the saved text stops at ten: cutting at the last line
    // end drops "/p10".
    EXPECT_EQ(model.GetLocationHistory(), eleven.substr(0, eleven.rfind("\r\n")));
    // "/p3" leaves index 3 and "/P3" enters at 0. The entries /p0 to /p2 move down by one, /p4
    // keeps index 4, and the count stays at eleven.
    model.BaseLocation = "/P3";
    model.RememberLocation(); // the same entry, whatever its case, moves to the top
    EXPECT_EQ(model.LocationItems.size(), 11u);
    EXPECT_EQ(model.LocationItems[0], "/P3");
    EXPECT_EQ(model.LocationItems[4], "/p4");

    TNewProjectModel empty("");
    // An empty history must give no entries; one blank entry would show up as an extra line end in
    // the saved text.
    empty.SetLocationHistory("");
    empty.BaseLocation = "/only";
    empty.RememberLocation();
    EXPECT_EQ(empty.GetLocationHistory(), "/only");
}

TEST(NewProjectCheck, RefusesInOrderWithTheirMessages) {
    TTempDir dir;
    QVPrjType prjType;
    ASSERT_TRUE(prjType.Open((Install + "/templates/Fixture.cpt").c_str()));
    // Each planted file sets up one refusal: an existing project file gives 76088, and a file the
    // template would generate, at the top or in a sub-folder, gives 76089.
    dir.Write("taken/Taken.qvp", "");
    dir.Write("busy/Busy/top.txt", "");
    dir.Write("deep/Deep/src/sub/deep.c", "");
    dir.Write("Documents/rel/Demo/Demo.qvp", "");
    const std::string documents = dir / "Documents";
    // The first row has both a bad name and a bad location, and only the name's message comes. A
    // colon is refused inside a path but accepted in "C:". The names "." and ".." are refused,
    // while "..." is an ordinary name.
    const struct {
        std::string name;
        std::string location;
        int message; // 0: accepted
    } cases[] = {
        {"a?b", "bad:location", 76086},     {"a|b", "/x", 76086},
        {"Demo", dir / "x:y", 76087},       {"Demo", "C:", 0},
        {"Taken", dir / "taken", 76088},    {"Busy", dir / "busy/Busy", 76089},
        {"Deep", dir / "deep/Deep", 76089}, {"Demo", "rel/Demo", 76088},  // relative: under Documents
        {"Demo", dir / "fresh/Demo", 0},    {"..", dir / "up/..", 76086}, // the folder above the location
        {".", dir / "up/.", 76086},         {"...", dir / "up/...", 0},
    };
    for (const auto& c : cases) {
        TNewProjectModel model("");
        model.ProjectName = c.name;
        model.LocationText = c.location;
        TRecorded recorded;
        EXPECT_EQ(model.CheckNameAndLocation(prjType, documents, recorded.Sink()), c.message == 0) << c.location;
        // A refusal sends exactly one message, and an accepted pair sends none.
        EXPECT_EQ(recorded.ids, c.message ? std::vector<int>{c.message} : std::vector<int>{}) << c.location;
    }
    TNewProjectModel relative("");
    relative.ProjectName = "Other";
    relative.LocationText = "rel/Other";
    relative.LocationChanged();
    TRecorded recorded;
    EXPECT_TRUE(relative.CheckNameAndLocation(prjType, documents, recorded.Sink()));
    // Once a relative location is accepted, the base becomes the Documents folder itself, not
    // "rel" below it.
    EXPECT_EQ(relative.BaseLocation, documents);
}
