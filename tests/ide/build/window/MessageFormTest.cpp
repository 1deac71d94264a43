// The message window offscreen, with recording stand-ins for the main window and the editors: pages, the build
// log's deliveries, error navigation, its registry values, drawing and the popup menu.
#include "MessageForm.h"

#include "EditorLink.h"
#include "Registry.h"
#include "TempDir.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

const char* const MessageKey = "\\SOFTWARE\\Quarvel\\4\\Message";

class TRecordingHost : public TMessageFormHost {
public:
    std::vector<std::string> calls;
    bool docked = false;
    std::string store;
    QRect rect{10, 20, 300, 100};

    // Only records the request and leaves the form hidden, so the next delivery asks again. Tests
    // that count jumps therefore clear the list after adding lines.
    void ShowMessageWindow() override { calls.push_back("Show"); }
    std::string NavigationBaseFolder() override { return "/p"; }
    std::string RegistryFile() override { return store; }
    std::string SettingsKey() override { return "\\SOFTWARE\\Quarvel\\4"; }
    QAction* GotoNextErrorAction() override { return nullptr; }
    QRect MessageRect() override { return rect; }
    void SetMessageRect(const QRect& r) override { rect = r; }
    bool MessageDocked() override { return docked; }
};

// The editors: every jump is recorded in the host's list.
class TRecordingNavigation : public TNavigation {
public:
    explicit TRecordingNavigation(std::vector<std::string>& calls) : calls(calls) {}
    bool opens = true;
    bool track = true;

    bool HighlightLine(const std::string& file, int line, int mark) override {
        calls.push_back(file + " " + std::to_string(line) + " " + std::to_string(mark));
        // The answer decides whether a second jump follows: with opens false, the form stops after
        // its first call for a file.
        return opens;
    }
    void SetTrackCursor(bool value) override { track = value; }
    bool OpenFileAtLine(const std::string&, int, int) override { return false; }
    void MoveCaretTo(int, int) override {}

private:
    std::vector<std::string>& calls;
};

class MessageFormTest : public ::testing::Test {
protected:
    TTempDir dir;
    TRecordingHost host;
    // Keeps a reference to the host's list, so host must be declared before it.
    TRecordingNavigation navigation{host.calls};
    // Declared last and so destroyed first: the form's end still writes to the host's registry
    // file and hands its rectangle back.
    std::unique_ptr<TMessageForm> form;

    void SetUp() override {
        host.store = dir / "registry.reg";
        form = std::make_unique<TMessageForm>("MessageForm", "Message", nullptr);
        form->SetHost(&host);
        form->SetNavigation(&navigation);
    }
    // Adds to page 0. The default tag 3 is the one that the build log's Output lines carry.
    void Lines(std::initializer_list<const char*> texts, int32_t tag = 3) {
        for (const char* t : texts)
            form->AddLine(t, 0, tag);
    }
    // Draws line index into a strip filled with a sentinel colour.
    QImage Draw(int index, bool selected) {
        QImage image(600, 16, QImage::Format_RGB32);
        // A colour that no tested style uses, so a pixel that DrawItem leaves alone can still be
        // counted afterwards.
        image.fill(QColor(1, 2, 3));
        QPainter painter(&image);
        form->DrawItem(painter, index, QRect(0, 0, 600, 16), selected);
        return image;
    }
    // Counts exact matches only; blended pixels at glyph edges don't count. That is why the tests
    // ask for more than zero pixels of a background, or for the whole strip.
    static int Count(const QImage& image, QColor color) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == color;
        return n;
    }
};

TEST_F(MessageFormTest, TakesItsFloatingPlaceAndTextsFromTheMainWindow) {
    EXPECT_EQ(form->geometry(), QRect(10, 20, 300, 100));
    EXPECT_EQ(form->TabSet->count(), 3);
    EXPECT_EQ(form->TabSet->tabText(2).toStdString(), "Find in files 2");
    EXPECT_EQ(form->ScrollBar->maximum(), 260);
    EXPECT_EQ(form->ScrollBar->pageStep(), 5);
    EXPECT_EQ(form->PopupMenu2->defaultAction(), form->menu_Goto);
    EXPECT_EQ(form->menu_GotoNextError->text().toStdString(), "Goto Next Error");
}

TEST_F(MessageFormTest, AddTextGoesToTheBuildPageAndPagesKeepTheirPlace) {
    // Starts on another page, so that the switch back to page 0 below can only come from AddText.
    form->TabSet->setCurrentIndex(1);
    form->AddLine("Searching for x", 1, 0);
    // CR LF and a lone LF each end one line, which gives the three lines a, b and c.
    form->AddText("a\r\nb\nc", 3);
    EXPECT_EQ(form->TabSet->currentIndex(), 0);
    ASSERT_EQ(form->Model.Count(), 3);
    for (const TMessageLine& line : form->Model.Lines())
        EXPECT_EQ(line.Tag, 3);
    // One request for AddLine and one for the whole AddText, not one for each of its three lines.
    EXPECT_EQ(host.calls, std::vector<std::string>(2, "Show")); // not visible: the main window shows it
    // Gives page 0 a selection and a scroll position. Page 2 must then start empty at 0, and page
    // 0 must get both values back on return.
    form->Select(1);
    form->ScrollBar->setValue(10);
    form->TabSet->setCurrentIndex(2);
    EXPECT_EQ(form->Model.Count(), 0);
    EXPECT_EQ(form->ScrollBar->value(), 0);
    form->TabSet->setCurrentIndex(1);
    ASSERT_EQ(form->Model.Count(), 1);
    EXPECT_EQ(form->Model.Lines()[0].Text, "Searching for x");
    form->TabSet->setCurrentIndex(0);
    EXPECT_EQ(form->Model.Count(), 3);
    EXPECT_EQ(form->Model.Selected, 1);
    EXPECT_EQ(form->ScrollBar->value(), 10);
}

TEST_F(MessageFormTest, TheBuildLogsBatchGoesToTheBuildPageInOrder) {
    form->TabSet->setCurrentIndex(1);
    form->AddLine("Searching for x", 1, 0);
    TBuildLog log;
    log.SetWatcher(form.get());
    // A trailing line break ends its line without starting another, so this text gives "--head--"
    // and one empty line. The leading break in the Desc text below gives an empty line before
    // "Compile failed.".
    log.AddText("--head--\n\n", TMessageKind::Head);
    log.AddLine("[Error] /p/a.c:3: x", TMessageKind::Output);
    log.AddText("\nCompile failed.", TMessageKind::Desc);
    // Nothing is shown before the queued delivery, which brings the whole batch at once.
    EXPECT_EQ(form->TabSet->currentIndex(), 1);
    // Runs the event loop so that the queued delivery arrives; until then the form has received
    // nothing from the log.
    QApplication::processEvents();
    EXPECT_EQ(form->TabSet->currentIndex(), 0);
    std::vector<std::pair<std::string, int32_t>> shown;
    for (const TMessageLine& line : form->Model.Lines())
        shown.emplace_back(line.Text, line.Tag);
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int32_t>>{
                         {"--head--", 1}, {"", 1}, {"[Error] /p/a.c:3: x", 3}, {"", 2}, {"Compile failed.", 2}}));
    EXPECT_EQ(host.calls, std::vector<std::string>(2, "Show")); // one for the find line, one for the batch
    form->TabSet->setCurrentIndex(1);
    ASSERT_EQ(form->Model.Count(), 1);
    EXPECT_EQ(form->Model.Lines()[0].Text, "Searching for x");
}

TEST_F(MessageFormTest, ErrorNavigationVisitsEachErrorLineOnce) {
    Lines({"[Warning] /p/w.c:1: w", "[Error] /p/a.c:12: x", "output with [Error] inside", "[Error] b.c:5: y"});
    host.calls.clear();
    form->GotoErrorFrom(0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"/p/a.c 0 0", "/p/a.c 12 1"}));
    EXPECT_FALSE(navigation.track);
    EXPECT_EQ(form->Model.Selected, 1);
    EXPECT_EQ(form->LastErrorIndex(), 1);
    host.calls.clear();
    form->GotoNextError();
    // The message names only b.c; the host's base folder /p completes the path.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"/p/b.c 0 0", "/p/b.c 5 1"}));
    EXPECT_EQ(form->LastErrorIndex(), 3);
    // Past the last error: nothing more, and the command that follows it has nothing to go to.
    host.calls.clear();
    form->GotoNextError();
    EXPECT_EQ(form->LastErrorIndex(), -1);
    form->GotoNextError();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(form->Model.Selected, 3);
    // A warning line opens the same way when chosen; a file that cannot be opened is not marked.
    navigation.opens = false;
    form->Select(0);
    form->Navigate();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"/p/w.c 0 0"}));
    EXPECT_EQ(form->LastErrorIndex(), 0);
}

TEST_F(MessageFormTest, NoErrorLineLeavesTheSelection) {
    Lines({"[Warning] /p/w.c:1: w", "plain"});
    form->Select(1);
    // Plants an old position, so that the -1 below proves a failed search resets it.
    form->Model.LastErrorIndex = 0;
    host.calls.clear();
    form->GotoErrorFrom(0);
    EXPECT_EQ(form->LastErrorIndex(), -1);
    EXPECT_EQ(form->Model.Selected, 1);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(MessageFormTest, StylesAreReadOnFirstLineAndWrittenOnlyWhenRead) {
    auto keyExists = [this] {
        TRegistry reg(host.store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        return reg.KeyExists(MessageKey);
    };
    // This form never received a line, so it never read its styles and must not write a key of
    // defaults.
    form.reset();
    EXPECT_FALSE(keyExists());
    EXPECT_EQ(host.rect, QRect(10, 20, 300, 100));
    {
        TRegistry reg(host.store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(MessageKey, true));
        // Stores just two values; the 57 names counted at the end show that the form writes its
        // whole set, not only what it found.
        reg.WriteBool("RichText", true);
        reg.WriteInteger("ErrorBg", 0x0000FF);
        ASSERT_TRUE(reg.CloseKey());
    }
    form = std::make_unique<TMessageForm>("MessageForm", "Message", nullptr);
    form->SetHost(&host);
    // Setting the host alone reads nothing; the first added line does.
    EXPECT_FALSE(form->Model.Styles.RichText);
    form->AddLine("x", 0, 3);
    EXPECT_TRUE(form->Model.Styles.RichText);
    EXPECT_EQ(form->Model.Styles.BuildStyle(TMessageKind::Error).Bg, 0x0000FF);
    // Changed in memory only; destroying the form below is what stores it.
    form->Model.Styles.BuildStyle(TMessageKind::Head).FontSize = 12;
    form->setGeometry(40, 50, 500, 120);
    form.reset();
    TRegistry reg(host.store);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(MessageKey, false));
    EXPECT_EQ(reg.GetValueNames().size(), 57u);
    EXPECT_EQ(reg.ReadInteger("HeadFontSize"), 12);
    // Floating, the window hands its place back.
    EXPECT_EQ(host.rect, QRect(40, 50, 500, 120));
}

TEST_F(MessageFormTest, DrawsLinesInTheirStyles) {
    // The first added line triggers the registry read. The temporary store has no key, so the
    // values set here must outlast that read for the colour checks to hold.
    TMessageStyles& s = form->Model.Styles;
    s.RichText = true;
    // TColor keeps red in the low byte, while QColor takes red first: 0x0000FF here equals
    // QColor(255, 0, 0).
    s.BuildStyle(TMessageKind::Error).Bg = 0x0000FF;   // red
    s.BuildStyle(TMessageKind::Warning).Bg = 0x00FF00; // green
    s.FIFRichText = true;
    s.Find[fsOutline].Bg = 0x0000FF;
    s.Find[fsOutput].Bg = 0xFF0000; // blue
    Lines({"[Error] /a.c:1: e", "[Error] and [Warning] both", "short"});
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), sentinel(1, 2, 3);
    EXPECT_GT(Count(Draw(0, false), red), 0);
    EXPECT_GT(Count(Draw(1, false), green), 0);
    EXPECT_EQ(Count(Draw(1, false), red), 0);
    // Scrolled past a short line's end: nothing painted, or only the selection.
    form->ScrollBar->setValue(10);
    // "short" has 5 characters and the view starts at 10, so all 9600 pixels keep the sentinel.
    EXPECT_EQ(Count(Draw(2, false), sentinel), 600 * 16);
    const QImage selected = Draw(2, true);
    EXPECT_EQ(Count(selected, form->palette().color(QPalette::Highlight)), 600 * 16);
    // A find result: the matched characters in their own style, while they are not scrolled away.
    form->ScrollBar->setValue(0);
    form->TabSet->setCurrentIndex(1);
    // The tag packs the match: length 3 in the high 16 bits, zero-based start 45 in the low ones.
    // The path takes 42 characters and ":3:" three more, so offset 45 is the "int" of "int main".
    form->AddLine("C:\\PROGRA~1\\QUARVE~1.5\\temp\\Untitled01.cpp:3:int main(int argc, char *argv[])", 1,
                  (3 << 16) | 45);
    form->AddLine("Searching for \"int\"", 1, 0);
    EXPECT_GT(Count(Draw(0, false), red), 0);
    EXPECT_GT(Count(Draw(0, false), blue), 0);
    EXPECT_EQ(Count(Draw(1, false), red), 0); // no match: FIF Desc
    // The match covers offsets 45 to 47, so a view starting at 50 has lost it but still shows the
    // rest of the line in the output style.
    form->ScrollBar->setValue(50);
    EXPECT_EQ(Count(Draw(0, false), red), 0);
    EXPECT_GT(Count(Draw(0, false), blue), 0);
}

TEST_F(MessageFormTest, PopupMenuFollowsLinesAndSelection) {
    // The enabled states are worked out when the menu pops up, so each reading runs that handler
    // first.
    auto states = [this] {
        form->PopupMenu2Popup();
        return std::vector<bool>{form->menu_Goto->isEnabled(), form->menu_Copy->isEnabled(),
                                 form->menu_CopyAll->isEnabled(), form->menu_Properties->isEnabled()};
    };
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, true}));
    Lines({"one", "two"});
    // Adding lines selects none of them: Copy All becomes available, but Goto and Copy still wait
    // for a selection.
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
    form->Select(1);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, true}));
    form->menu_CopyClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "two");
    form->menu_CopyAllClick();
    // Copy All ends every line with CR LF, the last one too, whereas Copy gives the bare text.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "one\r\ntwo\r\n");
    form->menu_Clear->trigger();
    EXPECT_EQ(form->Model.Count(), 0);
}

} // namespace
