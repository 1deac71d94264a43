// The file tree window and the project dialogs offscreen, with scripted prompts; the modal dialogs are
// answered through their controls once they show.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "EditorForm.h"
#include "FileCommands.h"
#include "FileTreeFixture.h"
#include "FileTreeForm.h"
#include "HighTabControl.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "ProjectController.h"
#include "ProjectDialogs.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

// Runs act on the next modal dialog as soon as it shows.
void WhenModal(std::function<void(QWidget*)> act) {
    // The counter and the function live on the heap because the polling lambda runs from timers,
    // long after WhenModal has returned and its locals are gone.
    auto tries = std::make_shared<int>(0);
    // The function keeps a pointer to itself so that it can hand itself to the next timer. The
    // timer gets a copy, so clearing the shared function during a run does not destroy the closure
    // that is running.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, tries, poll] {
        // This runs inside the event loop of the modal dialog, while the code that opened the
        // dialog is still blocked. That is why a test calls WhenModal first and triggers the
        // dialog afterwards.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            act(modal);
            *poll = nullptr; // breaks the cycle
            return;
        }
        // Without a dialog the lambda looks 6000 times with 5 ms between looks, about 30 seconds,
        // and then stops quietly. A test notices a dialog that did not show through its own
        // expectations.
        if (++*tries < 6000)
            QTimer::singleShot(5, *poll);
    };
    // Even with a zero delay the first look waits until control is back in an event loop, so act
    // does not run within this call.
    QTimer::singleShot(0, *poll);
}

// The window's items as the logic's dump writes its nodes.
std::string DumpWidget(QTreeWidget* view) {
    std::string out;
    // A std::function rather than auto, because the lambda has to call itself by name. Capturing
    // by reference is enough, as the walk ends before the function returns.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + item->text(0).toStdString() +
               (item->isExpanded() ? " +" : "") + (item->font(0).bold() ? " B" : "") + "\n";
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        walk(view->topLevelItem(i), 0);
    return out;
}

// The logic's side of the comparison with DumpWidget, so both must keep the same format: two
// spaces for a level, the text, " +" when expanded, " B" when bold. An expanded bold node X one
// level down gives "  X + B". The image number that DumpTree writes is left out, since the widget
// dump has none to compare it with.
std::string DumpWithoutImages(const TFileTree& tree) {
    std::string out;
    tree.ForEach([&](TFileTreeNode* node) {
        int depth = 0;
        for (const TFileTreeNode* p = node->Parent; p; p = p->Parent)
            ++depth;
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + node->Text + (node->Expanded ? " +" : "") +
               (node->Bold() ? " B" : "") + "\n";
    });
    return out;
}

class FileTreeFormTest : public ::testing::Test {
protected:
    // The form gets the fixture's own model, and the hooks replace the editors: no editor exists
    // in these tests, so the hooks answer from and record into plain members.
    FileTreeFormTest() : scope(prompts) {
        form = std::make_unique<TFileTreeForm>("FileTreeForm", "File Tree", nullptr);
        form->SetTree(&model);
        // A test declares a file open by putting its full path into the set; the lambda reads the
        // set at the time of the call, so later changes count.
        form->Tree().Hooks.IsFileOpen = [this](const std::string& f) { return open.count(f) != 0; };
        form->Tree().Hooks.RenameEditor = [this](const std::string& a, const std::string& b) {
            renamedEditors.push_back(a + " -> " + b);
        };
    }

    // Selects through the view rather than in the model, so the second assertion also proves that
    // the view's change of current item reaches the tree. The text is given without the modified
    // mark, as NodeByText strips it. A failed ASSERT leaves just this helper; the calling test
    // goes on.
    void Select(const std::string& text) {
        TFileTreeNode* node = NodeByText(form->Tree(), text);
        ASSERT_NE(node, nullptr) << text;
        form->FileTreeView->setCurrentItem(form->ItemOf(node));
        ASSERT_EQ(form->Tree().Selected, node);
    }
    std::vector<std::string> VisibleItems() {
        // The popup handler must run first, because it sets which actions are visible for the node
        // that is selected now.
        form->PopupMenuPopup();
        std::vector<std::string> names;
        for (QAction* a : form->PopupMenu->actions())
            if (a->isVisible())
                names.push_back(a->objectName().toStdString());
        return names;
    }
    // Answers the Rename File dialog with each name in turn; the last one is cancelled when cancelLast.
    void AnswerRename(std::vector<std::string> names, bool cancelLast) {
        // The names are captured by value because the lambda runs after AnswerRename has returned.
        // Call this before the click that opens the dialog.
        WhenModal([this, names, cancelLast](QWidget* w) {
            auto* dialog = qobject_cast<TRenameForm*>(w);
            ASSERT_NE(dialog, nullptr);
            // One dialog instance takes the whole list: a refused name leaves it open, and the
            // loop types the next one into it.
            for (size_t i = 0; i < names.size(); ++i) {
                dialog->edit_NewFileName->setText(QString::fromStdString(names[i]));
                // The last name is typed before Cancel is pressed, so the test shows that typed
                // text is dropped. No entry goes into stillOpen for it.
                if (i + 1 == names.size() && cancelLast) {
                    dialog->btn_Cancel->click();
                    return;
                }
                dialog->btn_OK->click();
                // The click returns after the dialog has handled the name, prompts included, so
                // visibility now tells the outcome: true for a refused name, false for an accepted
                // one.
                stillOpen.push_back(dialog->isVisible());
            }
        });
    }

    // The order of the members matters. The group is built first and destroyed last, so the
    // current project is set for the form's whole life; prompts precedes the scope that refers to
    // it, and the model outlives the form that points to it.
    TOpenGroup g;
    TScriptedPromptService prompts;
    TPromptServiceScope scope;
    TFileTree model;
    std::unique_ptr<TFileTreeForm> form;
    std::set<std::string> open;
    std::vector<std::string> renamedEditors;
    std::vector<bool> stillOpen;
};

TEST_F(FileTreeFormTest, TheViewFollowsTheTree) {
    form->Tree().LoadProjectGroup();
    EXPECT_EQ(DumpWidget(form->FileTreeView), DumpWithoutImages(form->Tree()));
    // Loading also moves the view's current item to the active project.
    EXPECT_EQ(form->FileTreeView->currentItem()->text(0), "App");
    // Step by step, as the main window and the menu change it.
    form->Tree().ShowFile(g / "free.c");
    EXPECT_EQ(form->FileTreeView->currentItem()->text(0).toStdString(), g / "free.c");
    form->Tree().MarkFileModified(g / "src/main.cpp", true);
    // With util.h reported as open, deleting its folder must not lose the file from the tree; the
    // check after Clear relies on this.
    open = {g / "src/util.h"};
    Select("Headers");
    form->menu_DeleteClick();
    form->Tree().SetActiveProject(g.Lib());
    form->Tree().UpdateCaptions();
    form->Tree().RenameFile(g / "free.c", g / "free.cpp");
    // One comparison after the whole series: the view was updated in small steps, and a step it
    // missed would show here as a difference from the model.
    EXPECT_EQ(DumpWidget(form->FileTreeView), DumpWithoutImages(form->Tree()));
    // Makes sure that the equality above covers a modified mark, which would also hold if both
    // sides had lost it.
    EXPECT_NE(DumpWidget(form->FileTreeView).find("main.cpp*"), std::string::npos);
    form->Tree().Clear();
    // Clear drops the projects and keeps two files at the top level under their full paths: free.c
    // with its new name, and util.h, which the hook reports open. The modified main.cpp goes, as
    // it is not in the set.
    EXPECT_EQ(DumpWidget(form->FileTreeView), (g / "free.cpp") + "\n" + (g / "src/util.h") + "\n");
    // Collapsing and expanding a folder in the view changes its image in the tree.
    form->Tree().LoadProjectGroup();
    QTreeWidgetItem* source = form->ItemOf(NodeByText(form->Tree(), "Source"));
    source->setExpanded(false);
    // The opposite direction from the checks above: the change starts in the widget and has to
    // arrive in the model.
    EXPECT_EQ(NodeByText(form->Tree(), "Source")->ImageIndex, imgFolderClosed);
    source->setExpanded(true);
    EXPECT_EQ(NodeByText(form->Tree(), "Source")->ImageIndex, imgFolderOpen);
}

TEST_F(FileTreeFormTest, DragAndDropAndKeysGoThroughTheTree) {
    form->Tree().LoadProjectGroup();
    // Calls the view's drag callbacks in the order of a real drag: start, over, drop if the target
    // was accepted, end in both cases. An empty target name becomes a null item, which stands for
    // the empty area of the view.
    auto drag = [&](const std::string& from, const std::string& to) {
        Select(from);
        TFileTreeWidget* view = form->FileTreeView;
        QTreeWidgetItem* target = to.empty() ? nullptr : form->ItemOf(NodeByText(form->Tree(), to));
        view->OnStartDrag();
        const bool accepted = view->OnDragOver(target);
        if (accepted)
            view->OnDragDrop(target);
        view->OnEndDrag();
        return accepted;
    };
    // The target lies in another project, Lib, so the drop is refused and main.cpp stays for the
    // next step.
    EXPECT_FALSE(drag("main.cpp", "lib.c"));
    EXPECT_TRUE(drag("main.cpp", "db.ch"));
    // A file dropped on another file lands in front of it: Headers held util.h, types.HPP, db.ch
    // and db.chs, and main.cpp now stands before db.ch.
    EXPECT_EQ(FolderFiles(g.App(), "Headers"), "util.h types.HPP main.cpp db.ch db.chs");
    EXPECT_TRUE(drag("util.c", ""));
    // Dropping on the empty area takes a file out of its folder. Source held main.cpp and util.c;
    // the first went to Headers above, so nothing is left.
    EXPECT_EQ(FolderFiles(g.App(), "Source"), "");
    EXPECT_EQ(DumpWidget(form->FileTreeView), DumpWithoutImages(form->Tree()));

    // Enter opens a file; Delete removes it from the project.
    std::vector<std::string> opened;
    form->Commands.OpenFile = [&](const std::string& f) {
        opened.push_back(f);
        return true;
    };
    Select("readme.txt");
    // sendEvent delivers the key straight to the view and returns once it is handled, so the
    // window needs neither to be shown nor to have the focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form->FileTreeView, &enter);
    EXPECT_EQ(opened, std::vector<std::string>{g / "readme.txt"});
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(form->FileTreeView, &del);
    EXPECT_EQ(FolderFiles(g.App(), NotInFolderName), "Makefile");
    // The node goes together with the project entry, because the file is not reported as open.
    EXPECT_EQ(NodeByText(form->Tree(), "readme.txt"), nullptr);
    EXPECT_EQ(DumpWidget(form->FileTreeView), DumpWithoutImages(form->Tree()));
}

// A double click on a project that is not active activates it; the activation unfolds it, and the view's own
// double-click toggle must not fold it again.
TEST_F(FileTreeFormTest, DoubleClickActivatesAProjectAndLeavesItUnfolded) {
    form->Tree().LoadProjectGroup();
    // Plays the main window's part: the project is made current and the tree is told while the
    // double click is still being handled. This is where the unfolding happens that the view must
    // not undo.
    form->Commands.ActivateProject = [this](TProject* p) {
        CurrentProject = p;
        form->Tree().SetActiveProject(p);
    };
    // The window needs a size and a layout before item rectangles mean anything, since the clicks
    // below go to real positions.
    form->resize(300, 500);
    form->show();
    QApplication::processEvents();
    auto doubleClick = [this](const std::string& text) {
        QTreeWidgetItem* item = form->ItemOf(NodeByText(form->Tree(), text));
        // Scrolling comes before the rectangle is read, because it moves the items within the
        // viewport.
        form->FileTreeView->scrollToItem(item);
        const QPoint at = form->FileTreeView->visualItemRect(item).center();
        QWidget* viewport = form->FileTreeView->viewport();
        // The full sequence Qt sends for a double click. The view must see the presses and
        // releases too, as its own folding reacts to these events.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            // The last button argument is the state after the event, hence no button on a release.
            // The position is relative to the viewport, which is the widget that receives the
            // mouse events of a scroll area.
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
        return item;
    };
    QTreeWidgetItem* lib = doubleClick("Lib");
    EXPECT_EQ(CurrentProject, g.Lib());
    EXPECT_TRUE(lib->isExpanded());
    EXPECT_EQ(DumpWidget(form->FileTreeView), DumpWithoutImages(form->Tree()));
    // The active project folds and unfolds as any node does.
    doubleClick("Lib");
    EXPECT_FALSE(lib->isExpanded());
    // Folding by the view's own toggle must reach the model as well, not just the widget.
    EXPECT_FALSE(NodeByText(form->Tree(), "Lib")->Expanded);
    EXPECT_EQ(CurrentProject, g.Lib());
}

TEST_F(FileTreeFormTest, PopupShowsTheItemsOfTheNode) {
    form->Tree().LoadProjectGroup();
    form->Tree().ShowFile(g / "free.c");
    Select("Lib");
    EXPECT_EQ(VisibleItems(), (std::vector<std::string>{"menu_Activate", "menu_RemoveProject"}));
    EXPECT_EQ(form->PopupMenu->defaultAction(), form->menu_Activate);
    Select(g / "free.c");
    EXPECT_EQ(VisibleItems(),
              (std::vector<std::string>{"menu_Open", "menu_Rename", "menu_Compile", "N1", "menu_Properties"}));
    EXPECT_EQ(form->PopupMenu->defaultAction(), form->menu_Open);
    Select("Work");
    // The group's node offers no command, so the popup has nothing to show.
    EXPECT_TRUE(VisibleItems().empty());

    // Double click and Activate pass a project that is not active to the main window.
    std::vector<TProject*> activated;
    // This stub records and activates nothing, so App stays the active project and both Lib and
    // Tools count as inactive below.
    form->Commands.ActivateProject = [&](TProject* p) { activated.push_back(p); };
    Select("App");
    form->menu_ActivateClick(); // the active one: nothing
    Select("Lib");
    form->menu_ActivateClick();
    // The handler gets its item as an argument, so Tools is activated although Lib is still the
    // selected node.
    form->FileTreeViewDblClick(form->ItemOf(NodeByText(form->Tree(), "Tools")));
    EXPECT_EQ(activated, (std::vector<TProject*>{g.Lib(), g.Tools()}));
    std::vector<std::string> opened;
    form->Commands.OpenFile = [&](const std::string& f) {
        opened.push_back(f);
        return true;
    };
    form->FileTreeViewDblClick(form->ItemOf(NodeByText(form->Tree(), "lib.c")));
    EXPECT_EQ(opened, std::vector<std::string>{g / "Lib/lib.c"});
}

TEST_F(FileTreeFormTest, RenameFileOnDiskRetriesUntilTheCopySucceeds) {
    form->Tree().LoadProjectGroup();
    // The subfolder has to exist beforehand: renaming does not create folders, which the "nowhere"
    // name shows.
    fs::create_directories(g / "src/sub");
    Select("util.c");
    const std::string oldName = g / "src/util.c";
    // Its own name, an existing file and a folder that is not there are refused with 76091, then a
    // backslash names the subfolder that exists.
    AnswerRename({"util.c", "util.h", "nowhere\\x.c", "sub\\moved.cpp"}, false);
    // One answer for each of the three refused names; the fourth name succeeds without a prompt.
    // They are queued before the click because the prompts come up while it runs.
    for (int i = 0; i < 3; ++i)
        prompts.Answer(IDOK);
    form->menu_RenameClick();
    EXPECT_EQ(stillOpen, (std::vector<bool>{true, true, true, false}));
    ASSERT_EQ(prompts.shown.size(), 3u);
    for (const auto& shown : prompts.shown) {
        EXPECT_EQ(shown.text, "Fail to rename file, please check the new file name is valid (or the renamed file "
                              "is already exists).");
        EXPECT_EQ(shown.flags, MB_OK | MB_ICONINFORMATION);
    }
    // The typed backslash has become a slash, and the name was taken relative to the file's old
    // folder, src.
    const std::string newName = g / "src/sub/moved.cpp";
    EXPECT_FALSE(fs::exists(oldName));
    // The fixture files hold their own path as text, so the content tells which file this is:
    // util.c arrived unchanged, and the refused attempt did not overwrite util.h.
    EXPECT_EQ(ReadAllBytes(newName), "// src/util.c\n");
    EXPECT_EQ(ReadAllBytes(g / "src/util.h"), "// src/util.h\n");
    TFileTreeNode* node = NodeByText(form->Tree(), "moved.cpp");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Data.name, newName);
    // The image follows the new extension, .c to .cpp.
    EXPECT_EQ(node->ImageIndex, imgCpp);
    EXPECT_EQ(form->ItemOf(node)->text(0), "moved.cpp");
    EXPECT_TRUE(g.App()->HasFile(newName));
    // Exactly one entry: the editor hook is not called for the refused names.
    EXPECT_EQ(renamedEditors, std::vector<std::string>{oldName + " -> " + newName});

    // Cancel changes nothing.
    Select("main.cpp");
    AnswerRename({"other.cpp"}, true);
    form->menu_RenameClick();
    EXPECT_TRUE(fs::exists(g / "src/main.cpp"));
    EXPECT_FALSE(fs::exists(g / "src/other.cpp"));
    EXPECT_NE(NodeByText(form->Tree(), "main.cpp"), nullptr);
}

TEST_F(FileTreeFormTest, FolderDialogsThroughTheMenu) {
    form->Tree().LoadProjectGroup();
    Select("Source");
    WhenModal([](QWidget* w) {
        auto* dialog = qobject_cast<TNewFolderForm*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "New Folder");
        // The project already has a folder of this name, so accepting it must lead to the error
        // prompt and leave the tree as it was.
        dialog->edit_FolderName->setText("Headers");
        dialog->btn_Ok->click();
    });
    prompts.Answer(IDOK);
    const std::string before = DumpWidget(form->FileTreeView);
    form->menu_NewFolderClick();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(DumpWidget(form->FileTreeView), before);

    WhenModal([](QWidget* w) {
        auto* dialog = qobject_cast<TNewFolderForm*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Rename Folder");
        // Renaming starts from the present name, whereas the test for a new folder types into the
        // same field. Source is still selected here, since the refused folder changed nothing.
        EXPECT_EQ(dialog->edit_FolderName->text(), "Source");
        dialog->edit_FolderName->setText("Sources");
        dialog->btn_Ok->click();
    });
    form->menu_RenameFolderClick();
    EXPECT_EQ(form->ItemOf(NodeByText(form->Tree(), "Sources"))->text(0), "Sources");
    EXPECT_NE(g.App()->FindFolder("Sources"), nullptr);
}

TEST_F(FileTreeFormTest, AddFilesGoesThroughTheOpenDialog) {
    form->Tree().LoadProjectGroup();
    std::vector<std::string> asked;
    form->Commands.ChooseFiles = [&](const std::string&, const std::string& folder) {
        asked.push_back(folder);
        return std::vector<std::string>{g / "extra/a.c", g / "extra/b.h"};
    };
    form->menu_AddProjectFileClick(nullptr);
    // The chooser is offered the project's own folder as the starting place.
    EXPECT_EQ(asked, std::vector<std::string>{g.dir.path.string()});
    // Without a folder node, the files join the active project's files outside folders, at the end
    // and in the order chosen.
    EXPECT_EQ(FolderFiles(g.App(), NotInFolderName), "readme.txt Makefile a.c b.h");
    Select("Headers");
    form->Commands.ChooseFiles = [&](const std::string&, const std::string&) {
        return std::vector<std::string>{g / "extra/c.h"};
    };
    form->menu_AddFilesClick();
    EXPECT_EQ(FolderFiles(g.App(), "Headers"), "util.h types.HPP db.ch db.chs c.h");
    // Index 4 is the fifth child: the folder had four files, and the new one was appended in the
    // view as in the project.
    EXPECT_EQ(form->ItemOf(NodeByText(form->Tree(), "Headers"))->child(4)->text(0), "c.h");
}

TEST(ProjectDialogsTest, FolderNameRuleSwitchesTheDefaultButton) {
    TNewFolderForm dialog(nullptr);
    dialog.SetMode(true);
    // With an empty name Cancel is the default button, so Enter cannot confirm; the first
    // character swaps the roles, and clearing the field swaps them back.
    EXPECT_FALSE(dialog.btn_Ok->isEnabled());
    EXPECT_TRUE(dialog.btn_Cancel->isDefault());
    dialog.edit_FolderName->setText("   "); // blanks are a name here
    EXPECT_TRUE(dialog.btn_Ok->isEnabled());
    EXPECT_TRUE(dialog.btn_Ok->isDefault());
    EXPECT_FALSE(dialog.btn_Cancel->isDefault());
    dialog.edit_FolderName->clear();
    EXPECT_FALSE(dialog.act_OkButton->isEnabled());
    EXPECT_TRUE(dialog.btn_Cancel->isDefault());
    EXPECT_EQ(NewFolderForm, &dialog);
}

TEST(ProjectDialogsTest, AddToProjectListsTheTopLevelAndTheFolders) {
    TOpenGroup g;
    {
        // Set before the dialog is built, because its constructor gets no project and fills its
        // tree from the current one.
        CurrentProject = g.Tools(); // no folder
        TAddToProjectForm dialog(nullptr);
        ASSERT_EQ(dialog.FileTreeView->topLevelItemCount(), 1);
        EXPECT_EQ(dialog.FileTreeView->topLevelItem(0)->text(0), "Tools project files");
        EXPECT_EQ(dialog.FileTreeView->topLevelItem(0)->childCount(), 0);
        std::string name = "unchanged";
        // The result is 1 both for no selection and for the top row. The difference is in the
        // name, which stays untouched here and receives the project's file name below, so a caller
        // should look at both.
        EXPECT_EQ(dialog.GetSelectedFolder(name), 1);
        EXPECT_EQ(name, "unchanged");
    }
    CurrentProject = g.App();
    TAddToProjectForm dialog(nullptr);
    QTreeWidgetItem* top = dialog.FileTreeView->topLevelItem(0);
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(top->child(1)->text(0), "Headers");
    top->child(1)->setSelected(true);
    std::string name;
    EXPECT_EQ(dialog.GetSelectedFolder(name), 2);
    EXPECT_EQ(name, "Headers");
    // The old selection is taken back first, so that the top row is the one selected item when the
    // dialog is asked.
    top->child(1)->setSelected(false);
    top->setSelected(true);
    EXPECT_EQ(dialog.GetSelectedFolder(name), 1);
    EXPECT_EQ(name, g.App()->GetFileName());
}

TEST(ProjectDialogsTest, FilePropertiesOfAnEmptyAndOfAMissingFile) {
    TTempDir dir;
    const std::string empty = dir.Write("empty.c", "");
    {
        TFilePropertiesForm dialog(nullptr, empty, {"a.h", "b.h"});
        EXPECT_EQ(dialog.edit_FileName->text().toStdString(), empty);
        EXPECT_EQ(dialog.edit_Size->text(), "0 bytes");
        // An empty file counts as zero lines, not as one empty line.
        EXPECT_EQ(dialog.edit_Line->text(), "0");
        EXPECT_FALSE(dialog.edit_LastModified->text().isEmpty());
        EXPECT_EQ(dialog.listbox_Files->count(), 2);
    }
    TFilePropertiesForm dialog(nullptr, dir / "deleted.c", {"a.h"});
    EXPECT_EQ(dialog.edit_FileName->text(), "File error.");
    EXPECT_TRUE(dialog.edit_Size->text().isEmpty());
    EXPECT_TRUE(dialog.edit_Line->text().isEmpty());
    // For a file that cannot be read the error text replaces the name, and the list passed in is
    // not shown either.
    EXPECT_EQ(dialog.listbox_Files->count(), 0);
}

// The editor's first save of an untitled file while a project is current.
class FirstSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store and the folders must be there before the main window is constructed, since it
        // receives their paths.
        store = MakeDefaultStore(dir);
        fs::create_directories(dir / "rt");
        fs::create_directories(dir / "install/temp");
        // The counter is static and would carry over from one test to the next; resetting it makes
        // the untitled names start afresh.
        TFileCommands::UntitledCounter = 0;
        form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
        files = Subsystems(*form).Editors;
        // Replaces the save dialog. It reads saveAs at the time of the call, so a test sets the
        // member just before it saves.
        files->SaveDialog = [this](const TSaveDialogRequest&) -> std::optional<TSaveDialogResult> {
            return TSaveDialogResult{saveAs, 1};
        };
        form->show();
        QApplication::processEvents();
        tree = std::make_unique<TFileTreeForm>("FileTreeForm", "File Tree", nullptr);
        FileTreeForm = tree.get();
        Subsystems(*form).Projects->AttachFileTree(tree.get());
        tree->Tree().LoadProjectGroup();
    }
    // The order matters: the global is cleared, then the main window goes while the tree form it
    // was attached to still exists, and the tree form goes last. Left to the members' destruction
    // order, the tree form would be destroyed first.
    void TearDown() override {
        FileTreeForm = nullptr;
        form.reset();
        tree.reset();
    }
    TEditorForm* Untitled() {
        files->NewFile();
        QApplication::processEvents();
        TEditorForm* e = files->ActiveEditor();
        // EXPECT with an explicit return, because ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_NE(e, nullptr);
        if (!e)
            return nullptr;
        // Puts the untitled file into the tree under its temporary name, so that the tests can
        // follow the node through the save.
        tree->Tree().ShowFile(e->FileName);
        e->SynEditor->SetText("int x;");
        e->SynEditor->SetModified(true);
        return e;
    }

    TOpenGroup g;
    TTempDir dir;
    std::string store;
    TProjectPrompts prompts;
    TPromptServiceScope scope{prompts};
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TFileTreeForm> tree;
    // Borrowed from the main window's subsystems, so it is valid from SetUp until TearDown resets
    // the form.
    TFileCommands* files = nullptr;
    std::string saveAs;
};

TEST_F(FirstSaveTest, AnsweringOkAddsTheFileWhereTheDialogSays) {
    ASSERT_NE(Untitled(), nullptr);
    saveAs = g / "src/added.c";
    prompts.Answer(IDOK);
    // The folder dialog follows the OK to the question within the same SaveActive call, so both
    // answers are prepared before it.
    WhenModal([](QWidget* w) {
        auto* dialog = qobject_cast<TAddToProjectForm*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->FileTreeView->topLevelItem(0)->child(0)->setSelected(true); // "Source"
        dialog->btn_OK->click();
    });
    files->SaveActive();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Do you want to add this file to current project?");
    EXPECT_EQ(prompts.shown[0].flags, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(FolderFiles(g.App(), "Source"), "main.cpp util.c added.c");
    // The untitled file's node followed the new name and then joined the folder.
    EXPECT_EQ(tree->Tree().TopNodes().size(), 1u);
    EXPECT_EQ(NodeByText(tree->Tree(), "added.c")->Parent, NodeByText(tree->Tree(), "Source"));
}

TEST_F(FirstSaveTest, CancelOrAFileOfTheProjectAddsNothing) {
    ASSERT_NE(Untitled(), nullptr);
    saveAs = g / "src/kept.c";
    prompts.Answer(IDCANCEL);
    files->SaveActive();
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_FALSE(g.App()->HasFile(g / "src/kept.c"));
    // The node has taken the saved name and carries no mark, although the file did not join the
    // project.
    EXPECT_EQ(tree->Tree().TopNodes().back()->Text, g / "src/kept.c");
    // A save that fails asks nothing and leaves the tree with the untitled name.
    TEditorForm* failing = Untitled();
    ASSERT_NE(failing, nullptr);
    const std::string temp = failing->FileName;
    saveAs = g / "missing/x.c";
    prompts.Answer(IDOK);
    files->SaveActive();
    ASSERT_EQ(prompts.shown.size(), 2u);
    // rfind with position 0 matches at the start alone, so this is a test for the prefix; the rest
    // of the message is left open.
    EXPECT_EQ(prompts.shown[1].text.rfind("Fail to execute the command.", 0), 0u);
    // Its text is still unsaved, which the tree marks.
    EXPECT_TRUE(failing->SynEditor->Modified());
    EXPECT_EQ(tree->Tree().TopNodes().back()->Text, temp + "*");
    // Saving over a file the project holds asks nothing.
    ASSERT_NE(Untitled(), nullptr);
    saveAs = g / "readme.txt";
    files->SaveActive();
    // The count is still the two prompts from the steps above.
    EXPECT_EQ(prompts.shown.size(), 2u);
}

// Renaming on disk a file whose editor holds unsaved changes: the editor takes the new name and keeps showing
// that its changes are unsaved, in its caption, its tab and the tree.
using RenameOnDiskTest = FirstSaveTest;

TEST_F(RenameOnDiskTest, AnEditorWithUnsavedChangesKeepsItsMarks) {
    const std::string oldName = g / "src/main.cpp", newName = g / "src/main2.cpp";
    ASSERT_TRUE(files->OpenFile(oldName));
    QApplication::processEvents();
    TEditorForm* editor = files->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    editor->SynEditor->SetText("int changed;");
    editor->SynEditor->SetModified(true);
    // Lets the pending updates of the caption run, so that the marks are in place before the
    // rename and the checks below show that they survive it.
    QApplication::processEvents();
    ASSERT_TRUE(editor->GetModified());
    ASSERT_EQ(editor->windowTitle().toStdString(), oldName + "*");
    // The dialog has copied the file by now.
    fs::copy_file(oldName, newName);
    TFileTreeNode* node = NodeByText(tree->Tree(), "main.cpp");
    ASSERT_NE(node, nullptr);
    // Expects the copy to exist under the new name; the call itself removes the old file, as the
    // next checks show.
    tree->Tree().FileRenamedOnDisk(node, newName);
    QApplication::processEvents();
    EXPECT_FALSE(fs::exists(oldName));
    EXPECT_EQ(editor->GetFileName(), newName);
    EXPECT_TRUE(editor->GetModified());
    EXPECT_EQ(editor->windowTitle().toStdString(), newName + "*");
    // Still one tab: the open editor was renamed in place and not opened a second time.
    ASSERT_EQ(files->FileTabs()->count(), 1);
    EXPECT_EQ(files->FileTabs()->tabText(0).toStdString(), "main2.cpp*");
    // The node pointer taken before the rename is still valid, so the tree changes the node
    // instead of replacing it. Like the tab it shows the short name, while the window title has
    // the full path.
    EXPECT_EQ(node->Text, "main2.cpp*");
}

} // namespace
