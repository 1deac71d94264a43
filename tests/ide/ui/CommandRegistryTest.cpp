// The commands by name: made from the table, bound by the subsystems, and a misspelt name refused at once.
#include "CommandRegistry.h"

#include <QWidget>

#include <gtest/gtest.h>

#include "CommandTable.h"

TEST(CommandRegistry, MakesTheTablesCommandsDisabledUntilBound) {
    QWidget window;
    TCommandRegistry commands(&window);
    ASSERT_EQ(commands.Actions().Count(), static_cast<int>(CommandSpecs().size()));
    EXPECT_EQ(window.actions().size(), commands.Actions().Count());
    TAction& step = commands.Command("act_StepOver");
    EXPECT_EQ(step.shortcut(), QKeySequence("F8"));
    commands.Actions().UpdateAll();
    EXPECT_FALSE(step.isEnabled());

    int runs = 0;
    bool enabled = true;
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
    step.Execute();
    EXPECT_EQ(runs, 1);
}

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
            commands.Commands({"act_GotoDeclaration", "-", "act_GotoDefinitoin"});
        },
    };
    for (const auto& use : uses) {
        try {
            use();
            ADD_FAILURE() << "an unknown command name was accepted";
        } catch (const TUnknownCommand& e) {
            EXPECT_STREQ(e.what(),
                         "Unknown command \"act_GotoDefinitoin\": the command table has no command of that name.");
        }
    }
    const std::vector<QAction*> list = commands.Commands({"act_GotoDeclaration", "-", "act_GotoDefinition"});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(list[2], &commands.Command("act_GotoDefinition"));
}
