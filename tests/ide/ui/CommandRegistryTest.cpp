// The commands by name: made from the table, bound and placed by the subsystems, laid out into the menus and
// tool bars, and a misspelt name refused.
#include "CommandRegistry.h"

#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "CommandTable.h"

// Follows one command through its life: disabled while unbound, then enabled as its callback says,
// then without effect once unbound. UpdateAll is what asks the callback, so it is called after
// each change and before each check.
TEST(CommandRegistry, MakesTheTablesCommandsDisabledUntilBound) {
    QWidget window;
    TCommandRegistry commands(&window);
    ASSERT_EQ(commands.Actions().Count(), static_cast<int>(CommandSpecs().size()));
    // The actions are also added to the window itself, which lets their shortcuts work without a
    // menu or tool bar showing them.
    EXPECT_EQ(window.actions().size(), commands.Actions().Count());
    TAction& step = commands.Command("act_StepOver");
    EXPECT_EQ(step.shortcut(), QKeySequence("F8"));
    commands.Actions().UpdateAll();
    EXPECT_FALSE(step.isEnabled());

    int runs = 0;
    bool enabled = true;
    // Binding fills in the existing action and returns it, so references taken earlier stay good.
    EXPECT_EQ(&commands.Bind(
                  "act_StepOver", [&runs] { ++runs; }, [&enabled] { return enabled; }),
              &step);
    commands.Actions().UpdateAll();
    EXPECT_TRUE(step.isEnabled());
    step.trigger();
    EXPECT_EQ(runs, 1);
    enabled = false;
    commands.Actions().UpdateAll();
    EXPECT_FALSE(step.isEnabled());

    commands.UnbindAll();
    // The action is disabled by now, and trigger() on a disabled action does nothing whether bound
    // or not. Execute is called directly to show that the callback itself is gone.
    step.Execute();
    EXPECT_EQ(runs, 1);
}

// Looking up, both ways of binding and listing must each throw, and the message must carry the
// misspelt name.
TEST(CommandRegistry, AnUnknownNameIsRefusedWithItsName) {
    QWidget window;
    TCommandRegistry commands(&window);
    // How the jump commands once stayed greyed: a binding by a misspelt name that nobody noticed.
    const std::vector<std::function<void()>> uses{
        [&] { commands.Command("act_GotoDefinitoin"); },
        [&] {
            commands.Bind(
                "act_GotoDefinitoin", [] {}, [] { return true; });
        },
        [&] {
            commands.BindAction(
                "act_GotoDefinitoin", [](TAction&) {}, [](TAction&) {});
        },
        [&] {
            // The bad name comes last, after a good one and a separator, so the whole list has to
            // be checked.
            commands.Commands({"act_GotoDeclaration", "-", "act_GotoDefinitoin"});
        },
    };
    for (const auto& use : uses) {
        try {
            use();
            // Records the failure without leaving the test, so the remaining uses still run.
            ADD_FAILURE() << "an unknown command name was accepted";
        } catch (const TUnknownCommand& e) {
            EXPECT_STREQ(e.what(),
                         "Unknown command \"act_GotoDefinitoin\": the command table has no command of that name.");
        }
    }
    const std::vector<QAction*> list = commands.Commands({"act_GotoDeclaration", "-", "act_GotoDefinition"});
    ASSERT_EQ(list.size(), 3u);
    // A "-" becomes a null pointer that keeps its place in the list, so callers must expect nulls
    // among the actions.
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(list[2], &commands.Command("act_GotoDefinition"));
}

namespace {

// A container's items: object names, "-" for a separator, a submenu as its name with its items in braces, a
// tool button's drop-down menu after its command.
std::string Items(QWidget& container) {
    std::string items;
    for (QAction* a : container.actions()) {
        if (!items.empty())
            items += ' ';
        // Separators are handled first because they carry no object name worth showing.
        if (a->isSeparator()) {
            items += '-';
            continue;
        }
        QWidget* widget = nullptr;
        // Only a tool bar has a widget for each action; in a menu the pointer stays null and the
        // checks below skip it.
        if (auto* bar = qobject_cast<QToolBar*>(&container))
            widget = bar->widgetForAction(a);
        // Submenus are followed recursively, giving for example "menu_SetBookmark{act_SetMarker0
        // act_SetMarker1}".
        if (QMenu* sub = a->menu())
            items += sub->objectName().toStdString() + "{" + Items(*sub) + "}";
        else
            items += (widget && qobject_cast<QWidgetAction*>(a) ? widget : static_cast<QObject*>(a))
                         ->objectName()
                         .toStdString();
        // A drop-down menu hangs on the tool button and not on the action, so the submenu check
        // above does not see it. A null widget casts to null and adds nothing.
        if (auto* button = qobject_cast<QToolButton*>(widget); button && button->menu())
            items += ">" + button->menu()->objectName().toStdString();
    }
    return items;
}

// Returns the object it was given, so a part can be made and named in one expression. The registry
// finds parts by this object name.
template <typename T> T* Named(T* object, const char* name) {
    object->setObjectName(name);
    return object;
}

} // namespace

// Items are sorted by group, then by order within the group, whatever the sequence of the Place
// calls, and a separator stands between groups.
TEST(CommandRegistry, LaysOutWhatSeveralSubsystemsPlacedByGroupAndOrder) {
    QMainWindow window;
    TCommandRegistry commands(&window);
    QMenu* search = Named(new QMenu(&window), "menu_Search");
    QMenu* marks = Named(new QMenu(search), "menu_SetBookmark");
    QToolBar* bar = Named(window.addToolBar("Search"), "SearchToolBar");
    bar->addWidget(Named(new QComboBox(bar), "Combo")); // a widget of the window's own stays first
    QMenu* popup = Named(new QMenu(&window), "BookMarkPopupMenu");
    QAction* entry = Named(new QAction("Entry", search), "menu_Entry");
    // The submenu and the plain entry are registered too, since they are placed by name like
    // commands. The popup is not, because DropDown receives the menu itself.
    for (QObject* part : std::initializer_list<QObject*>{search, marks, bar, entry})
        commands.AddPart(*part);

    // One subsystem, then another that fills in between its items and adds groups before and after.
    commands.Place("menu_Search", 3, {"act_GotoDefinition"});
    commands.Place("menu_Search", 1, {"act_FindMenu"});
    // Order 2 leaves room for act_FindInFiles, placed later with order 1. act_FindMenu, placed
    // without an order, comes before both.
    commands.Place("menu_Search", 1, {"act_FindNextMenu", "act_ReplaceMenu"}, 2);
    commands.Place("SearchToolBar", 2, {"act_ToggleBookmark"});
    commands.DropDown("act_ToggleBookmark", *popup);
    std::string searchWhenLaidOut;
    // Registered before the remaining Place calls, yet it must see their items: it runs when the
    // layout is done, not when it is added.
    commands.AfterLayout([&] { searchWhenLaidOut = Items(*search); });
    commands.Place("menu_Search", 1, {"act_FindInFiles"}, 1);
    commands.Place("menu_Search", 2, {"menu_SetBookmark", "menu_Entry"});
    commands.Place("menu_SetBookmark", 1, {"act_SetMarker0", "act_SetMarker1"});
    commands.Place("SearchToolBar", 1, {"act_FindMenu"});
    commands.LayOut();

    const std::string expected = "act_FindMenu act_FindInFiles act_FindNextMenu act_ReplaceMenu - "
                                 "menu_SetBookmark{act_SetMarker0 act_SetMarker1} menu_Entry - act_GotoDefinition";
    EXPECT_EQ(Items(*search), expected);
    EXPECT_EQ(searchWhenLaidOut, expected);
    // No separator follows the combo box, which was there before the layout; the one shown parts
    // group 1 from group 2.
    EXPECT_EQ(Items(*bar), "Combo act_FindMenu - act_ToggleBookmark>BookMarkPopupMenu");

    // A later layout goes on after what stands, parted from it when its group differs.
    commands.Place("menu_Search", 3, {"act_GotoDeclaration"});
    // The last item standing belongs to group 3, so act_GotoDeclaration joins it without a
    // separator, while group 4 starts behind a new one.
    commands.Place("menu_Search", 4, {"act_GotoReference"});
    commands.LayOut();
    EXPECT_EQ(Items(*search), expected + " act_GotoDeclaration - act_GotoReference");
}

// Names are checked by LayOut and not by Place, which stands outside the try block and accepts the
// wrong name. A misspelt submenu is reported as an unknown command, since items are looked up as
// commands when no part has their name.
TEST(CommandRegistry, AnUnknownPlaceOrNameStopsTheLayoutWithItsName) {
    struct TCase {
        const char* container;
        const char* name;
        const char* message;
    };
    for (const TCase& c :
         {TCase{"menu_Serach", "act_FindMenu",
                "Unknown menu or tool bar \"menu_Serach\": the window has no menu or tool bar of that name."},
          TCase{"menu_Search", "act_GotoDefinitoin",
                "Unknown command \"act_GotoDefinitoin\": the command table has no command of that name."},
          TCase{"menu_Search", "menu_SetBookmrak",
                "Unknown command \"menu_SetBookmrak\": the command table has no command of that name."}}) {
        // Each case gets its own window and registry, so a placement that failed cannot disturb
        // the next case.
        QWidget window;
        TCommandRegistry commands(&window);
        commands.AddPart(*Named(new QMenu(&window), "menu_Search"));
        commands.Place(c.container, 1, {c.name});
        try {
            commands.LayOut();
            ADD_FAILURE() << "the layout went on with " << c.container << " " << c.name;
        } catch (const TUnknownCommand& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
