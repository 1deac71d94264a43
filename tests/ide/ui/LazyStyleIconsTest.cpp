// The program's style draws the tool bars' extension buttons with the pictures of the style it looks like.
#include "LazyStyleIcons.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QImage Picture(const QIcon& icon, int size, QIcon::Mode mode) {
    return icon.pixmap(QSize(size, size), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(LazyStyleIcons, TheExtensionPicturesAreTheStylesOwn) {
    QStyle* plain = QApplication::style();
    TLazyStyleIcons lazy(QStyleFactory::create(plain->name()));
    for (const auto which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon expected = plain->standardIcon(which, &option);
            const QIcon deferred = lazy.standardIcon(which, &option);
            ASSERT_FALSE(deferred.isNull());
            EXPECT_EQ(deferred.availableSizes(), expected.availableSizes());
            for (const int size : {8, 16, 24, 32})
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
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
    const QString name = QApplication::style()->name();
    const QIcon expected = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    UseLazyStyleIcons();
    EXPECT_NE(qobject_cast<TLazyStyleIcons*>(QApplication::style()), nullptr);
    {
        QMainWindow window;
        auto* bar = new QToolBar("Bar", &window);
        window.addToolBar(bar);
        auto* extension = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        ASSERT_NE(extension, nullptr);
        EXPECT_EQ(Picture(extension->icon(), 16, QIcon::Normal), Picture(expected, 16, QIcon::Normal));
    }
    QApplication::setStyle(QStyleFactory::create(name));
}
