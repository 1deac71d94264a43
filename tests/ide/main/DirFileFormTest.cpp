// The directory window's tree gets an item for every entry only once the window is shown, after its first paint,
// and then shows what the window filled at its creation used to show; until then it holds the way to the selected
// node. In the main window its creation waits for the first show or use: a hidden tab reads nothing. Offscreen.
#include "DirFileForm.h"

#include "IdeTestSupport.h"
#include "Language.h"
#include "MainForm.h"
#include "SingleWindows.h"

#include <optional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Two folders of a scratch folder stand for the drives.
struct TDrives {
    TTempDir dir;
    std::string c = dir / "c", d = dir / "d";

    TDrives() {
        dir.Write("c/src/main.c", "int main;\n");
        dir.Write("c/src/util.h", "");
        dir.Write("c/src/lib/x.c", "");
        dir.Write("c/readme.txt", "");
        dir.Write("d/data/x.bin", "");
    }
    std::function<std::vector<TDriveEntry>()> List() const {
        return [c = c, d = d] {
            return std::vector<TDriveEntry>{{c, c + TDirBrowser::DriveTypeText(TDirBrowser::dtFixed)},
                                            {d, d + TDirBrowser::DriveTypeText(TDirBrowser::dtRemote)}};
        };
    }
};

// The tree as lines: depth, text, "+" when expanded, "*" for the current item.
void DumpItem(const QTreeWidgetItem* item, const QTreeWidgetItem* current, int depth, std::vector<std::string>& out) {
    out.push_back(std::string(depth * 2, ' ') + item->text(0).toStdString() + (item->isExpanded() ? " +" : "") +
                  (item == current ? " *" : ""));
    for (int i = 0; i < item->childCount(); ++i)
        DumpItem(item->child(i), current, depth + 1, out);
}

std::vector<std::string> DumpView(const QTreeWidget& tree) {
    std::vector<std::string> out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        DumpItem(tree.topLevelItem(i), tree.currentItem(), 0, out);
    return out;
}

void DumpNode(const TDirNode* node, const TDirNode* selected, int depth, std::vector<std::string>& out) {
    out.push_back(std::string(depth * 2, ' ') + node->Text + (node->Expanded ? " +" : "") +
                  (node == selected ? " *" : ""));
    for (const auto& child : node->Children)
        DumpNode(child.get(), selected, depth + 1, out);
}

// What the window's logic holds after its creation with this folder: the whole tree as the window shows it once
// filled, and the way from the root to the selected node that it holds before.
struct TExpected {
    std::vector<std::string> Tree, Way;
    std::string BrowsePath;
};

TExpected Expected(const TDrives& drives, const std::string& folder) {
    TDirBrowser browser;
    browser.ListDrives = drives.List();
    browser.Create(folder);
    TExpected e;
    e.BrowsePath = browser.CurrentBrowsePath;
    if (browser.Root)
        DumpNode(browser.Root.get(), browser.Selected, 0, e.Tree);
    std::vector<const TDirNode*> way;
    for (const TDirNode* n = browser.Selected ? browser.Selected : browser.Root.get(); n; n = n->Parent)
        way.insert(way.begin(), n);
    for (size_t i = 0; i < way.size(); ++i)
        e.Way.push_back(std::string(i * 2, ' ') + way[i]->Text + (way[i]->Expanded ? " +" : "") +
                        (i + 1 == way.size() ? " *" : ""));
    return e;
}

// The tree as it was when its viewport was first painted.
class TFirstPaint : public QObject {
public:
    explicit TFirstPaint(QTreeWidget* tree) : tree(tree) { tree->viewport()->installEventFilter(this); }
    std::optional<std::vector<std::string>> Tree;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !Tree)
            Tree = DumpView(*tree);
        return false;
    }

private:
    QTreeWidget* tree;
};

bool ProcessUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 50 && !done(); ++i)
        QApplication::processEvents();
    return done();
}

} // namespace

TEST(DirFileForm, FillsWhenFirstShownAfterItsFirstPaintWithWhatItsCreationMade) {
    TDrives drives;
    for (const std::string& folder :
         {drives.c + "/src", drives.c + "/src/main.c", drives.d + "/data", drives.c + "/gone/deeper", std::string()}) {
        SCOPED_TRACE(folder);
        const TExpected expected = Expected(drives, folder);
        TDirFileForm form("DirFileForm", "Directory", nullptr);
        form.Browser().ListDrives = drives.List();
        form.FormCreate(folder);
        QApplication::processEvents();
        // Unshown, it holds the selection and the path the main window stores at the end, not the entries.
        EXPECT_FALSE(form.Filled());
        EXPECT_EQ(DumpView(*form.FileTreeView()), expected.Way);
        EXPECT_EQ(form.CurrentBrowsePath(), expected.BrowsePath);
        ASSERT_EQ(form.DriveComboBox()->count(), 2);

        TFirstPaint firstPaint(form.FileTreeView());
        form.resize(300, 400);
        form.show();
        ASSERT_TRUE(ProcessUntil([&] { return form.Filled(); }));
        EXPECT_EQ(firstPaint.Tree, expected.Way);
        EXPECT_EQ(DumpView(*form.FileTreeView()), expected.Tree);
        EXPECT_EQ(form.CurrentBrowsePath(), expected.BrowsePath);
        EXPECT_EQ(form.DriveComboBox()->itemText(1).toStdString(), drives.d + "     REMOTE(NETWORK)");
        EXPECT_EQ(form.DriveComboBox()->currentIndex(), folder.rfind(drives.d, 0) == 0 ? 1 : 0);
        // Opening a folder still fills it on the spot.
        QTreeWidgetItem* lib = form.FileTreeView()->findItems("lib", Qt::MatchExactly | Qt::MatchRecursive).value(0);
        if (lib) {
            lib->setExpanded(true);
            ASSERT_EQ(lib->childCount(), 1);
            EXPECT_EQ(lib->child(0)->text(0).toStdString(), "x.c");
        }
    }
}

TEST(DirFileForm, AHiddenTabOfTheShippedLayoutIsNotFilledAtTheStart) {
    TTempDir dir;
    dir.Write("browsed/a.c", "");
    const std::string store =
        MakeDefaultStore(dir, [&](TRegistry& reg) { reg.WriteString("FileBrowserDir", dir / "browsed"); });
    std::filesystem::create_directories(dir / "rt");
    std::vector<std::string> calls;
    TFakeLinks links(calls);
    auto form = std::make_unique<TMainForm>(links.Wiring(), TMainForm::TOptions{store, dir / "rt"});
    CreateSingleWindows(form.get());
    form->show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    // The shipped layout puts the file tree in front of the functions and the directory window.
    ASSERT_TRUE(FileTreeForm->isVisible());
    EXPECT_FALSE(DirFileForm->isVisible());
    EXPECT_FALSE(DirFileForm->Filled());
    // It holds the way from the root down to the folder, not the entries of the folders on it.
    int items = 0, way = 0;
    for (QTreeWidgetItemIterator it(DirFileForm->FileTreeView()); *it; ++it)
        ++items;
    for (const TDirNode* n = DirFileForm->Browser().Selected; n; n = n->Parent)
        ++way;
    EXPECT_EQ(items, way);

    // Its tab chosen, it fills with the folder last browsed.
    QTabWidget* tabs = nullptr;
    for (QWidget* w = DirFileForm->parentWidget(); w && !tabs; w = w->parentWidget())
        tabs = qobject_cast<QTabWidget*>(w);
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(DirFileForm) || tabs->widget(i) == DirFileForm)
            tabs->setCurrentIndex(i);
    ASSERT_TRUE(ProcessUntil([] { return DirFileForm->Filled(); }));
    ASSERT_NE(DirFileForm->FileTreeView()->currentItem(), nullptr);
    EXPECT_EQ(DirFileForm->FileTreeView()->currentItem()->text(0).toStdString(), "browsed");
    EXPECT_EQ(DirFileForm->CurrentBrowsePath(), dir / "browsed");
    form->hide();
    FreeSingleWindows();
}

namespace {

// Counts what a window's logic reads: drive lists and folder listings.
struct TReads {
    int Drives = 0, Folders = 0;

    void Watch(TDirBrowser& browser, const TDrives& drives) {
        browser.ListDrives = [this, list = drives.List()] {
            ++Drives;
            return list();
        };
        browser.ListFolder = [this](const std::string& path, std::vector<TFolderEntry>& out, size_t stopAt) {
            ++Folders;
            return TDirBrowser::SystemListFolder(path, out, stopAt);
        };
    }
    bool None() const { return Drives == 0 && Folders == 0; }
    bool operator==(const TReads&) const = default;
};

// What a user sees of the window and what the main window stores of it.
struct TShown {
    std::vector<std::string> Tree, Drives;
    int Drive = -1;
    std::string BrowsePath;
    bool operator==(const TShown&) const = default;
};

TShown Shown(TDirFileForm& form) {
    TShown s{DumpView(*form.FileTreeView()), {}, form.DriveComboBox()->currentIndex(), form.CurrentBrowsePath()};
    for (int i = 0; i < form.DriveComboBox()->count(); ++i)
        s.Drives.push_back(form.DriveComboBox()->itemText(i).toStdString());
    return s;
}

} // namespace

// A creation put off reads nothing until the window is shown or a caller needs its content; then it reads what the
// creation at once read, and every way in shows what it showed after the creation at once.
TEST(DirFileForm, ACreationPutOffReadsNothingUntilUsedAndThenShowsWhatTheCreationAtOnceShowed) {
    TDrives drives;
    const std::vector<std::pair<const char*, std::function<void(TDirFileForm&)>>> uses{
        {"the browse path", [](TDirFileForm& f) { f.CurrentBrowsePath(); }},
        {"the end of a dock", [](TDirFileForm& f) { f.FormEndDock(); }},
        {"another drive chosen", [](TDirFileForm& f) { f.DriveComboBoxChange(1); }},
        {"Refresh", [](TDirFileForm& f) { f.menu_RefreshClick(); }},
        {"Sort By Type", [](TDirFileForm& f) { f.menu_SortByTypeClick(); }},
        {"Open", [](TDirFileForm& f) { f.menu_OpenClick(); }},
        {"the first show",
         [](TDirFileForm& f) {
             f.resize(300, 400);
             f.show();
             ASSERT_TRUE(ProcessUntil([&] { return f.Filled(); }));
         }},
    };
    for (const std::string& folder : {drives.c + "/src/main.c", drives.c + "/src/lib", std::string()})
        for (const auto& [name, use] : uses) {
            SCOPED_TRACE(folder + ", " + name);
            TReads atOnceReads, putOffReads;
            TDirFileForm atOnce("DirFileForm", "Directory", nullptr), putOff("DirFileForm", "Directory", nullptr);
            atOnceReads.Watch(atOnce.Browser(), drives);
            putOffReads.Watch(putOff.Browser(), drives);
            std::vector<std::string> opens;
            for (TDirFileForm* f : {&atOnce, &putOff})
                f->OnOpenFile = [&](const std::string& path) { opens.push_back(path); };
            atOnce.FormCreate(folder);
            putOff.FormCreateWhenUsed(folder);
            QApplication::processEvents();
            EXPECT_TRUE(putOffReads.None());
            EXPECT_EQ(putOff.FileTreeView()->topLevelItemCount(), 0);
            EXPECT_EQ(putOff.DriveComboBox()->count(), 0);
            EXPECT_EQ(putOff.Browser().Root, nullptr);

            use(atOnce);
            use(putOff);
            EXPECT_EQ(putOffReads, atOnceReads);
            EXPECT_EQ(Shown(putOff), Shown(atOnce));
            EXPECT_EQ(putOff.Filled(), atOnce.Filled());
            if (opens.size() == 2)
                EXPECT_EQ(opens[1], opens[0]);
            else
                EXPECT_TRUE(opens.empty());
        }
}

// A window shown already has no reason to wait.
TEST(DirFileForm, ACreationPutOffOnAShownWindowReadsAtOnce) {
    TDrives drives;
    TReads reads;
    TDirFileForm form("DirFileForm", "Directory", nullptr);
    reads.Watch(form.Browser(), drives);
    form.resize(300, 400);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(reads.None());
    form.FormCreateWhenUsed(drives.c + "/src");
    EXPECT_EQ(reads.Drives, 1);
    EXPECT_GT(reads.Folders, 0);
    ASSERT_NE(form.FileTreeView()->currentItem(), nullptr);
    EXPECT_EQ(form.FileTreeView()->currentItem()->text(0).toStdString(), "src");
    ASSERT_TRUE(ProcessUntil([&] { return form.Filled(); }));
    EXPECT_EQ(DumpView(*form.FileTreeView()), Expected(drives, drives.c + "/src").Tree);
}

// In the main window: a hidden tab has read nothing after the start, not even its drive list; chosen, it reads and
// shows the last browsed folder as a creation at the start did, and a close without it stores the folder that such a
// creation made of FileBrowserDir. A tab shown at the start fills at the start.
TEST(DirFileForm, TheMainWindowsDirectoryTabReadsWhenFirstShown) {
    TDrives drives;
    enum TCase { HiddenThenChosen, HiddenThenClosed, ShownAtStart };
    for (const TCase c : {HiddenThenChosen, HiddenThenClosed, ShownAtStart}) {
        SCOPED_TRACE(c);
        // A file that is gone: the folder that holds it is what the window browses.
        const std::string folder = c == HiddenThenClosed ? drives.c + "/src/gone.c" : drives.c + "/src/main.c";
        const TExpected expected = Expected(drives, folder);
        TTempDir dir;
        const std::string store = MakeDefaultStore(dir, [&](TRegistry& reg) {
            reg.WriteString("FileBrowserDir", folder);
            // The shipped layout's tab host: the file tree is page 3, the directory window page 2.
            EXPECT_TRUE(reg.OpenKey(SettingsKey + "\\Docking\\TabDockHost0", false));
            reg.WriteString("ActivePage", c == ShownAtStart ? "2" : "3");
        });
        std::filesystem::create_directories(dir / "rt");
        std::vector<std::string> calls;
        TFakeLinks links(calls);
        TReads reads;
        auto form = std::make_unique<TMainForm>(links.Wiring(), TMainForm::TOptions{store, dir / "rt"});
        CreateSingleWindows(form.get());
        reads.Watch(DirFileForm->Browser(), drives);
        form->show();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        ASSERT_EQ(DirFileForm->isVisible(), c == ShownAtStart);
        if (c != ShownAtStart) {
            EXPECT_TRUE(reads.None());
            // Not even its controls are made.
            EXPECT_EQ(DirFileForm->findChild<QTreeWidget*>(), nullptr);
            EXPECT_EQ(DirFileForm->findChild<QComboBox*>(), nullptr);
            EXPECT_EQ(DirFileForm->findChild<QMenu*>(), nullptr);
        }
        if (c == HiddenThenClosed) {
            ASSERT_TRUE(form->FormClose());
            EXPECT_EQ(expected.BrowsePath, drives.c + "/src");
            EXPECT_EQ(form->Settings().FileBrowserDir, expected.BrowsePath);
            EXPECT_EQ(reads.Drives, 1);
        } else {
            if (c == HiddenThenChosen) {
                QTabWidget* tabs = nullptr;
                for (QWidget* w = DirFileForm->parentWidget(); w && !tabs; w = w->parentWidget())
                    tabs = qobject_cast<QTabWidget*>(w);
                ASSERT_NE(tabs, nullptr);
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->widget(i) == DirFileForm || tabs->widget(i)->isAncestorOf(DirFileForm))
                        tabs->setCurrentIndex(i);
            }
            ASSERT_TRUE(ProcessUntil([] { return DirFileForm->Filled(); }));
            EXPECT_EQ(reads.Drives, 1);
            EXPECT_EQ(DumpView(*DirFileForm->FileTreeView()), expected.Tree);
            EXPECT_EQ(DirFileForm->CurrentBrowsePath(), expected.BrowsePath);
            EXPECT_EQ(DirFileForm->DriveComboBox()->count(), 2);
            EXPECT_EQ(DirFileForm->DriveComboBox()->currentIndex(), 0);
        }
        form->hide();
        FreeSingleWindows();
    }
}

// The controls are made with the first show or the first use of one, as the constructor made them before: names,
// the bold default item, the sort checks, the connections, and the language's texts applied before they existed.
TEST(DirFileForm, TheControlsAreMadeWithTheFirstShowOrUse) {
    TDrives drives;
    TLanguage language(drives.dir.Write("lang.ini", "[form_dirfile]\n28001=Verzeichnis\n28002=Aufmachen\n"));
    TLanguage later(drives.dir.Write("later.ini", "[form_dirfile]\n28005=Nach Art\n"));
    CurrentLanguage = &language;
    for (const bool byShow : {true, false}) {
        SCOPED_TRACE(byShow);
        TDirFileForm form("DirFileForm", "Directory", nullptr);
        form.Browser().ListDrives = drives.List();
        form.FormCreateWhenUsed(drives.c + "/src");
        EXPECT_EQ(form.findChild<QTreeWidget*>(), nullptr);
        EXPECT_EQ(form.findChild<QComboBox*>(), nullptr);
        EXPECT_EQ(form.findChild<QMenu*>(), nullptr);
        EXPECT_EQ(form.windowTitle(), "Verzeichnis");

        QAction* open = nullptr;
        if (byShow) {
            form.resize(300, 400);
            form.show();
            EXPECT_TRUE(form.findChild<QTreeWidget*>("FileTreeView")->isVisible());
            open = form.menu_Open();
        } else {
            open = form.menu_Open();
            EXPECT_FALSE(form.isVisible());
        }
        QTreeWidget* tree = form.findChild<QTreeWidget*>("FileTreeView");
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(form.FileTreeView(), tree);
        EXPECT_EQ(form.DriveComboBox(), form.findChild<QComboBox*>("DriveComboBox"));
        EXPECT_TRUE(tree->isHeaderHidden());
        EXPECT_EQ(tree->contextMenuPolicy(), Qt::CustomContextMenu);
        QMenu* menu = form.findChild<QMenu*>("PopupMenu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(form.PopupMenu(), menu);
        std::vector<std::string> items;
        for (QAction* a : menu->actions())
            items.push_back(a->objectName().toStdString() + "=" + a->text().toStdString() +
                            (a->isChecked() ? "+" : "") + (a->font().bold() ? "!" : ""));
        EXPECT_EQ(items, (std::vector<std::string>{"menu_Open=Aufmachen!", "menu_Refresh=Refresh this Directory", "=",
                                                   "menu_SortByName=Sort By Name+", "menu_SortByType=Sort By Type"}));
        EXPECT_EQ(open, menu->actions().value(0));
        EXPECT_EQ(form.menu_Refresh(), menu->actions().value(1));
        EXPECT_EQ(form.menu_SortByName(), menu->actions().value(3));

        // Connected: a sort by type from the menu reads the folder and shows it; the language applies again.
        form.menu_SortByType()->trigger();
        EXPECT_TRUE(form.menu_SortByType()->isChecked());
        EXPECT_FALSE(form.menu_SortByName()->isChecked());
        EXPECT_TRUE(form.Filled());
        EXPECT_EQ(form.DriveComboBox()->count(), 2);
        CurrentLanguage = &later;
        form.ApplyLanguage();
        EXPECT_EQ(form.menu_SortByType()->text(), "Nach Art");
        CurrentLanguage = &language;
    }
    CurrentLanguage = nullptr;
}
