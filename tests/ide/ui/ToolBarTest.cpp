// A menu bar's button looks, sizes and opens as a tool button with a menu whose arrow a style sheet hides.
#include "ToolBar.h"

#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

TEST(MenuBarButton, LooksAsAToolButtonWithItsMenuArrowHidden) {
    QMenu menu("&File");
    menu.addAction("Open");
    // The menu is declared before both buttons: setMenu does not take ownership, so the menu has
    // to outlive them.
    TMenuBarButton own;
    QToolButton sheet;
    sheet.setPopupMode(QToolButton::InstantPopup);
    sheet.setToolButtonStyle(Qt::ToolButtonTextOnly);
    sheet.setAutoRaise(true);
    sheet.setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
    // Both buttons get the same text and the same menu, so a difference in size hints or pixels
    // can only come from the button itself.
    for (QToolButton* button : {static_cast<QToolButton*>(&own), &sheet}) {
        button->setText("&File");
        button->setMenu(&menu);
    }
    EXPECT_EQ(own.popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(own.sizeHint(), sheet.sizeHint());
    EXPECT_EQ(own.minimumSizeHint(), sheet.minimumSizeHint());
    // Two sizes, two down states and two enabled states make eight pictures to compare.
    for (const QSize size : {own.sizeHint(), QSize(60, 30)})
        for (const bool down : {false, true})
            for (const bool enabled : {true, false}) {
                for (QToolButton* button : {static_cast<QToolButton*>(&own), &sheet}) {
                    button->resize(size);
                    button->setDown(down);
                    button->setEnabled(enabled);
                }
                // grab renders a widget that was never shown, and comparing QImages compares their
                // pixels, so one differing pixel fails the state named in the message.
                EXPECT_EQ(own.grab().toImage(), sheet.grab().toImage())
                    << size.width() << "x" << size.height() << " down " << down << " enabled " << enabled;
            }
}
