// The file tree's logic without a window: the shape of a loaded group, the operations the main window calls,
// the popup menu's items, folder editing, removing and the drag-and-drop decisions.
#include <gtest/gtest.h>

#include <set>

#include "FileTree.h"
#include "FileTreeFixture.h"
#include "Folder.h"
#include "PromptService.h"

namespace {

// Holds what a test works on: the group in g, the tree under test, and hooks that stand in for the
// main window. Tests call the tree's methods and then compare both sides, the nodes and the
// project entries, because an operation has to change the two together. The constructor does not
// load the group, so a test can show files before LoadProjectGroup as well as after it.
class FileTreeTest : public ::testing::Test {
protected:
    // The hooks capture this and touch open, recent and parsed, which are declared after tree.
    // That works because the constructor body runs only once every member has been built.
    FileTreeTest() : prompts(scripted) {
        // The set is read at the moment of the call, so a test decides what an editor shows by
        // assigning open just before the operation. The lookup compares exact strings, so the
        // paths must be spelled as the tree passes them.
        tree.Hooks.IsFileOpen = [this](const std::string& f) { return open.count(f) != 0; };
        tree.Hooks.AddRecentProject = [this](const std::string& f) { recent.push_back(f); };
        tree.Hooks.ParseFile = [this](const std::string& f) { parsed.push_back(f); };
    }

    // Members are built from top to bottom and destroyed in reverse. The group therefore exists
    // before the tree and outlives it, and scripted must stay above prompts, which is constructed
    // from it.
    TOpenGroup g;
    TScriptedPromptService scripted;
    TPromptServiceScope prompts;
    TFileTree tree;
    std::set<std::string> open;
    std::vector<std::string> recent, parsed;
};

TEST_F(FileTreeTest, GroupLoadsInFolderOrderWithImagesAndTheActiveProjectBold) {
    // An open file of no project comes after the group; one of a project leaves the top level when it loads.
    tree.ShowFile(g / "notes.txt");
    tree.ShowFile(g / "src/util.c");
    // Other spellings of project files: through a linked folder, and a link to the file itself.
    std::filesystem::create_directory_symlink(g / "src", g / "linked");
    std::filesystem::create_symlink(g / "src/util.h", g / "alias.h");
    // As strings, linked/main.cpp and alias.h match no project entry. The dump below shows neither
    // at the top level, so loading has to recognise that two paths lead to the same file rather
    // than compare names.
    tree.ShowFile(g / "linked/main.cpp");
    tree.ShowFile(g / "alias.h");
    int progressCalls = 0;
    tree.Hooks.DrawProgress = [&](int, int) { ++progressCalls; };
    tree.LoadProjectGroup();
    // Order matters here. Files outside folders stay where the project lists them, between Source
    // and Headers in App, instead of being gathered after the folders. notes.txt was shown before
    // the group was loaded and still ends up below it.
    EXPECT_EQ(DumpTree(tree), "Work #11 +\n"
                              "  App #0 + B\n"
                              "    Source #2 +\n"
                              "      main.cpp #4\n"
                              "      util.c #6\n"
                              "    readme.txt #8\n"
                              "    Makefile #3\n"
                              "    Headers #2 +\n"
                              "      util.h #5\n"
                              "      types.HPP #7\n"
                              "      db.ch #9\n"
                              "      db.chs #10\n"
                              "  Lib #0\n"
                              "    Code #1\n"
                              "    lib.c #6\n"
                              "  Tools #0\n" +
                                  (g / "notes.txt") + " #8\n");
    // Only the fact that progress is reported is checked; the number of calls is left open.
    EXPECT_GT(progressCalls, 0);
    TFileTreeNode* app = tree.GroupNode()->Children[0].get();
    EXPECT_EQ(app->Data.name, g.App()->GetFileName());
    EXPECT_EQ(app->Data.project, g.App());
    EXPECT_TRUE(app->Data.flag);
    EXPECT_EQ(tree.Selected, app);
    EXPECT_EQ(tree.FindActiveProjectNode(), app);
    EXPECT_EQ(tree.GroupNode()->Data.name, g / "Work.qvpg");
}

TEST_F(FileTreeTest, ReloadingAProjectRebuildsItUnderTheSameNode) {
    tree.LoadProjectGroup();
    for (TProject* old : {g.Lib(), g.Tools()}) {
        TFileTreeNode* node = NodeByText(tree, old->GetName());
        // The node addresses are taken before the reload, so the loop below proves that the same
        // node objects remain in the same order, not merely nodes with equal texts.
        const std::vector<TFileTreeNode*> before = [&] {
            std::vector<TFileTreeNode*> v;
            for (auto& c : tree.GroupNode()->Children)
                v.push_back(c.get());
            return v;
        }();
        // A second object of the same file, the way a damaged project is opened again.
        TProject again("", old->GetFileName(), "2.0", false);
        // This folder exists only in the second object. Finding it as the last child shows that
        // the children were rebuilt from the object passed in and not kept from the earlier load.
        again.AddFolder("Extra");
        tree.LoadProject(&again);
        EXPECT_EQ(tree.GroupNode()->Children.size(), 3u);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(tree.GroupNode()->Children[i].get(), before[i]);
        EXPECT_EQ(node->Data.project, &again);
        EXPECT_EQ(node->Children.back()->Text, "Extra");
        // The node now points at again, which lives only for this pass of the loop. Loading the
        // old object puts the node back on a project that outlives the pass, so this must come
        // before again is discarded.
        tree.LoadProject(old);
        again.Discard();
    }
    // Loading a project that is not in the tree appends it.
    TProject extra("Extra", g / "Extra.qvp", "2.0", false);
    tree.LoadProject(&extra);
    EXPECT_EQ(tree.GroupNode()->Children.back()->Text, "Extra");
    EXPECT_EQ(tree.GroupNode()->Children.back()->Data.project, &extra);
    extra.Discard();
}

TEST_F(FileTreeTest, FileOperationsFindTheFirstFileNodeOfTheSameFile) {
    tree.LoadProjectGroup();
    const std::string util = g / "src/util.c";
    const std::string loose = g / "loose.h";
    // The file already has a node in Source, so showing it only selects that node.
    tree.ShowFile(util);
    EXPECT_EQ(tree.Selected, NodeByText(tree, "util.c"));
    // Another spelling of the same file finds the same node.
    tree.ShowFile(g / "src/../src/util.c");
    EXPECT_EQ(tree.Selected, NodeByText(tree, "util.c"));
    // Baseline for the counts that follow: the first ShowFile of loose.h gives top + 1, showing it
    // again keeps top + 1, and closing it returns to top.
    const size_t top = tree.TopNodes().size();
    tree.ShowFile(loose);
    ASSERT_EQ(tree.TopNodes().size(), top + 1);
    // This is a plain pointer to a node the tree owns. It is good until FileClosed(loose) removes
    // the node, which is why the check after that searches by text instead.
    TFileTreeNode* looseNode = tree.TopNodes().back().get();
    // A file of no project shows its full path and has its flag cleared, while a project file
    // shows only its file name.
    EXPECT_EQ(looseNode->Text, loose);
    EXPECT_FALSE(looseNode->Data.flag);
    EXPECT_EQ(looseNode->ImageIndex, imgH);
    tree.ShowFile(loose);
    EXPECT_EQ(tree.TopNodes().size(), top + 1);
    EXPECT_EQ(tree.Selected, looseNode);
    // An editor still being made has no name yet: it names no file.
    tree.ShowFile("");
    EXPECT_EQ(tree.TopNodes().size(), top + 1);

    tree.MarkFileModified(util, true);
    // The second call must not add a second star: marking a file that is already marked changes
    // nothing.
    tree.MarkFileModified(util, true);
    EXPECT_EQ(NodeByText(tree, "util.c")->Text, "util.c*");
    tree.MarkFileModified(util, false);
    EXPECT_EQ(NodeByText(tree, "util.c")->Text, "util.c");
    tree.MarkFileModified(util, true);
    tree.FileClosed(util); // a project file stays, without its mark
    EXPECT_EQ(NodeByText(tree, "util.c")->Text, "util.c");
    tree.MarkFileModified(loose, true);
    EXPECT_EQ(looseNode->Text, loose + "*");
    tree.FileClosed(loose); // a file of no project goes
    EXPECT_EQ(tree.TopNodes().size(), top);
    EXPECT_EQ(NodeByText(tree, loose), nullptr);

    // The group's and a project's own files opened in an editor are no file nodes: closing them keeps the tree.
    tree.FileClosed(g / "Work.qvpg");
    tree.FileClosed(g.Lib()->GetFileName());
    // App's text stays without a star. A project's mark comes from its own modified state through
    // UpdateCaptions, not from marking its file here.
    tree.MarkFileModified(g.App()->GetFileName(), true);
    ASSERT_NE(tree.GroupNode(), nullptr);
    EXPECT_EQ(tree.GroupNode()->Children.size(), 3u);
    EXPECT_EQ(tree.GroupNode()->Children[0]->Text, "App");
}

TEST_F(FileTreeTest, AStarInTheFileNameIsNotTheModifiedMark) {
    tree.LoadProjectGroup();
    const std::string util = g / "src/util.c";
    const std::string loose = g / "loose*";
    tree.RenameFile(util, g / "src/util*");
    TFileTreeNode* node = NodeByText(tree, "util*");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Text, "util*");
    // The text goes from util* to util** and back to util*. A trailing star therefore does not
    // tell whether a file is modified; the tree has to know that apart from the text.
    tree.MarkFileModified(g / "src/util*", true);
    EXPECT_EQ(node->Text, "util**");
    tree.MarkFileModified(g / "src/util*", false);
    EXPECT_EQ(node->Text, "util*");
    // The file is not marked at this point, so closing it must strip nothing. Cutting off whatever
    // star ends the text would leave util.
    tree.FileClosed(g / "src/util*");
    EXPECT_EQ(node->Text, "util*");
    tree.ShowFile(loose);
    EXPECT_EQ(tree.TopNodes().back()->Text, loose);
    // The old text ends in a star without being marked, so the new text must be other* and not
    // other**.
    tree.RenameFile(loose, g / "other*");
    EXPECT_EQ(tree.TopNodes().back()->Text, g / "other*");
}

TEST_F(FileTreeTest, RenameFileMovesTheProjectEntryAndItsBreakpoints) {
    tree.LoadProjectGroup();
    const std::string oldName = g / "src/util.c";
    const std::string newName = g / "src/helpers.cpp";
    g.App()->AddBreakpoint(oldName, 7);
    // Marking the file before the rename checks that the mark is carried over: util.c* becomes
    // helpers.cpp*, and the image follows the new extension from C to C++.
    tree.MarkFileModified(oldName, true);
    tree.RenameFile(oldName, newName);
    TFileTreeNode* node = NodeByText(tree, "helpers.cpp");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Data.name, newName);
    EXPECT_EQ(node->Text, "helpers.cpp*");
    EXPECT_EQ(node->ImageIndex, imgCpp);
    // The renamed entry keeps its second place in Source rather than being removed and appended.
    EXPECT_EQ(FolderFiles(g.App(), "Source"), "main.cpp helpers.cpp");
    EXPECT_EQ(g.App()->GetBreakpoints().at(0)->GetFileName(), newName);

    // A file of no project keeps its full path as text.
    tree.ShowFile(g / "a.txt");
    tree.RenameFile(g / "a.txt", g / "b.c");
    EXPECT_EQ(tree.TopNodes().back()->Text, g / "b.c");
    EXPECT_EQ(tree.TopNodes().back()->ImageIndex, imgC);
    tree.RenameFile(g / "nowhere.c", g / "x.c"); // no node: nothing
    EXPECT_EQ(NodeByText(tree, g / "x.c"), nullptr);
}

TEST_F(FileTreeTest, CaptionsActivationClosingAndRemoving) {
    tree.LoadProjectGroup();
    g.Lib()->SetModified(true);
    g.group->SetModified(true);
    // The modified state is set on the project objects, and the node texts are brought in line by
    // this call. App was not modified, so it gains no star.
    tree.UpdateCaptions();
    EXPECT_EQ(tree.GroupNode()->Text, "Work*");
    EXPECT_EQ(NodeByText(tree, "Lib")->Text, "Lib*");
    EXPECT_EQ(NodeByText(tree, "App")->Text, "App");

    // The global is set first and the tree is told afterwards; the tree call then moves the bold
    // mark, expands the node and selects it.
    CurrentProject = g.Lib();
    tree.SetActiveProject(g.Lib());
    TFileTreeNode* lib = NodeByText(tree, "Lib");
    EXPECT_TRUE(lib->Bold());
    EXPECT_TRUE(lib->Expanded);
    EXPECT_FALSE(NodeByText(tree, "App")->Bold());
    EXPECT_EQ(tree.Selected, lib);

    // Closing clears the node's flag, collapses it and hands the project's file name to the recent
    // list exactly once. The node itself stays in the tree.
    tree.ProjectClosed(g.Lib());
    EXPECT_FALSE(lib->Data.flag);
    EXPECT_FALSE(lib->Expanded);
    EXPECT_EQ(recent, std::vector<std::string>{g.Lib()->GetFileName()});

    // A project node without children goes as well.
    tree.ShowFile(g / "other.c");
    tree.RemoveProject(g.Tools());
    EXPECT_EQ(NodeByText(tree, "Tools"), nullptr);
    EXPECT_EQ(tree.GroupNode()->Children.size(), 2u);

    // Clearing keeps the files of no project.
    tree.Clear();
    ASSERT_EQ(tree.TopNodes().size(), 1u);
    EXPECT_EQ(tree.TopNodes()[0]->Text, g / "other.c");
    // CurrentProject still points at Lib, but its node went with the group, so the search has to
    // return null instead of a stale node.
    EXPECT_EQ(tree.FindActiveProjectNode(), nullptr);
}

TEST_F(FileTreeTest, PopupMenuItemsByNode) {
    tree.LoadProjectGroup();
    tree.ShowFile(g / "free.c");
    const int fileItems = miOpen | miRename | miCompile | miProperties;
    // The items depend on the kind of node and on whether its project is the active one: compare
    // App with Lib, Source with Code, and main.cpp with lib.c. The whole mask is compared, so one
    // item too many fails just like a missing one.
    const struct {
        const char* node;
        int items;
    } rows[] = {
        {"Work", 0},
        {"App", miActivate | miAddProjectFile | miBuild | miNewFolder | miRemoveProject | miProjectSettings},
        {"Lib", miActivate | miRemoveProject},
        {"Source", miNewFolder | miRenameFolder | miAddFiles | miDelete},
        {"Code", 0},
        {"main.cpp", fileItems | miDelete},
        {"readme.txt", fileItems | miDelete},
        {"lib.c", miOpen},
    };
    for (const auto& row : rows) {
        TFileTreeNode* node = NodeByText(tree, row.node);
        ASSERT_NE(node, nullptr) << row.node;
        EXPECT_EQ(tree.MenuItems(node), row.items) << row.node;
    }
    // free.c was shown after the group was loaded, so it is the last top-level node. It belongs to
    // no project and so lacks miDelete.
    EXPECT_EQ(tree.MenuItems(tree.TopNodes().back().get()), fileItems);
    EXPECT_EQ(tree.MenuItems(nullptr), 0);
}

TEST_F(FileTreeTest, FolderNamesThatExistAreRefusedWith76070) {
    tree.LoadProjectGroup();
    const std::string unchanged = DumpTree(tree);
    for (const char* name : {"Source", "Headers"}) {
        // An answer is queued before each call because a refusal shows a message box. Two new
        // folders and two renames are refused, which makes the four prompts counted below.
        scripted.Answer(IDOK);
        EXPECT_FALSE(tree.NewFolder(name)) << name;
    }
    // Renaming a folder to its own name counts as a folder that exists.
    scripted.Answer(IDOK);
    EXPECT_FALSE(tree.RenameFolder(NodeByText(tree, "Source"), "Source"));
    scripted.Answer(IDOK);
    EXPECT_FALSE(tree.RenameFolder(NodeByText(tree, "Source"), "Headers"));
    ASSERT_EQ(scripted.shown.size(), 4u);
    for (const auto& shown : scripted.shown) {
        EXPECT_EQ(shown.text, "A folder with the specified name already exists, please choose another name.");
        EXPECT_EQ(shown.flags, MB_OK | MB_ICONERROR);
    }
    EXPECT_EQ(DumpTree(tree), unchanged);
    std::vector<std::string> names;
    g.App()->GetFolderNames(names);
    // Source and Headers are two of the names; the files outside folders are kept under
    // NotInFolderName, which makes the third.
    EXPECT_EQ(names.size(), 3u);

    // Names compare byte for byte; a new folder goes last under the active project, whichever node is selected.
    tree.Select(NodeByText(tree, "main.cpp"));
    // The name differs from Source only in case and is accepted. AddFileToActiveProject is looser
    // and finds Headers when given HEADERS.
    EXPECT_TRUE(tree.NewFolder("source"));
    TFileTreeNode* app = NodeByText(tree, "App");
    EXPECT_EQ(app->Children.back()->Text, "source");
    EXPECT_EQ(app->Children.back()->Kind(), NodeKindFolder);
    EXPECT_TRUE(tree.RenameFolder(NodeByText(tree, "Headers"), "Include"));
    EXPECT_NE(g.App()->FindFolder("Include"), nullptr);
    EXPECT_EQ(g.App()->FindFolder("Headers"), nullptr);
    EXPECT_NE(NodeByText(tree, "Include"), nullptr);
}

TEST_F(FileTreeTest, FolderNamesAVersionOneProjectCannotStoreSayWhy) {
    tree.LoadProjectGroup();
    const std::string file = g.dir.Write("old/old.qvp", "[Project]\r\nProjectName=old\r\nProjectType=\r\n[Src]\r\n");
    TProject old("", file, "1.0", false);
    // The pointer is saved because old is a local object; CurrentProject must not still refer to
    // it when the test ends.
    TProject* current = CurrentProject;
    // NewFolder works on CurrentProject, so old does not have to be loaded into the tree. The
    // Source node renamed below belongs to App, yet its new name is refused by the limits of the
    // current project.
    CurrentProject = &old;
    for (const char* name : {"a[b", "x=y", "what?", "$Watches$", "Project"}) {
        scripted.Answer(IDOK);
        EXPECT_FALSE(tree.NewFolder(name)) << name;
        scripted.Answer(IDOK);
        EXPECT_FALSE(tree.RenameFolder(NodeByText(tree, "Source"), name)) << name;
        ASSERT_FALSE(scripted.shown.empty()) << name;
        EXPECT_EQ(scripted.shown.back().text,
                  std::string("A project of version 1.0 cannot store the folder name \"") + name +
                      "\": the name must not hold [, ], =, ? or a line break, nor be Project, $Breakpoints$ or "
                      "$Watches$.")
            << name;
        EXPECT_EQ(scripted.shown.back().flags, MB_OK | MB_ICONERROR);
    }
    // A name that exists is still the message that says so.
    scripted.Answer(IDOK);
    // Src comes from the section in the file written above and is a name this version can store,
    // so only the message about an existing folder applies.
    EXPECT_FALSE(tree.NewFolder("Src"));
    EXPECT_EQ(scripted.shown.back().text,
              "A folder with the specified name already exists, please choose another name.");
    EXPECT_EQ(old.FindFolder("a[b"), nullptr);
    CurrentProject = current;
    old.Discard();
}

TEST_F(FileTreeTest, RemovingKeepsFilesThatAnEditorShowsAsTopLevelNodes) {
    tree.LoadProjectGroup();
    // One file of Source and one of Headers count as open, while readme.txt does not. After
    // removal the open ones remain as top-level nodes and readme.txt disappears.
    open = {g / "src/main.cpp", g / "src/util.h"};
    tree.RemoveFromProject(NodeByText(tree, "main.cpp"));
    tree.RemoveFromProject(NodeByText(tree, "readme.txt"));
    EXPECT_EQ(FolderFiles(g.App(), "Source"), "util.c");
    EXPECT_EQ(FolderFiles(g.App(), NotInFolderName), "Makefile");
    // Removing a folder treats its files the same way: util.h is open and moves to the top level,
    // and the other files of Headers go with the folder.
    tree.RemoveFromProject(NodeByText(tree, "Headers"));
    EXPECT_EQ(g.App()->FindFolder("Headers"), nullptr);
    EXPECT_FALSE(g.App()->HasFile(g / "src/util.h"));
    std::vector<std::string> top;
    for (auto& n : tree.TopNodes())
        top.push_back(n->Text);
    EXPECT_EQ(top, (std::vector<std::string>{"Work", g / "src/main.cpp", g / "src/util.h"}));
    // Starts at 1 because node 0 is the group. The cleared flag marks these nodes as files of no
    // project.
    for (size_t i = 1; i < tree.TopNodes().size(); ++i)
        EXPECT_FALSE(tree.TopNodes()[i]->Data.flag);
    // A file of another project is not removed through the current one.
    tree.RemoveFromProject(NodeByText(tree, "lib.c"));
    EXPECT_EQ(FolderFiles(g.Lib(), NotInFolderName), "lib.c");
}

TEST_F(FileTreeTest, AddingToTheActiveProject) {
    tree.LoadProjectGroup();
    const std::string saved = g / "src/new.c";
    tree.ShowFile(saved);
    tree.MarkFileModified(saved, true);
    // The folder name is matched without regard to case; the top-level node gives way to the new one.
    tree.AddFileToActiveProject(2, "HEADERS", saved);
    EXPECT_EQ(FolderFiles(g.App(), "Headers"), "util.h types.HPP db.ch db.chs new.c");
    TFileTreeNode* headers = NodeByText(tree, "Headers");
    // The star set on the top-level node has to survive the move, so that an unsaved file still
    // shows as modified inside the project.
    EXPECT_EQ(headers->Children.back()->Text, "new.c*");
    EXPECT_TRUE(headers->Children.back()->Data.flag);
    EXPECT_EQ(tree.TopNodes().size(), 1u);
    EXPECT_EQ(parsed, std::vector<std::string>{saved});

    tree.AddFileToActiveProject(1, "", g / "top.txt");
    EXPECT_EQ(FolderFiles(g.App(), NotInFolderName), "readme.txt Makefile top.txt");
    EXPECT_EQ(NodeByText(tree, "App")->Children.back()->Text, "top.txt");
    // A file the project holds, a folder that is not there, or no active project: nothing.
    const std::string before = DumpTree(tree);
    // new.c already lies in Headers, so asking for it outside folders is refused too: the project
    // as a whole is searched, not just the target place.
    tree.AddFileToActiveProject(1, "", saved);
    tree.AddFileToActiveProject(2, "Nowhere", g / "x.c");
    CurrentProject = nullptr;
    tree.AddFileToActiveProject(1, "", g / "y.c");
    EXPECT_EQ(DumpTree(tree), before);
}

TEST_F(FileTreeTest, DropIsAcceptedOnlyWithinTheCurrentProjectOrOutOfIt) {
    tree.LoadProjectGroup();
    tree.ShowFile(g / "free.c");
    TFileTreeNode* free = tree.TopNodes().back().get();
    // Work and empty space both mean taking the file out of its project. That is allowed for
    // main.cpp but not for lib.c, whose project is not the current one. Folders and projects
    // cannot be dragged at all.
    const struct {
        const char* dragged; // "" the file of no project
        const char* target;  // "" empty space
        bool accepted;
    } rows[] = {
        {"main.cpp", "Headers", true},
        {"main.cpp", "readme.txt", true},
        {"main.cpp", "App", true},
        {"main.cpp", "Work", true},
        {"main.cpp", "", true},
        {"main.cpp", "lib.c", false},
        {"main.cpp", "Code", false},
        {"main.cpp", "Lib", false},
        {"lib.c", "Code", false},
        {"lib.c", "", false},
        {"", "Source", true},
        {"", "Lib", false},
        {"", "", true},
        {"Source", "Headers", false},
        {"App", "", false},
    };
    for (const auto& row : rows) {
        TFileTreeNode* dragged = *row.dragged ? NodeByText(tree, row.dragged) : free;
        TFileTreeNode* target = *row.target ? NodeByText(tree, row.target) : nullptr;
        // Each row ends its drag before the next begins, and nothing is dropped, so one tree
        // serves the whole table.
        tree.StartDrag(dragged);
        EXPECT_EQ(tree.DragOver(target), row.accepted) << row.dragged << " -> " << row.target;
        tree.SkipEndDrag = true;
        tree.EndDrag();
    }
}

TEST_F(FileTreeTest, DroppingMovesTheFileInTheProject) {
    tree.LoadProjectGroup();
    // Plays the calls of a real drag in order: select, start, hover, drop, end. The ASSERT inside
    // returns from this lambda only, so a refused target skips the drop while the test goes on.
    auto drag = [&](const std::string& from, const std::string& to) {
        TFileTreeNode* dragged = NodeByText(tree, from);
        TFileTreeNode* target = to.empty() ? nullptr : NodeByText(tree, to);
        tree.Select(dragged);
        tree.StartDrag(dragged);
        ASSERT_TRUE(tree.DragOver(target)) << from << " -> " << to;
        tree.DragDrop(target);
        tree.EndDrag();
    };
    // Before another file of the same folder: reordered in the project file too.
    drag("db.ch", "util.h");
    EXPECT_EQ(FolderFiles(g.App(), "Headers"), "db.ch util.h types.HPP db.chs");
    // On itself: nothing.
    const std::string before = DumpTree(tree);
    drag("util.h", "util.h");
    EXPECT_EQ(DumpTree(tree), before);
    EXPECT_EQ(FolderFiles(g.App(), "Headers"), "db.ch util.h types.HPP db.chs");
    // Onto a folder: its last file; onto the project: the files outside folders.
    drag("main.cpp", "Headers");
    EXPECT_EQ(FolderFiles(g.App(), "Source"), "util.c");
    EXPECT_EQ(FolderFiles(g.App(), "Headers"), "db.ch util.h types.HPP db.chs main.cpp");
    // Dropping on the project node appends, so util.c comes after readme.txt and Makefile.
    drag("util.c", "App");
    EXPECT_EQ(FolderFiles(g.App(), NotInFolderName), "readme.txt Makefile util.c");
    EXPECT_EQ(NodeByText(tree, "App")->Children.back()->Text, "util.c");

    // Out to the group node: it leaves the project, and stays only while an editor shows it.
    open = {g / "readme.txt"};
    drag("readme.txt", "Work");
    drag("Makefile", "");
    EXPECT_EQ(FolderFiles(g.App(), NotInFolderName), "util.c");
    ASSERT_EQ(tree.TopNodes().size(), 2u);
    TFileTreeNode* readme = tree.TopNodes().back().get();
    EXPECT_EQ(readme->Text, g / "readme.txt");
    EXPECT_FALSE(readme->Data.flag);
    EXPECT_EQ(NodeByText(tree, "Makefile"), nullptr);

    // Back in before a file: it joins the project at the place of the file nodes before it.
    tree.Select(readme);
    tree.StartDrag(readme);
    // Two file nodes, db.ch and util.h, come before types.HPP, so readme.txt becomes the third
    // entry of Headers.
    TFileTreeNode* types = NodeByText(tree, "types.HPP");
    ASSERT_TRUE(tree.DragOver(types));
    tree.DragDrop(types);
    tree.EndDrag();
    EXPECT_EQ(FolderFiles(g.App(), "Headers"), "db.ch util.h readme.txt types.HPP db.chs main.cpp");
    EXPECT_TRUE(readme->Data.flag);
    EXPECT_EQ(readme->Text, "readme.txt");
    // The pointer taken before the drop is still the node in use: the same node is moved under
    // Headers, with its flag set and its text cut to the file name.
    EXPECT_EQ(readme->Parent, NodeByText(tree, "Headers"));
}

TEST_F(FileTreeTest, AFileRenamedOnDiskIsFollowedEverywhere) {
    tree.LoadProjectGroup();
    std::vector<std::string> calls;
    tree.Hooks.RenameFileTab = [&](const std::string& a, const std::string& b) {
        calls.push_back("tab " + a + " " + b);
    };
    tree.Hooks.RenameEditor = [&](const std::string& a, const std::string& b) { calls.push_back("ed " + a + " " + b); };
    const std::string oldName = g / "src/util.h";
    const std::string newName = g / "src/util.hpp";
    // Both files exist after this copy. FileRenamedOnDisk is the step that deletes the old one, so
    // the new file must be in place before it is called.
    std::filesystem::copy_file(oldName, newName); // what the dialog does
    tree.FileRenamedOnDisk(NodeByText(tree, "util.h"), newName);
    EXPECT_FALSE(std::filesystem::exists(oldName));
    EXPECT_TRUE(std::filesystem::exists(newName));
    TFileTreeNode* node = NodeByText(tree, "util.hpp");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ImageIndex, imgHpp);
    EXPECT_TRUE(g.App()->HasFile(newName));
    EXPECT_FALSE(g.App()->HasFile(oldName));
    // The order is fixed, tab first and then editor, with one call each, and both receive the old
    // name before the new one.
    EXPECT_EQ(calls, (std::vector<std::string>{"tab " + oldName + " " + newName, "ed " + oldName + " " + newName}));
}

TEST_F(FileTreeTest, ADamagedProjectCannotBeExpanded) {
    tree.LoadProjectGroup();
    TFileTreeNode* tools = NodeByText(tree, "Tools");
    g.Tools()->Discard();
    // The project was discarded just above, so the request is turned down and the node stays
    // collapsed.
    tree.SetExpanded(tools, true);
    EXPECT_FALSE(tools->Expanded);
    TFileTreeNode* code = NodeByText(tree, "Code");
    // A folder's image follows its state, so it has to change on expanding and change back on
    // collapsing.
    tree.SetExpanded(code, true);
    EXPECT_EQ(code->ImageIndex, imgFolderOpen);
    tree.SetExpanded(code, false);
    EXPECT_EQ(code->ImageIndex, imgFolderClosed);
}

TEST(FileTreeImages, ByExtensionWithoutRegardToCase) {
    // Only what follows the last dot of the file name counts: a.tar.h is a header, while in
    // dir.c/a the dot belongs to the directory and the file has no extension. Unknown extensions
    // such as cc get the general file image.
    const struct {
        const char* name;
        int image;
    } rows[] = {{"a.h", imgH},     {"a.HPP", imgHpp},    {"a.c", imgC},     {"a.Cpp", imgCpp},
                {"a.ch", imgCh},   {"a.chs", imgChs},    {"a.TXT", imgTxt}, {"Makefile", imgFile},
                {"a.cc", imgFile}, {"dir.c/a", imgFile}, {"a.tar.h", imgH}};
    for (const auto& row : rows)
        EXPECT_EQ(FileImageIndex(row.name), row.image) << row.name;
}

} // namespace
