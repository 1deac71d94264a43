#include "DirBrowser.h"
#include "Path.h"
#include "TempDir.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Two folders of a scratch folder stand for two drives.
class DirBrowserTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string c = dir / "c", d = dir / "d";
    TDirBrowser browser;

    void SetUp() override {
        dir.Write("c/src/main.c", "int main;\n");
        dir.Write("c/src/util.h", "");
        dir.Write("c/readme.txt", "");
        std::filesystem::create_directories(c + "/empty");
        dir.Write("c/one/only.c", "");
        dir.Write("d/data/x.bin", "");
        browser.ListDrives = [this] {
            return std::vector<TDriveEntry>{{c, c + TDirBrowser::DriveTypeText(TDirBrowser::dtFixed)},
                                            {d, d + TDirBrowser::DriveTypeText(TDirBrowser::dtRemote)}};
        };
    }
    std::vector<std::string> Names(const TDirNode* node) {
        std::vector<std::string> names;
        for (const auto& child : node->Children)
            names.push_back(child->Text);
        return names;
    }
    void Choose(int item) {
        browser.DriveItemIndex = item;
        browser.DriveChange();
    }
};

} // namespace

TEST_F(DirBrowserTest, SortOrdersPutFoldersFirst) {
    dir.Write("c/s/b.c", "");
    dir.Write("c/s/a.h", "");
    dir.Write("c/s/c.c", "");
    std::filesystem::create_directories(c + "/s/Zed");
    std::filesystem::create_directories(c + "/s/alpha");
    browser.Create(c + "/s");
    ASSERT_NE(browser.Selected, nullptr);
    EXPECT_EQ(browser.Selected->Text, "s");
    EXPECT_EQ(Names(browser.Selected), (std::vector<std::string>{"alpha", "Zed", "a.h", "b.c", "c.c"}));
    browser.SetSortByType(true);
    EXPECT_EQ(Names(browser.Selected), (std::vector<std::string>{"alpha", "Zed", "b.c", "c.c", "a.h"}));
    browser.SetSortByType(false);
    EXPECT_EQ(Names(browser.Selected), (std::vector<std::string>{"alpha", "Zed", "a.h", "b.c", "c.c"}));
}

TEST_F(DirBrowserTest, FoldersFillLazily) {
    browser.Create("");
    ASSERT_NE(browser.Root, nullptr);
    EXPECT_EQ(browser.Root->Text, c);
    EXPECT_TRUE(browser.Root->Expanded);
    EXPECT_EQ(Names(browser.Root.get()), (std::vector<std::string>{"empty", "one", "src", "readme.txt"}));
    TDirNode* empty = browser.Root->Child("empty");
    TDirNode* one = browser.Root->Child("one");
    EXPECT_TRUE(empty->Children.empty()); // no expand button
    ASSERT_TRUE(one->HasPlaceholder());   // one placeholder until first expanded
    browser.Expanding(one);
    EXPECT_EQ(Names(one), std::vector<std::string>{"only.c"});
    EXPECT_EQ(browser.Selected, one);
    EXPECT_EQ(browser.NodePath(one->Children.front().get()), c + "/one/only.c");
    EXPECT_EQ(browser.NodePath(browser.Root.get()), c);
    EXPECT_EQ(browser.Root->Child("SRC"), browser.Root->Child("src")); // names match without regard to case
}

TEST_F(DirBrowserTest, SelectPathFallsBackToTheDeepestFolderFound) {
    browser.Create("");
    ASSERT_TRUE(browser.SelectPath(c + "/src"));
    EXPECT_EQ(browser.Selected->Text, "src");
    // Not a folder: false, nothing changes.
    TDirNode* before = browser.Selected;
    EXPECT_FALSE(browser.SelectPath(c + "/src/main.c"));
    EXPECT_FALSE(browser.SelectPath(c + "/gone"));
    EXPECT_EQ(browser.Selected, before);
    // A folder made after its parent was listed: the descent stops at the parent, which is selected.
    std::filesystem::create_directories(c + "/src/late");
    EXPECT_FALSE(browser.SelectPath(c + "/src/late"));
    EXPECT_EQ(browser.Selected->Text, "src");
    // A path under no drive names nothing.
    EXPECT_FALSE(browser.SelectPath("/"));
}

TEST_F(DirBrowserTest, EachDriveRemembersItsPath) {
    browser.Create(c + "/src");
    EXPECT_EQ(browser.CurrentDrive, c);
    EXPECT_EQ(browser.DriveItemIndex, 0);
    TDirNode* root = browser.Root.get();
    // Choosing the same drive again does not rebuild the tree.
    Choose(0);
    EXPECT_EQ(browser.Root.get(), root);
    EXPECT_EQ(browser.CurrentBrowsePath, c + "/src");
    // A drive not visited yet shows its root.
    Choose(1);
    EXPECT_EQ(browser.CurrentDrive, d);
    EXPECT_EQ(browser.CurrentBrowsePath, d);
    EXPECT_EQ(browser.Selected, browser.Root.get());
    // Back on the first drive, its folder again.
    Choose(0);
    EXPECT_EQ(browser.CurrentBrowsePath, c + "/src");
    ASSERT_NE(browser.Selected, nullptr);
    EXPECT_EQ(browser.Selected->Text, "src");
    // Only changes after the first one take the focus.
    browser.DriveItemIndex = 1;
    EXPECT_TRUE(browser.DriveChange());
}

TEST_F(DirBrowserTest, FileBrowserDirNamingAFileSelectsIt) {
    browser.Create(c + "/src/main.c");
    ASSERT_NE(browser.Selected, nullptr);
    EXPECT_EQ(browser.Selected->Text, "main.c");
    EXPECT_EQ(browser.CurrentBrowsePath, c + "/src/main.c");
    std::string path;
    EXPECT_TRUE(browser.SelectedFile(path));
    EXPECT_EQ(path, c + "/src/main.c");
    // A folder is not opened.
    browser.SelectPath(c + "/src");
    EXPECT_FALSE(browser.SelectedFile(path));
}

TEST_F(DirBrowserTest, RefreshRefillsAndLeavesNoDriveSelected) {
    browser.Create(c + "/src");
    dir.Write("c/src/new.c", "");
    browser.Refresh();
    EXPECT_EQ(browser.DriveItemIndex, -1);
    EXPECT_EQ(Names(browser.Selected), (std::vector<std::string>{"main.c", "new.c", "util.h"}));
    // A folder that is gone: its parent is refilled and selected.
    std::filesystem::remove_all(c + "/src");
    browser.Refresh();
    EXPECT_EQ(browser.Selected, browser.Root.get());
    EXPECT_EQ(browser.Root->Child("src"), nullptr);
    // After docking the drive list is filled again and the current drive selected; the tree stays.
    TDirNode* root = browser.Root.get();
    browser.EndDock();
    EXPECT_EQ(browser.DriveItemIndex, 0);
    EXPECT_EQ(browser.Root.get(), root);
}

TEST_F(DirBrowserTest, DrivesAreKeyedByTheirRoot) {
    // A drive inside another: a path belongs to the deepest root it lies under.
    std::string inner = c + "/one";
    browser.ListDrives = [&] { return std::vector<TDriveEntry>{{c, c}, {inner, inner}}; };
    browser.FillDriveCombo();
    EXPECT_EQ(browser.DriveOf(inner + "/only.c"), inner);
    EXPECT_EQ(browser.DriveOf(c + "/onesie"), c);
    EXPECT_EQ(browser.DriveOf(d), "");
    EXPECT_EQ(browser.DriveItemOf(inner), 1);
    EXPECT_EQ(TDirBrowser::DriveTypeText(TDirBrowser::dtRemovable), "     FlOPPY");
    EXPECT_EQ(TDirBrowser::DriveTypeText(99), "     UNKNOWN");
    std::vector<TDriveEntry> system = TDirBrowser::SystemDrives();
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(system.front().Root, "/");
    EXPECT_EQ(system.front().Entry, "/     ");
}

TEST_F(DirBrowserTest, AnUnreadableDriveGivesAnEmptyTree) {
    browser.ListDrives = [&] { return std::vector<TDriveEntry>{{dir / "missing", "x"}, {c, c}}; };
    browser.Create("");
    EXPECT_EQ(browser.Root, nullptr);
    Choose(1);
    ASSERT_NE(browser.Root, nullptr);
}
