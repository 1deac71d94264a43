// The Message Properties dialog offscreen over a message window: copies, OK, Apply and Cancel, the radio
// buttons, the sample list and its clicks.
#include "MessageForm.h"
#include "MessagePropertiesForm.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Drives the properties dialog over a real message window that has no host. The dialog edits its
// own copy of the window's styles, and a callback to ApplyProperties carries them back, so tests
// compare the two sets before and after Apply, OK and Cancel. Colour, font and modal execution are
// replaced by functions that answer at once. Styles a test wants in the dialog must be set on the
// window before Dialog() is called.
class MessagePropertiesTest : public ::testing::Test {
protected:
    std::unique_ptr<TMessageForm> window = std::make_unique<TMessageForm>("MessageForm", "Message", nullptr);
    // Declared after window, which is its parent, so the dialog is destroyed first and the window
    // doesn't delete it a second time.
    std::unique_ptr<TMessagePropertiesForm> dialog;

    TMessagePropertiesForm& Dialog() {
        dialog = std::make_unique<TMessagePropertiesForm>(
            window.get(), window->Model, [this](const TMessageStyles& styles) { window->ApplyProperties(styles); });
        // Answers each colour request with red (0x0000FF), whatever the current colour, without
        // opening a modal dialog.
        dialog->ColorDialog = [](TColor) { return std::optional<TColor>(0x0000FF); };
        dialog->show();
        // Lets the events that follow show() run, so the sample list is laid out before its lines
        // are measured and grabbed.
        QApplication::processEvents();
        return *dialog;
    }
    int Count(const QImage& image, QColor color) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == color;
        return n;
    }
    // Pixels of a colour in sample line index.
    int CountInLine(TMessagePropertiesForm& d, int index, QColor color) {
        // The rectangle is in viewport coordinates, so the picture must be grabbed from the
        // viewport and not from the list widget.
        const QRect rect = d.listbox_Sample->visualItemRect(d.listbox_Sample->item(index));
        const QImage image = d.listbox_Sample->viewport()->grab(rect).toImage();
        return Count(image, color);
    }
};

TEST_F(MessagePropertiesTest, CancelChangesNothingAndApplyHandsOver) {
    const TColor before = window->Model.Styles.BuildStyle(TMessageKind::Default).Bg;
    TMessagePropertiesForm& d = Dialog();
    EXPECT_FALSE(d.btn_Apply->isEnabled());
    // Changes the dialog's copy and enables Apply; the window keeps its old colour until Apply is
    // clicked.
    d.Pages[0].Back->click();
    EXPECT_TRUE(d.btn_Apply->isEnabled());
    EXPECT_EQ(d.Styles.BuildStyle(TMessageKind::Default).Bg, 0x0000FF);
    EXPECT_EQ(window->Model.Styles.BuildStyle(TMessageKind::Default).Bg, before);
    d.btn_Apply->click();
    EXPECT_EQ(window->Model.Styles.BuildStyle(TMessageKind::Default).Bg, 0x0000FF);
    // Green differs from the red already applied, so a foreground that slipped through Cancel
    // would be noticed.
    d.ColorDialog = [](TColor) { return std::optional<TColor>(0x00FF00); };
    d.Pages[0].Fore->click();
    d.btn_Cancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(window->Model.Styles.BuildStyle(TMessageKind::Default).Bg, 0x0000FF) << "what Apply handed over stays";
    EXPECT_NE(window->Model.Styles.BuildStyle(TMessageKind::Default).Fg, 0x00FF00);
}

TEST_F(MessagePropertiesTest, OkThroughThePopupCommand) {
    // Stands in for running the dialog modally: it works the controls and returns Accepted, as OK
    // would. The trigger below therefore returns with the styles already handed over.
    window->ExecProperties = [](TMessagePropertiesForm& d) {
        d.FontDialog = [](const QFont&) {
            QFont font("Serif");
            font.setPointSize(14);
            font.setItalic(true);
            return std::optional<QFont>(font);
        };
        d.Pages[1].RichText->click();
        // Row 0 of the find page is the outline style, the one checked after the command returns.
        d.Pages[1].Types->setCurrentRow(0);
        d.Pages[1].RichFont->click();
        return int(QDialog::Accepted);
    };
    window->menu_Properties->trigger();
    EXPECT_TRUE(window->Model.Styles.FIFRichText);
    EXPECT_EQ(window->Model.Styles.Find[fsOutline].FontSize, 14);
    // Italic alone is stored as 2.
    EXPECT_EQ(window->Model.Styles.Find[fsOutline].FontStyle, 2);
    EXPECT_EQ(window->Model.Styles.Find[fsOutline].FontName, "Serif");
}

TEST_F(MessagePropertiesTest, RadioButtonsAndSampleDrawing) {
    // Set before Dialog(), because the dialog draws its samples from the copy it takes when it is
    // made.
    window->Model.Styles.BuildStyle(TMessageKind::Error).Bg = 0x0000FF;   // red
    window->Model.Styles.BuildStyle(TMessageKind::Warning).Bg = 0xFF0000; // blue
    TMessagePropertiesForm& d = Dialog();
    ASSERT_EQ(d.listbox_Sample->count(), 8);
    EXPECT_EQ(d.listbox_Sample->item(5)->text().toStdString(),
              "[Warning] C:\\PROGRA~1\\QUARVE~1.5\\temp\\Untitled10.cpp:5: warning: initialization to `int' from "
              "`double'");
    EXPECT_TRUE(d.Pages[0].PlainText->isChecked());
    // With plain text chosen, the style list and the controls for single styles are off; choosing
    // rich text turns the list on and the plain font button off.
    for (QWidget* w : std::initializer_list<QWidget*>{d.Pages[0].Types, d.Pages[0].TypeLabel, d.Pages[0].RichFont,
                                                      d.Pages[0].RichFore, d.Pages[0].RichBack})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(CountInLine(d, 4, Qt::red), 0) << "plain text draws every line in Default";
    d.Pages[0].RichText->click();
    EXPECT_TRUE(d.Pages[0].Types->isEnabled());
    EXPECT_FALSE(d.Pages[0].Font->isEnabled());
    EXPECT_GT(CountInLine(d, 4, Qt::red), 0);
    EXPECT_GT(CountInLine(d, 5, Qt::blue), 0);
    EXPECT_EQ(CountInLine(d, 5, Qt::red), 0);
    // Clicking a sample line selects the style that draws it.
    const std::pair<int, const char*> clicks[] = {{0, "Head"},    {2, "Description"}, {3, "User"},       {4, "Error"},
                                                  {5, "Warning"}, {6, "Output"},      {7, "Description"}};
    // Several lines may share a style: 2 and 7 both lead to Description. The line number is
    // streamed out to show which click failed.
    for (const auto& [line, type] : clicks) {
        d.SampleClicked(line);
        EXPECT_EQ(d.Pages[0].Types->currentItem()->text().toStdString(), type) << line;
    }
    // Changing the page swaps the samples too: the build page's eight lines give way to four find
    // lines, and clicks now select in the second page's list.
    d.PageControl->setCurrentIndex(1);
    ASSERT_EQ(d.listbox_Sample->count(), 4);
    d.SampleClicked(2);
    EXPECT_EQ(d.Pages[1].Types->currentItem()->text().toStdString(), "Outline");
    d.SampleClicked(3);
    EXPECT_EQ(d.Pages[1].Types->currentItem()->text().toStdString(), "Description");
}

} // namespace
