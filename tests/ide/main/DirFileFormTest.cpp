// The directory window's tree gets an item for every entry only once the window is shown, after its first paint,
// and then shows what the window filled at its creation used to show; until then it holds the way to the selected
// node. Offscreen.
#include "DirFileForm.h"

#include "IdeTestSupport.h"
#include "MainForm.h"
#include "SingleWindows.h"

#include <optional>

#include <QApplication>
#include <QComboBox>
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
        EXPECT_EQ(DumpView(*form.FileTreeView), expected.Way);
        EXPECT_EQ(form.CurrentBrowsePath(), expected.BrowsePath);
        ASSERT_EQ(form.DriveComboBox->count(), 2);

        TFirstPaint firstPaint(form.FileTreeView);
        form.resize(300, 400);
        form.show();
        ASSERT_TRUE(ProcessUntil([&] { return form.Filled(); }));
        EXPECT_EQ(firstPaint.Tree, expected.Way);
        EXPECT_EQ(DumpView(*form.FileTreeView), expected.Tree);
        EXPECT_EQ(form.CurrentBrowsePath(), expected.BrowsePath);
        EXPECT_EQ(form.DriveComboBox->itemText(1).toStdString(), drives.d + "     REMOTE(NETWORK)");
        EXPECT_EQ(form.DriveComboBox->currentIndex(), folder.rfind(drives.d, 0) == 0 ? 1 : 0);
        // Opening a folder still fills it on the spot.
        QTreeWidgetItem* lib = form.FileTreeView->findItems("lib", Qt::MatchExactly | Qt::MatchRecursive).value(0);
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
    for (QTreeWidgetItemIterator it(DirFileForm->FileTreeView); *it; ++it)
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
    ASSERT_NE(DirFileForm->FileTreeView->currentItem(), nullptr);
    EXPECT_EQ(DirFileForm->FileTreeView->currentItem()->text(0).toStdString(), "browsed");
    EXPECT_EQ(DirFileForm->CurrentBrowsePath(), dir / "browsed");
    form->hide();
    FreeSingleWindows();
}
