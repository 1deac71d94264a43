// The view on the offscreen platform: painting and its hooks, special line colours, gutter, coordinates,
// keys, mouse and drops.
#include "SynColors.h"
#include "SynEdit.h"
#include "SynSampleHighlighter.h"
#include "VirtualKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TRecordingPlugin : TSynEditPlugin {
    using TSynEditPlugin::TSynEditPlugin;
    std::vector<std::pair<int, int>> painted;
    std::vector<std::string> hooks;
    TImageList* glyphs = nullptr;
    void AfterPaint(QPainter& canvas, const QRect&, int first, int last) override {
        painted.emplace_back(first, last);
        // A change bar on line 1 and glyph 0 on line 2, as the gutter plug-ins draw them.
        const int y = (1 - Owner()->TopLine()) * Owner()->LineHeight();
        canvas.fillRect(QRect(0, y, 3, Owner()->LineHeight()), QColor(0, 200, 0));
        if (glyphs)
            glyphs->Draw(canvas, 1, y + Owner()->LineHeight(), 0);
    }
    void LinesInserted(int first, int count) override {
        hooks.push_back("I" + std::to_string(first) + "," + std::to_string(count));
    }
    void LinesDeleted(int first, int count) override {
        hooks.push_back("D" + std::to_string(first) + "," + std::to_string(count));
    }
};

// Counts the pixels of one colour inside a rectangle.
int CountColor(const QImage& image, const QRect& rect, const QColor& color) {
    int n = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x)
            n += image.pixelColor(x, y).rgb() == color.rgb();
    return n;
}

// A move of the mouse with buttons held (QTest's own move carries no buttons).
void SendMove(QWidget* widget, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                     modifiers);
    QApplication::sendEvent(widget, &move);
}

// A control whose system drag the test plays: it records what would be dragged and answers as the target would.
class TDragProbeEdit : public TSynEdit {
public:
    Qt::DropAction answer = Qt::IgnoreAction;
    int drags = 0;
    QString text;
    bool column = false;
    Qt::DropActions offered;

protected:
    Qt::DropAction ExecDrag(QMimeData* data, Qt::DropActions actions) override {
        ++drags;
        text = data->text();
        column = data->hasFormat(ColumnMimeType());
        offered = actions;
        delete data;
        return answer;
    }
};

class SynEditView : public ::testing::Test {
protected:
    void SetUp() override {
        edit = std::make_unique<TSynEdit>();
        edit->resize(500, 300);
        edit->SetColor(0xFFFFFF);
        edit->SetFontColor(0x000000);
        edit->Gutter().SetShowLineNumbers(true);
        edit->Gutter().SetColor(0xE0E0E0);
        edit->show();
        QApplication::processEvents();
    }
    QImage Render() {
        QApplication::processEvents();
        return edit->viewport()->grab().toImage();
    }
    QRect LineRect(int line) const {
        const QPoint p = edit->RowColumnToPixels({1, line});
        return {edit->GutterWidth(), p.y(), edit->viewport()->width() - edit->GutterWidth(), edit->LineHeight()};
    }
    std::unique_ptr<TSynEdit> edit;
};

} // namespace

TEST_F(SynEditView, PaintsTokensInTheirColoursAndTheControlsOwnColour) {
    TSynSampleHighlighter hl;
    hl.Attribute(TSynSampleHighlighter::tkKeyword)->SetForeground(0x0000FF); // red
    hl.Attribute(TSynSampleHighlighter::tkComment)->SetBackground(0x00FF00); // green
    edit->SetHighlighter(&hl);
    edit->SetText("int x; /* c */\nplain");
    const QImage image = Render();
    const QPoint kw = edit->RowColumnToPixels({1, 1});
    EXPECT_GT(CountColor(image, QRect(kw, QSize(3 * edit->CharWidth(), edit->LineHeight())), Qt::red), 0);
    const QPoint comment = edit->RowColumnToPixels({8, 1});
    EXPECT_GT(CountColor(image, QRect(comment, QSize(7 * edit->CharWidth(), edit->LineHeight())), Qt::green), 20);
    // Identifiers have no colour of their own (536870911): the control's text and background colours.
    const QPoint plain = edit->RowColumnToPixels({1, 2});
    const QRect plainRect(plain, QSize(5 * edit->CharWidth(), edit->LineHeight()));
    EXPECT_GT(CountColor(image, plainRect, Qt::white), 0);
    EXPECT_EQ(CountColor(image, plainRect, Qt::red), 0);
    // A change of an attribute repaints with the new colour.
    hl.Attribute(TSynSampleHighlighter::tkKeyword)->SetForeground(0xFF0000); // blue
    const QImage again = Render();
    EXPECT_GT(CountColor(again, QRect(kw, QSize(3 * edit->CharWidth(), edit->LineHeight())), Qt::blue), 0);
    edit->SetHighlighter(nullptr);
}

// A token drawn in any colour and style keeps the fixed-pitch cells, also where the font's glyphs are a fraction of
// a pixel wider or narrower than a cell: the last letter of a long name stands where the same letter alone in
// that cell stands, and the parenthesis after it too.
TEST_F(SynEditView, TokensOfEveryStyleKeepTheirCells) {
    QFont font("DejaVu Sans Mono");
    font.setStyleHint(QFont::TypeWriter);
    for (int pixels = 12; pixels <= 20; ++pixels) {
        font.setPixelSize(pixels);
        const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
        if (std::abs(advance - std::round(advance)) >= 0.15)
            break;
    }
    edit->SetFont(font);
    edit->resize(900, 300);
    TSynSampleHighlighter hl;
    hl.Attribute(TSynSampleHighlighter::tkIdentifier)->SetForeground(0x0000FF); // red
    hl.Attribute(TSynSampleHighlighter::tkSymbol)->SetForeground(0xFF0000);     // blue
    edit->SetHighlighter(&hl);
    edit->SetText("process_list_of_forty_characters_abcdefg(\n" + std::string(39, ' ') + "g(");
    // The first and last column of a rectangle's pixels that show mostly red (channel 0) or blue (2), edges that
    // antialiasing blends with the white background included; -1 for none.
    auto columns = [](const QImage& image, const QRect& rect, int channel) {
        std::pair<int, int> found{-1, -1};
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x)
            for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y) {
                const QColor c = image.pixelColor(x, y);
                const int rgb[] = {c.red(), c.green(), c.blue()};
                if (rgb[channel] - std::max(rgb[1], rgb[2 - channel]) > 60) {
                    found = {found.first < 0 ? x : found.first, x};
                    break;
                }
            }
        return found;
    };
    for (TFontStyles style :
         {TFontStyles(0), TFontStyles(fsBold), TFontStyles(fsItalic), TFontStyles(fsBold | fsItalic)}) {
        hl.Attribute(TSynSampleHighlighter::tkIdentifier)->SetStyle(style);
        hl.Attribute(TSynSampleHighlighter::tkSymbol)->SetStyle(style);
        const QImage image = Render();
        const QRect lastCell(edit->RowColumnToPixels({40, 1}).x() - edit->CharWidth(), 0, 3 * edit->CharWidth(),
                             image.height());
        const QRect run = LineRect(1).intersected(lastCell), alone = LineRect(2).intersected(lastCell);
        ASSERT_NE(columns(image, alone, 0).second, -1) << style;
        EXPECT_EQ(columns(image, run, 0).second, columns(image, alone, 0).second) << style;
        EXPECT_EQ(columns(image, run, 2).first, columns(image, alone, 2).first) << style;
    }
    edit->SetHighlighter(nullptr);
}

TEST_F(SynEditView, SpecialLineColoursColourWholeLines) {
    edit->SetText("one\ntwo\nthree");
    std::vector<int> asked;
    edit->OnSpecialLineColors = [&](int line, bool& special, TColor& fg, TColor& bg) {
        asked.push_back(line);
        if (line == 2) {
            special = true;
            fg = 0xFFFFFF;
            bg = 0x0000FF;
        }
    };
    const QImage image = Render();
    EXPECT_GT(CountColor(image, LineRect(2), Qt::red), LineRect(2).width() * edit->LineHeight() / 2);
    EXPECT_EQ(CountColor(image, LineRect(1), Qt::red), 0);
    EXPECT_EQ(CountColor(image, LineRect(3), Qt::red), 0);
    EXPECT_NE(std::find(asked.begin(), asked.end(), 3), asked.end());
}

TEST_F(SynEditView, PluginsAndOnPaintRunAfterPainting) {
    edit->SetText("a\nb\nc");
    TImageList glyphs(8, 8);
    QPixmap blue(8, 8);
    blue.fill(Qt::blue);
    glyphs.Add(blue);
    auto first = std::make_unique<TRecordingPlugin>(edit.get());
    auto second = std::make_unique<TRecordingPlugin>(edit.get());
    first->glyphs = &glyphs;
    int painted = 0;
    edit->OnPaint = [&](QPainter& canvas) {
        ++painted;
        canvas.fillRect(QRect(edit->viewport()->width() - 4, 0, 4, 4), Qt::magenta);
    };
    const QImage image = Render();
    ASSERT_FALSE(first->painted.empty());
    EXPECT_EQ(first->painted.back().first, 1);
    EXPECT_EQ(first->painted.back().second, 3);
    EXPECT_FALSE(second->painted.empty());
    EXPECT_GT(painted, 0);
    EXPECT_GT(CountColor(image, QRect(0, 0, 3, edit->LineHeight()), QColor(0, 200, 0)), 0);
    EXPECT_GT(CountColor(image, QRect(1, edit->LineHeight(), 8, 8), Qt::blue), 0);
    EXPECT_GT(CountColor(image, QRect(edit->viewport()->width() - 4, 0, 4, 4), Qt::magenta), 0);
    // Both plug-ins hear the line changes; a deleted plug-in no longer does.
    edit->SetCaretXY({2, 1});
    edit->ExecuteCommand(ecLineBreak);
    EXPECT_EQ(first->hooks.back(), "I1,1");
    EXPECT_EQ(second->hooks.back(), "I1,1");
    second.reset();
    EXPECT_EQ(edit->Plugins().size(), 1u);
    edit->ExecuteCommand(ecDeleteLastChar);
    EXPECT_EQ(first->hooks.back(), "D1,1");
}

TEST_F(SynEditView, GutterNumbersWidthAndClicks) {
    edit->SetText("a\nb\nc");
    TSynGutter& g = edit->Gutter();
    g.SetDigitCount(3);
    const int autoWidth = edit->GutterWidth();
    EXPECT_GT(autoWidth, g.LeftOffset() + g.RightOffset());
    g.SetShowLineNumbers(false);
    g.SetWidth(22);
    EXPECT_EQ(edit->GutterWidth(), 22);
    g.SetShowLineNumbers(true);
    EXPECT_EQ(g.FormatLineNumber(7, 3), "7");
    g.SetZeroStart(true);
    EXPECT_EQ(g.FormatLineNumber(7, 3), "6");
    g.SetLeadingZeros(true);
    EXPECT_EQ(g.FormatLineNumber(7, 3), "006");
    EXPECT_EQ(g.FormatLineNumber(7, 12345), "00006");
    g.SetLeftOffset(30);
    EXPECT_EQ(edit->GutterWidth(), autoWidth + 14);

    // A click in the gutter reaches OnMouseDown with its x inside the gutter and leaves the caret.
    edit->SetCaretXY({2, 3});
    int downX = -1, downY = -1;
    TMouseButton downButton = TMouseButton::mbMiddle;
    edit->OnMouseDown = [&](TMouseButton button, TShiftState, int x, int y) {
        downButton = button;
        downX = x;
        downY = y;
    };
    int clicks = 0;
    edit->OnClick = [&] { ++clicks; };
    const QPoint inGutter(5, edit->LineHeight() + 2);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::NoModifier, inGutter);
    EXPECT_EQ(downButton, TMouseButton::mbLeft);
    EXPECT_LE(downX, edit->GutterWidth());
    EXPECT_EQ(edit->PixelsToRowColumn(downX, downY).Line, 2);
    EXPECT_EQ(edit->CaretXY(), (TBufferCoord{2, 3}));
    EXPECT_EQ(clicks, 1);
    // A memo has no gutter.
    TSynMemo memo;
    EXPECT_EQ(memo.GutterWidth(), 0);
}

TEST_F(SynEditView, CoordinatesFollowTabsTopLineAndLeftChar) {
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += "\tline " + std::to_string(i) + "\n";
    edit->SetText(text);
    edit->SetTabWidth(4);
    const int cw = edit->CharWidth(), lh = edit->LineHeight(), gw = edit->GutterWidth();
    EXPECT_EQ(edit->RowColumnToPixels({1, 1}), QPoint(gw, 0));
    EXPECT_EQ(edit->RowColumnToPixels({2, 1}), QPoint(gw + 4 * cw, 0)); // after the tab
    EXPECT_EQ(edit->PixelsToRowColumn(gw + 5 * cw + 1, lh + 1), (TBufferCoord{3, 2}));
    EXPECT_EQ(edit->LinesInWindow(), edit->viewport()->height() / lh);
    edit->SetTopLine(50);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 50);
    EXPECT_EQ(edit->ScrollHintText(), "Top Line: 50");
    EXPECT_EQ(edit->RowColumnToPixels({1, 52}), QPoint(gw, 2 * lh));
    EXPECT_EQ(edit->PixelsToRowColumn(gw, 2 * lh + 1).Line, 52);
    edit->verticalScrollBar()->setValue(60);
    EXPECT_EQ(edit->TopLine(), 60);
    edit->SetLeftChar(3);
    EXPECT_EQ(edit->RowColumnToPixels({2, 60}), QPoint(gw + 2 * cw, 0));
    // Without scrolling past the end the last line stops at the bottom row.
    edit->SetTopLine(100000);
    EXPECT_EQ(edit->TopLine(), edit->Lines().StoredCount() - edit->LinesInWindow() + 1);
    // A line longer than the scroll width still shows its end.
    edit->SetText(std::string(3000, 'w') + "END");
    edit->SetCaretXY({3004, 1});
    const QPoint end = edit->RowColumnToPixels(edit->CaretXY());
    EXPECT_GT(end.x(), gw);
    EXPECT_LT(end.x(), edit->viewport()->width());
    EXPECT_GT(CountColor(Render(), QRect(gw, 0, edit->viewport()->width() - gw, lh), Qt::black), 0);
}

TEST_F(SynEditView, TheHorizontalScrollRangeReachesTheEndOfTheWidestLine) {
    std::string text;
    for (int i = 1; i <= 20; ++i)
        text += i == 10 ? "\t" + std::string(300000, 'w') + "END\n" : "line " + std::to_string(i) + "\n";
    edit->SetTabWidth(4);
    edit->SetText(text);
    const int width = 4 + 300003; // the tab, the letters and END
    QScrollBar* bar = edit->horizontalScrollBar();
    // The last column the range shows: past the widest line's end, by less than one step of 64 columns (the range
    // moves in steps, so that typing along the line does not repaint the bar at each key).
    auto lastColumn = [&] { return bar->maximum() + edit->CharsInWindow() - 1; };
    EXPECT_GT(lastColumn(), width);
    EXPECT_LE(lastColumn(), width + 64);
    // The thumb dragged to the right end shows the line's end.
    bar->setValue(bar->maximum());
    EXPECT_EQ(edit->LeftChar(), bar->maximum());
    const int gw = edit->GutterWidth(), lh = edit->LineHeight();
    const QPoint end = edit->RowColumnToPixels({300005, 10});
    EXPECT_GT(end.x(), gw);
    EXPECT_LE(end.x(), edit->viewport()->width());
    EXPECT_GT(CountColor(Render(), QRect(gw, 9 * lh, edit->viewport()->width() - gw, lh), Qt::black), 0);
    // Without the line the range is the scroll width's again; with it back, the line's.
    edit->SetCaretAndSelection({1, 11}, {1, 10}, {1, 11});
    edit->SetSelText("");
    EXPECT_EQ(lastColumn(), edit->MaxScrollWidth());
    edit->Undo();
    EXPECT_GT(lastColumn(), width);
    // Typing past the widest line's end keeps the range past it.
    edit->SetCaretXY({300005, 10});
    for (int i = 0; i < 100; ++i)
        edit->ExecuteCommand(ecChar, U'!');
    EXPECT_GT(lastColumn(), width + 100);
    EXPECT_LE(lastColumn(), width + 100 + 64);
}

TEST_F(SynEditView, KeysRunTheKeystrokeTableAndTheEvents) {
    edit->SetText("abc");
    edit->setFocus();
    QApplication::processEvents();
    QTest::keyClick(edit.get(), Qt::Key_End);
    QTest::keyClicks(edit.get(), "xy");
    EXPECT_EQ(edit->Text(), "abcxy\r\n");
    QTest::keyClick(edit.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(edit->SelText(), "y");
    QTest::keyClick(edit.get(), Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "abcx\r\n");
    QTest::keyClick(edit.get(), Qt::Key_Return);
    QTest::keyClick(edit.get(), Qt::Key_Tab);
    EXPECT_EQ(edit->Text(), "abcx\r\n\t\r\n");

    // OnKeyPress sees typed characters and can swallow them.
    std::u32string pressed;
    edit->OnKeyPress = [&](char32_t& key) {
        pressed += key;
        if (key == '}')
            key = 0;
    };
    QTest::keyClicks(edit.get(), "a}");
    // An accented letter has no virtual-key code and still types.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
    QApplication::sendEvent(edit.get(), &accented);
    EXPECT_EQ(pressed, U"a}\u00E9");
    EXPECT_EQ(edit->LineText(2), "\ta\xC3\xA9");
    // OnKeyDown gets virtual-key codes and can swallow the key before its command runs.
    std::vector<int> down;
    edit->OnKeyDown = [&](int& key, TShiftState shift) {
        down.push_back(key);
        if (key == VK_DELETE && (shift & ssCtrl))
            key = 0;
    };
    std::vector<int> up;
    edit->OnKeyUp = [&](int& key, TShiftState) { up.push_back(key); };
    edit->ExecuteCommand(ecLineStart);
    QTest::keyClick(edit.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(edit->LineText(2), "\ta\xC3\xA9");
    EXPECT_NE(std::find(down.begin(), down.end(), VK_DELETE), down.end());
    EXPECT_NE(std::find(up.begin(), up.end(), VK_DELETE), up.end());
    // Shortcuts come from the table: rebinding changes what a key does.
    auto& keys = edit->Keystrokes();
    keys.Items(keys.FindCommandIndex(ecDeleteLine)).ShortCut = ShortCut('K', ssCtrl);
    QTest::keyClick(edit.get(), Qt::Key_Y, Qt::ControlModifier); // no longer bound: types nothing
    EXPECT_EQ(edit->LineCount(), 2);
    QTest::keyClick(edit.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(edit->LineCount(), 1);
    QTest::keyClick(edit.get(), Qt::Key_Insert);
    EXPECT_FALSE(edit->InsertMode());
}

TEST_F(SynEditView, RightButtonHideSelectionAndSuspendedPainting) {
    edit->SetText("hello world\nsecond line");
    edit->SetSelectedColor(0xFFFFFF, 0xFF0000); // white on blue
    edit->SetCaretAndSelection({6, 1}, {1, 1}, {6, 1});
    const QPoint onSecond = edit->RowColumnToPixels({4, 2}) + QPoint(1, 2);
    QTest::mouseClick(edit->viewport(), Qt::RightButton, Qt::NoModifier, onSecond);
    EXPECT_EQ(edit->CaretXY(), (TBufferCoord{4, 2}));
    edit->SetCaretAndSelection({6, 1}, {1, 1}, {6, 1});
    const QRect selRect(edit->RowColumnToPixels({1, 1}), QSize(5 * edit->CharWidth(), edit->LineHeight()));
    EXPECT_GT(CountColor(Render(), selRect, Qt::blue), 0);
    edit->SetHideSelection(true);
    edit->clearFocus();
    EXPECT_EQ(CountColor(Render(), selRect, Qt::blue), 0);
    edit->SetHideSelection(false);
    // While updating nothing is painted; the end of the update paints again.
    edit->BeginUpdate();
    edit->SetSelectedColor(0xFFFFFF, 0x00FF00);
    EXPECT_EQ(CountColor(Render(), selRect, Qt::green), 0);
    edit->EndUpdate();
    EXPECT_GT(CountColor(Render(), selRect, Qt::green), 0);
}

TEST_F(SynEditView, TheReplacePromptShowsItsMatchSelected) {
    // The second match lies below the first screen: each question is asked with its match scrolled into view and
    // painted in the selection's colours.
    std::string text = "k = 1;\n";
    for (int i = 0; i < 60; ++i)
        text += "int kind;\n";
    text += "return k;\n";
    edit->SetText(text);
    edit->SetSelectedColor(0xFFFFFF, 0xFF0000); // white on blue
    std::vector<TBufferCoord> asked;
    edit->OnReplaceText = [&](const std::string& found, const std::string&, int line, int column,
                              TSynReplaceAction& action) {
        EXPECT_EQ(found, "k");
        asked.push_back({column, line});
        EXPECT_GE(line, edit->TopLine());
        EXPECT_LT(line, edit->TopLine() + edit->LinesInWindow());
        const QRect match(edit->RowColumnToPixels({column, line}), QSize(edit->CharWidth(), edit->LineHeight()));
        EXPECT_GT(CountColor(Render(), match, Qt::blue), 0) << "line " << line;
        action = raSkip;
    };
    EXPECT_EQ(edit->SearchReplace("k", "kk", ssoPrompt | ssoReplace | ssoReplaceAll | ssoWholeWord | ssoEntireScope),
              2);
    EXPECT_EQ(asked, (std::vector<TBufferCoord>{{1, 1}, {8, 62}}));
    edit->OnReplaceText = nullptr;
}

TEST_F(SynEditView, DropInsertsTextAtThePointAndReadOnlyRefuses) {
    edit->SetText("ab\ncd");
    auto* data = new QMimeData;
    data->setText("XY");
    const QPoint at = edit->RowColumnToPixels({2, 2});
    // Qt hands a drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    const bool handled = QApplication::sendEvent(edit->viewport(), &drop);
    EXPECT_TRUE(handled);
    EXPECT_EQ(edit->Text(), "ab\r\ncXYd\r\n");
    edit->Undo();
    EXPECT_EQ(edit->Text(), "ab\r\ncd\r\n");
    edit->SetReadOnly(true);
    QDragEnterEvent refused(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDropEvent again(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &again);
    EXPECT_EQ(edit->Text(), "ab\r\ncd\r\n");
    delete data;
}

TEST(SynColors, StoredColoursBecomeQtColours) {
    EXPECT_EQ(TColorToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(TColorToQColor(0x804020), QColor(0x20, 0x40, 0x80));
    EXPECT_EQ(TColorToQColor(clNone, Qt::cyan), QColor(Qt::cyan));
    EXPECT_EQ(TColorToQColor(clWindow), QGuiApplication::palette().color(QPalette::Base));
    EXPECT_EQ(QColorToTColor(QColor(0x20, 0x40, 0x80)), 0x804020);
}

TEST_F(SynEditView, ReadOnlyPreviewStatusAndFocusEvents) {
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += "line\n";
    edit->SetText(text);
    edit->SetReadOnly(true);
    TSynStatusChanges seen = 0;
    edit->OnStatusChange = [&](TSynStatusChanges changes) { seen |= changes; };
    edit->clearFocus();
    QApplication::processEvents();
    int entered = 0;
    edit->OnEnter = [&] { ++entered; };
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(entered, 1);
    QTest::keyClicks(edit.get(), "typed");
    QTest::keyClick(edit.get(), Qt::Key_Return);
    EXPECT_EQ(edit->Text().substr(0, 6), "line\r\n");
    EXPECT_FALSE(edit->Modified());
    QTest::keyClick(edit.get(), Qt::Key_PageDown);
    EXPECT_GT(edit->CaretY(), 1);
    EXPECT_TRUE(seen & scCaretY);
    EXPECT_TRUE(seen & scTopLine);
}

TEST(SynEditDrag, PressAndMoveInTheSelectionDragsIt) {
    TDragProbeEdit edit;
    edit.resize(400, 200);
    edit.show();
    QApplication::processEvents();
    edit.SetText("hello world\nnext");
    edit.SetCaretAndSelection({12, 1}, {7, 1}, {12, 1});
    QWidget* port = edit.viewport();
    const QPoint inWorld = edit.RowColumnToPixels({9, 1}) + QPoint(1, 2);
    const QPoint far = inWorld + QPoint(QApplication::startDragDistance() + 2, 0);
    // A move shorter than the start distance is no drag yet.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, inWorld);
    SendMove(port, inWorld + QPoint(1, 0), Qt::LeftButton);
    EXPECT_EQ(edit.drags, 0);
    // Dropped into another window as a move: the text leaves this one, as one undo step.
    edit.answer = Qt::MoveAction;
    SendMove(port, far, Qt::LeftButton);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, far);
    EXPECT_EQ(edit.drags, 1);
    EXPECT_EQ(edit.text, "world");
    EXPECT_FALSE(edit.column);
    EXPECT_EQ(edit.offered, Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(edit.Text(), "hello \r\nnext\r\n");
    edit.Undo();
    EXPECT_EQ(edit.Text(), "hello world\r\nnext\r\n");

    // A click in the selection without moving places the caret; a press outside it starts a new selection.
    edit.SetCaretAndSelection({12, 1}, {7, 1}, {12, 1});
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, inWorld);
    EXPECT_EQ(edit.drags, 1);
    EXPECT_FALSE(edit.SelAvail());
    EXPECT_EQ(edit.CaretXY(), (TBufferCoord{9, 1}));
    edit.SetCaretAndSelection({12, 1}, {7, 1}, {12, 1});
    const QPoint inHello = edit.RowColumnToPixels({2, 1}) + QPoint(1, 2);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, inHello);
    SendMove(port, inHello + QPoint(0, 30), Qt::LeftButton);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, inHello + QPoint(0, 30));
    EXPECT_EQ(edit.drags, 1);
    EXPECT_EQ(edit.BlockBegin(), (TBufferCoord{2, 1}));

    // A read-only text is only offered for copying, and a copy leaves it as it is.
    edit.SetReadOnly(true);
    edit.SetSelectionMode(TSynSelectionMode::smColumn);
    edit.SetCaretAndSelection({3, 2}, {1, 1}, {3, 2});
    edit.answer = Qt::CopyAction;
    const QPoint inBlock = edit.RowColumnToPixels({1, 1}) + QPoint(2, 2);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, inBlock);
    SendMove(port, inBlock + QPoint(0, 40), Qt::LeftButton);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, inBlock + QPoint(0, 40));
    EXPECT_EQ(edit.drags, 2);
    EXPECT_EQ(edit.offered, Qt::CopyAction);
    EXPECT_TRUE(edit.column); // a column block travels as one
    EXPECT_EQ(edit.text, "he\nne");
    EXPECT_EQ(edit.Text(), "hello world\r\nnext\r\n");
}

TEST_F(SynEditView, ColumnBlocksTravelThroughTheClipboardAndDrops) {
    edit->SetText("abcd\nefgh\nijkl");
    edit->SetSelectionMode(TSynSelectionMode::smColumn);
    edit->SetCaretAndSelection({3, 2}, {2, 1}, {3, 2});
    edit->CopyToClipboard();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(TSynEdit::ColumnMimeType()));
    EXPECT_EQ(data->text(), "b\nf");
    edit->SetSelectionMode(TSynSelectionMode::smNormal);
    edit->SetCaretXY({5, 2});
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "abcd\r\nefghb\r\nijklf\r\n");
    // Another program's copy replaces the block: it pastes as plain text again.
    QGuiApplication::clipboard()->setText("x\ny");
    edit->SetCaretXY({1, 1});
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "x\r\nyabcd\r\nefghb\r\nijklf\r\n");

    // A block dropped from another control lands as a block. Qt hands a drop only to the widget that accepted
    // the drag's entry, so each drop enters first.
    QMimeData* block = TSynEdit::MakeMimeData("AB\nCD", true);
    const QPoint at = edit->RowColumnToPixels({3, 1}) + QPoint(1, 2);
    auto dropBlock = [&](Qt::DropActions actions, Qt::KeyboardModifiers modifiers) {
        QDragEnterEvent enter(at, actions, block, Qt::LeftButton, modifiers);
        QApplication::sendEvent(edit->viewport(), &enter);
        QDropEvent drop(QPointF(at), actions, block, Qt::LeftButton, modifiers);
        QApplication::sendEvent(edit->viewport(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    };
    edit->SetText("1234\n1234");
    EXPECT_EQ(dropBlock(Qt::CopyAction | Qt::MoveAction, Qt::NoModifier), Qt::MoveAction);
    EXPECT_EQ(edit->Text(), "12AB34\r\n12CD34\r\n");
    // With Ctrl held the source keeps its text.
    edit->SetText("1234");
    EXPECT_EQ(dropBlock(Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier), Qt::CopyAction);
    EXPECT_EQ(edit->Text(), "12AB34\r\n  CD\r\n");
    // A source that only lets its text be copied (a read-only one) still gets it copied in.
    edit->SetText("1234");
    EXPECT_EQ(dropBlock(Qt::CopyAction, Qt::NoModifier), Qt::CopyAction);
    EXPECT_EQ(edit->Text(), "12AB34\r\n  CD\r\n");
    // A read-only control takes nothing.
    edit->SetReadOnly(true);
    EXPECT_EQ(dropBlock(Qt::CopyAction | Qt::MoveAction, Qt::NoModifier), Qt::IgnoreAction);
    EXPECT_EQ(edit->Text(), "12AB34\r\n  CD\r\n");
    delete block;
}

TEST_F(SynEditView, ColumnCaretIsPaintedOnEveryLine) {
    edit->SetText("abc\nabc\nabc\nabc");
    edit->SetSelectionMode(TSynSelectionMode::smColumn);
    edit->SetCaretAndSelection({2, 3}, {2, 1}, {2, 3});
    ASSERT_TRUE(edit->HasColumnCaret());
    edit->setFocus();
    QApplication::processEvents();
    const QImage image = Render();
    auto caretAt = [&](int line) {
        const QPoint p = edit->RowColumnToPixels({2, line});
        return CountColor(image, QRect(p.x(), p.y(), 2, edit->LineHeight()), Qt::black);
    };
    EXPECT_EQ(caretAt(1), 2 * edit->LineHeight());
    EXPECT_EQ(caretAt(3), 2 * edit->LineHeight());
    EXPECT_LT(caretAt(4), 2 * edit->LineHeight());
    QTest::keyClicks(edit.get(), "-");
    EXPECT_EQ(edit->Text(), "a-bc\r\na-bc\r\na-bc\r\nabc\r\n");
}

TEST_F(SynEditView, SelectingBeyondTheWindowKeepsScrolling) {
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "line " + std::to_string(i) + "\n";
    edit->SetText(text);
    QWidget* port = edit->viewport();
    // The timer that carries the selection on (the caret's blinks slower): while it is stopped nothing scrolls.
    QTimer* scrolling = nullptr;
    for (QTimer* timer : edit->findChildren<QTimer*>())
        if (timer->interval() == 50)
            scrolling = timer;
    ASSERT_NE(scrolling, nullptr);
    const QPoint start = edit->RowColumnToPixels({1, 2}) + QPoint(1, 2);
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, start);
    const QPoint below(start.x(), port->height() + 5);
    SendMove(port, below, Qt::LeftButton);
    const int top = edit->TopLine();
    // No further mouse events: the held button alone carries the selection on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->TopLine() >= top + 3; }, 5000));
    EXPECT_EQ(edit->BlockBegin(), (TBufferCoord{1, 2}));
    EXPECT_GE(edit->CaretY(), edit->TopLine() + edit->LinesInWindow() - 1);
    // Back inside the window it stops and the selection follows the pointer.
    const QPoint inside(start.x(), port->height() / 2);
    SendMove(port, inside, Qt::LeftButton);
    const int stoppedTop = edit->TopLine();
    EXPECT_FALSE(scrolling->isActive());
    QApplication::processEvents();
    EXPECT_EQ(edit->TopLine(), stoppedTop);
    EXPECT_EQ(edit->CaretY(), edit->PixelsToRowColumn(inside.x(), inside.y()).Line);
    // Above the window it goes back up; releasing the button stops it.
    SendMove(port, QPoint(start.x(), -5), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->TopLine() <= stoppedTop - 3; }, 5000));
    EXPECT_EQ(edit->CaretY(), edit->TopLine());
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(start.x(), -5));
    const int released = edit->TopLine();
    EXPECT_FALSE(scrolling->isActive());
    QApplication::processEvents();
    EXPECT_EQ(edit->TopLine(), released);
    EXPECT_EQ(edit->CaretXY(), (TBufferCoord{1, released}));
    EXPECT_EQ(edit->BlockBegin(), std::min(TBufferCoord{1, released}, TBufferCoord{1, 2}));
    EXPECT_EQ(edit->BlockEnd(), std::max(TBufferCoord{1, released}, TBufferCoord{1, 2}));
}
