// The program's style draws the tool bars and their extension buttons as the style it looks like does.
#include "LazyStyleIcons.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Both sides of a comparison go through one pixel format, because QImage's equality also looks at
// the format. A pixmap may come out smaller than asked for, and a difference in size then makes
// the images unequal too.
QImage Picture(const QIcon& icon, int size, QIcon::Mode mode) {
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(LazyStyleIcons, TheExtensionPicturesAreTheStylesOwn) {
    QStyle* plain = QApplication::style();
    // A second instance of the same style is wrapped, so that the application's own one stays
    // apart as the reference.
    TLazyStyleIcons lazy(QStyleFactory::create(plain->name()));
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            // No widget is passed to standardIcon, so the option is the only way the layout
            // direction reaches the style.
            option.direction = direction;
            const QIcon expected = plain->standardIcon(which, &option);
            const QIcon deferred = lazy.standardIcon(which, &option);
            // A null icon ends the test here, as the comparisons below would say nothing useful
            // about it.
            ASSERT_FALSE(deferred.isNull());
            EXPECT_EQ(deferred.availableSizes(), expected.availableSizes());
            for (const int size : {8, 16, 24, 32})
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
                    // The size is compared apart from the pixels, since layouts ask for it without
                    // drawing. The loops give 2 pictures x 2 directions x 4 sizes x 3 modes = 48
                    // combinations.
                    EXPECT_EQ(deferred.actualSize(QSize(size, size), mode),
                              expected.actualSize(QSize(size, size), mode));
                    EXPECT_EQ(Picture(deferred, size, mode), Picture(expected, size, mode))
                        << which << " " << direction << " " << size << " " << mode;
                }
        }
    // Other pictures come from the style untouched.
    EXPECT_EQ(Picture(lazy.standardIcon(QStyle::SP_DialogOkButton), 16, QIcon::Normal),
              Picture(plain->standardIcon(QStyle::SP_DialogOkButton), 16, QIcon::Normal));
}

TEST(LazyStyleIcons, AToolBarsExtensionButtonShowsThePicture) {
    // The name and the icon are taken by value before the style is replaced: QApplication owns its
    // style and deletes the old one, so a pointer kept from here could dangle.
    const QString name = QApplication::style()->name();
    const QIcon expected = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    UseLazyStyleIcons();
    EXPECT_NE(qobject_cast<TLazyStyleIcons*>(QApplication::style()), nullptr);
    {
        // The block destroys the window, and the bar it owns, before the style is changed back.
        QMainWindow window;
        auto* bar = new QToolBar("Bar", &window);
        window.addToolBar(bar);
        // The button is created by Qt itself and can be reached only by its internal object name.
        auto* extension = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        ASSERT_NE(extension, nullptr);
        EXPECT_EQ(Picture(extension->icon(), 16, QIcon::Normal), Picture(expected, 16, QIcon::Normal));
    }
    // The style is shared by the whole process, and the other cases here take the current one as
    // their reference, so a plain one is put back.
    QApplication::setStyle(QStyleFactory::create(name));
}

TEST(LazyStyleIcons, ToolBarsLookAsTheStyleDrawsThem) {
    QStyle* plain = QApplication::style();
    TLazyStyleIcons own(QStyleFactory::create(plain->name()));
    QMainWindow window;
    // Declared after its parent so that it is destroyed first; in the other order the window would
    // delete a bar that lives on the stack.
    QToolBar bar(&window);
    QToolBar loose;
    // A style may look at the widget as well as the option, so a bar inside a main window, one
    // without a parent and no widget at all are each tried.
    for (QToolBar* widget : {&bar, &loose, static_cast<QToolBar*>(nullptr)})
        for (const Qt::ToolBarArea area :
             {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea})
            for (const auto line : {QStyleOptionToolBar::Beginning, QStyleOptionToolBar::Middle,
                                    QStyleOptionToolBar::End, QStyleOptionToolBar::OnlyOne})
                for (const QSize size : {QSize(1280, 30), QSize(300, 26), QSize(30, 400), QSize(100, 1), QSize(2, 2)})
                    for (const QColor window : {QColor(239, 239, 239), QColor(40, 40, 60)}) {
                        QStyleOptionToolBar option;
                        option.rect = QRect(QPoint(3, 2), size);
                        option.state = QStyle::State_Enabled;
                        // The direction follows the size and not the area: 100x1 is horizontal,
                        // while 30x400 and the square 2x2 are not. Each area is thus drawn in both
                        // directions.
                        if (size.width() > size.height())
                            option.state |= QStyle::State_Horizontal;
                        option.toolBarArea = area;
                        option.positionOfLine = line;
                        option.palette.setColor(QPalette::Window, window);
                        auto draw = [&](QStyle& style) {
                            // The rectangle starts at (3, 2) and the image is 6 wider and 4
                            // taller, which leaves a border of 3 pixels at the sides and 2 above
                            // and below. Painting outside the rectangle therefore shows up in the
                            // comparison.
                            QImage image(size + QSize(6, 4), QImage::Format_ARGB32_Premultiplied);
                            // The fill differs from both window colours, so a pixel that one style
                            // leaves unpainted is told from one painted in the background colour.
                            image.fill(QColor(200, 100, 50));
                            QPainter painter(&image);
                            style.drawControl(QStyle::CE_ToolBar, &option, &painter, widget);
                            return image;
                        };
                        // Here `window` is the colour of the innermost loop, which hides the main
                        // window declared above.
                        EXPECT_EQ(draw(own), draw(*plain)) << area << " " << line << " " << size.width() << "x"
                                                           << size.height() << " " << qPrintable(window.name());
                    }
}

TEST(LazyStyleIcons, TabFramesLookAsTheStyleDrawsThem) {
    QStyle* plain = QApplication::style();
    TLazyStyleIcons own(QStyleFactory::create(plain->name()));
    for (const QTabBar::Shape shape : {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                       QTabBar::RoundedEast, QTabBar::TriangularSouth})
        for (const QSize size :
             {QSize(212, 600), QSize(400, 30), QSize(7, 6), QSize(6, 7), QSize(5, 5), QSize(3, 3), QSize(1, 1)})
            for (const QColor window : {QColor(239, 239, 239), QColor(40, 40, 60)}) {
                QStyleOptionTabWidgetFrame option;
                option.rect = QRect(QPoint(3, 2), size);
                option.state = QStyle::State_Enabled;
                option.shape = shape;
                option.palette.setColor(QPalette::Window, window);
                // Button is made 10% brighter than Window so that mixing up the two roles changes
                // pixels: (40, 40, 60) gives about (44, 44, 66), and (239, 239, 239) runs into the
                // limit and gives white.
                option.palette.setColor(QPalette::Button, window.lighter(110));
                for (const QImage::Format format :
                     {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_ARGB32})
                    for (const qreal opacity : {1.0, 0.5}) {
                        auto draw = [&](QStyle& style) {
                            QImage image(size + QSize(6, 4), format);
                            image.fill(QColor(200, 100, 50));
                            QPainter painter(&image);
                            // Half opacity reveals overlapping strokes: a pixel painted once keeps
                            // 50% of the fill, one painted twice only 25%. The frame must
                            // therefore cover each pixel as often as the reference does, not
                            // merely end in the same opaque colours.
                            painter.setOpacity(opacity);
                            style.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter);
                            return image;
                        };
                        EXPECT_EQ(draw(own), draw(*plain))
                            << shape << " " << size.width() << "x" << size.height() << " " << qPrintable(window.name())
                            << " " << format << " " << opacity;
                    }
            }
}
