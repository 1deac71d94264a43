// The message window's tab set against the style-sheet tab bar it stands in for: the same tab sizes, the same
// pixels in every state the window shows, and selection by click.
#include "MessageTabSet.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const OldStyleSheet = "QTabBar::tab { padding: 0px 8px; height: 16px; }"
                                  "QTabBar::tab:selected { background: palette(base); }"
                                  "QTabBar::tab:!selected { background: palette(button); }";

void Fill(QTabBar& bar) {
    bar.addTab("Build");
    bar.addTab("Find in files 1");
    bar.addTab("Find in files 2");
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setBold(true);
    bar.setFont(bold);
}

class MessageTabSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(800, 60);
        reference = new QTabBar(window.get());
        reference->setDrawBase(false);
        reference->setExpanding(false);
        reference->setStyleSheet(OldStyleSheet);
        Fill(*reference);
        tabs = new TMessageTabSet(window.get());
        Fill(*tabs);
        SetWidth(400);
        window->show();
    }

    void SetWidth(int width) {
        reference->setGeometry(0, 0, width, 18);
        tabs->setGeometry(0, 30, width, 18);
    }

    static QImage Picture(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Where the two pictures differ ("" when they are the same).
    std::string Difference() const { return Difference(Picture(reference), Picture(tabs)); }

    static std::string Difference(const QImage& want, const QImage& got) {
        if (want.size() != got.size())
            return "size differs";
        int count = 0;
        QPoint first;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if (want.pixel(x, y) != got.pixel(x, y) && count++ == 0)
                    first = QPoint(x, y);
        if (count == 0)
            return "";
        return std::to_string(count) + " pixels, first at " + std::to_string(first.x()) + "," +
               std::to_string(first.y());
    }

    std::unique_ptr<QWidget> window;
    QTabBar* reference = nullptr;
    TMessageTabSet* tabs = nullptr;
};

TEST_F(MessageTabSetTest, TabsHaveTheStyleSheetsSizes) {
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(tabs->tabRect(index), reference->tabRect(index)) << index;
        EXPECT_EQ(tabs->tabRect(index).height(), 16);
    }
    EXPECT_EQ(tabs->sizeHint(), reference->sizeHint());
    EXPECT_EQ(tabs->minimumSizeHint(), reference->minimumSizeHint());
    // A changed text (a language file) or font sizes the tabs anew.
    tabs->setTabText(0, "Erstellen");
    reference->setTabText(0, "Erstellen");
    EXPECT_EQ(tabs->tabRect(0), reference->tabRect(0));
    EXPECT_EQ(tabs->tabRect(2), reference->tabRect(2));
    QFont large = tabs->font();
    large.setPointSize(large.pointSize() * 2);
    tabs->setFont(large);
    reference->setFont(large);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(tabs->tabRect(index), reference->tabRect(index)) << index;
    EXPECT_EQ(Difference(), "");
}

TEST_F(MessageTabSetTest, DrawsWhatTheStyleSheetDrew) {
    // Wide enough for the tabs, then so narrow that the bar scrolls them, with scroll buttons and tears.
    for (int width : {400, 260, 150, 90}) {
        SetWidth(width);
        for (int current : {0, 2, 1}) {
            tabs->setCurrentIndex(current);
            reference->setCurrentIndex(current);
            EXPECT_EQ(Difference(), "") << "width " << width << ", current tab " << current;
        }
    }
}

TEST_F(MessageTabSetTest, DrawsTheFocusAsTheStyleSheetDid) {
    // As after a focus change by key: the style draws the focus frame only then.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    QApplication::setActiveWindow(window.get());
    reference->setFocus();
    ASSERT_TRUE(reference->hasFocus());
    const QImage want = Picture(reference);
    tabs->setFocus();
    ASSERT_TRUE(tabs->hasFocus());
    EXPECT_EQ(Difference(want, Picture(tabs)), "");
}

TEST_F(MessageTabSetTest, AClickSelectsATab) {
    QSignalSpy changed(tabs, &QTabBar::currentChanged);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    QTest::mouseClick(reference, Qt::LeftButton, {}, reference->tabRect(1).center());
    EXPECT_EQ(Difference(), "");
}

} // namespace
