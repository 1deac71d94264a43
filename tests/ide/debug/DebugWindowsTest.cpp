// The Locals, Watch and Inspector windows offscreen: hidden at start they hold their caption strip only; the
// first show or the first use makes their controls, laid out and named as the windows always had them.
#include "DebugWindows.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// The widgets of a window's layout, top to bottom (a row of widgets as its first one).
std::vector<QWidget*> Column(QWidget& window) {
    std::vector<QWidget*> widgets;
    QLayout* layout = window.layout();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            widgets.push_back(item->widget());
        else if (item->layout() && item->layout()->count() > 0)
            widgets.push_back(item->layout()->itemAt(0)->widget());
    }
    return widgets;
}

std::vector<QString> Items(QMenu* menu) {
    std::vector<QString> items;
    for (QAction* action : menu->actions())
        items.push_back(action->objectName() + "=" + action->text());
    return items;
}

TEST(DebugWindows, HiddenAtStartTheyHoldTheirCaptionStripOnly) {
    TLocalsForm locals("LocalsForm", "Locals", nullptr);
    TWatchForm watch("WatchForm", "Watch", nullptr);
    TInspectorForm inspector("InspectorForm", "Inspector", nullptr);
    // Qt polishes every new widget from the event loop: nothing to polish but the strip.
    QCoreApplication::sendPostedEvents();
    for (QWidget* form : {static_cast<QWidget*>(&locals), static_cast<QWidget*>(&watch)}) {
        EXPECT_EQ(form->findChildren<QWidget*>().size(), 1) << form->objectName().toStdString();
        EXPECT_NE(form->findChild<QLabel*>("label_Caption"), nullptr);
    }
    EXPECT_TRUE(inspector.findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(locals.windowTitle(), "Locals");
    EXPECT_EQ(locals.size(), QSize(400, 200));
    EXPECT_EQ(inspector.size(), QSize(300, 250));

    // Closed before they were ever shown (the session's end), they make nothing.
    locals.CloseWindow();
    watch.CloseWindow();
    inspector.CloseWindow();
    EXPECT_EQ(locals.findChildren<QWidget*>().size(), 1);
    EXPECT_EQ(watch.findChildren<QWidget*>().size(), 1);
    EXPECT_TRUE(inspector.findChildren<QWidget*>().isEmpty());
}

TEST(DebugWindows, TheFirstShowMakesTheControlsAsTheyWere) {
    TLocalsForm locals("LocalsForm", "Locals", nullptr);
    QCoreApplication::sendPostedEvents();
    locals.show();
    const std::vector<QWidget*> column = Column(locals);
    ASSERT_EQ(column.size(), 3u);
    EXPECT_EQ(column[0]->objectName(), "label_Caption");
    EXPECT_EQ(static_cast<QLabel*>(column[1])->text(), "&Context:");
    EXPECT_EQ(static_cast<QLabel*>(column[1])->buddy(), locals.edit_Context());
    EXPECT_EQ(column[2], locals.ListView());
    for (QWidget* child : locals.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(child->isWindow() || child->isVisible()) << child->objectName().toStdString();
    EXPECT_EQ(locals.edit_Context()->objectName(), "edit_Context");
    EXPECT_TRUE(locals.edit_Context()->isReadOnly());
    TDebugList* list = locals.ListView();
    EXPECT_EQ(list->objectName(), "ListView");
    EXPECT_TRUE(list->RedWhenSelected);
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), "Value");
    EXPECT_EQ(list->columnWidth(0), 163);
    EXPECT_EQ(list->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(Items(locals.PopupMenu()),
              (std::vector<QString>{"menu_InspectChange=Inspect/Change", "menu_ViewInMemory=View variable in Memory"}));
    EXPECT_EQ(locals.PopupMenu()->defaultAction(), locals.PopupMenu()->actions().at(0));

    TInspectorForm inspector("InspectorForm", "Inspector", nullptr);
    inspector.show();
    const std::vector<QWidget*> inspectorColumn = Column(inspector);
    EXPECT_EQ(inspectorColumn,
              (std::vector<QWidget*>{inspector.edit_Info(), inspector.ListView(), inspector.StatusBar()}));
    EXPECT_TRUE(inspector.ListView()->isVisible() && inspector.StatusBar()->isVisible());
    EXPECT_EQ(inspector.ListView()->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    EXPECT_FALSE(inspector.ListView()->RedWhenSelected);
    EXPECT_EQ(Items(inspector.PopupMenu()),
              (std::vector<QString>{"menu_InspectChange=Inspect/Change", "menu_ViewInMemory=View Variable In Memory"}));
    // Shown again after a close, the same controls.
    QLineEdit* info = inspector.edit_Info();
    inspector.CloseWindow();
    inspector.show();
    EXPECT_EQ(inspector.edit_Info(), info);
    EXPECT_EQ(inspector.findChildren<TDebugList*>().size(), 1);
}

TEST(DebugWindows, TheFirstUseMakesTheControlsOfAHiddenWindow) {
    // Watches are added and listed while the window may be hidden; its list is there when it shows.
    TWatchForm watch("WatchForm", "Watch", nullptr);
    std::vector<std::string> watches;
    watch.SetWatchList(&watches);
    watch.AddWatch("x");
    watch.Model.List.UpdateRow("x", "3"); // as a stop's refresh lists it
    watch.Refresh();
    EXPECT_TRUE(watch.isHidden());
    TDebugList* list = watch.ListView();
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "x");
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), "3");
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "Expression");
    EXPECT_EQ(Items(watch.PopupMenu()),
              (std::vector<QString>{"menu_AddWatch=Add Watch...", "menu_DeleteWatch=Delete Watch",
                                    "menu_DeleteAllWatches=Delete All Watches"}));
    EXPECT_EQ(list->actions(), QList<QAction*>{watch.PopupMenu()->actions().at(1)});
    watch.show();
    EXPECT_EQ(watch.ListView(), list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Column(watch).back(), list);
}

} // namespace

TEST(DebugWindows, PlaceBesideLine) {
    const QSize size(300, 250);
    const struct {
        QRect area, line;
        QPoint place;
    } cases[] = {
        // At the area's right edge level with a short line, as low as the area lets it.
        {{0, 100, 1000, 600}, {0, 200, 400, 16}, {692, 200}},
        {{0, 100, 1000, 600}, {0, 600, 400, 16}, {692, 450}},
        // Below a long line; above it where there is no room below.
        {{0, 100, 1000, 600}, {0, 200, 900, 16}, {692, 224}},
        {{0, 100, 1000, 600}, {0, 600, 900, 16}, {692, 342}},
        // Room on neither side: as far inside as it goes on the side with more room.
        {{0, 100, 1000, 300}, {0, 250, 900, 16}, {692, 100}},
        {{0, 100, 1000, 300}, {0, 220, 900, 16}, {692, 150}},
        // Narrower than the window: its left edge. A line scrolled out of the area does not take it out.
        {{50, 100, 200, 600}, {0, 200, 200, 16}, {50, 224}},
        {{0, 100, 1000, 600}, {0, -400, 400, 16}, {692, 100}},
        {{0, 100, 1000, 600}, {0, 2000, 400, 16}, {692, 450}},
    };
    for (const auto& c : cases) {
        const QPoint place = PlaceBesideLine(c.area, c.line, size);
        EXPECT_EQ(place, c.place) << c.line.top() << " " << c.line.width();
        if (c.area.height() >= 2 * size.height() + c.line.height() + 16) {
            EXPECT_FALSE(QRect(place, size).intersects(c.line)) << c.line.top() << " " << c.line.width();
        }
    }
}

TEST(DebugWindows, DockedInAPanelTheyShowTheirControlsWithThePanel) {
    QWidget panel;
    auto* layout = new QHBoxLayout(&panel);
    TLocalsForm locals("LocalsForm", "Locals", nullptr);
    TWatchForm watch("WatchForm", "Watch", nullptr);
    // Docked as the main window docks them: into the panel's layout, never shown on their own.
    for (QWidget* form : {static_cast<QWidget*>(&locals), static_cast<QWidget*>(&watch)}) {
        form->setParent(&panel, Qt::Widget);
        layout->addWidget(form);
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(locals.findChildren<QWidget*>().size(), 1);
    panel.show();
    // Made by the show itself, before anything asks for them.
    for (QWidget* form : {static_cast<QWidget*>(&locals), static_cast<QWidget*>(&watch)}) {
        auto* list = form->findChild<TDebugList*>();
        ASSERT_NE(list, nullptr) << form->objectName().toStdString();
        EXPECT_TRUE(list->isVisible());
        EXPECT_FALSE(list->horizontalHeader()->isHidden());
    }
    EXPECT_TRUE(locals.edit_Context()->isVisible());
    // A control made while the window shows is shown with it too.
    TInspectorForm inspector("InspectorForm", "Inspector", nullptr);
    inspector.setParent(&panel, Qt::Widget);
    layout->addWidget(&inspector);
    inspector.show();
    EXPECT_TRUE(inspector.ListView()->isVisible());
    EXPECT_TRUE(inspector.StatusBar()->isVisible());
}
