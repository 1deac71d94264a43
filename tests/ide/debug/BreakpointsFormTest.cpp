// The Breakpoints dialog offscreen, over breakpoints of its own: what Set acts on after rows go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "Breakpoint.h"
#include "BreakpointsForm.h"

namespace {

class BreakpointsFormTest : public ::testing::Test {
protected:
    std::vector<std::unique_ptr<TBreakpoint>> breakpoints;
    std::vector<TBreakpoint*> removed;
    TBreakpointsForm dialog{nullptr};

    void Show(const std::vector<std::string>& conditions) {
        std::vector<TBreakpoint*> list;
        for (size_t i = 0; i < conditions.size(); ++i) {
            breakpoints.push_back(std::make_unique<TBreakpoint>("/src/a.c", static_cast<int>(i) + 3));
            breakpoints.back()->SetCondition(conditions[i]);
            list.push_back(breakpoints.back().get());
        }
        dialog.Fill(false, "/src/a.c", list);
        dialog.RemoveBreakpoint = [this](TBreakpoint* b) { removed.push_back(b); };
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    void Click(int row) {
        QTreeWidget* list = dialog.ListView;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
    }
    // The condition box, whether Set is enabled, and the rows that are drawn selected.
    std::string State() const {
        std::string state = dialog.edit_Condition->text().toStdString();
        state += dialog.btn_SetCondition->isEnabled() ? " on" : " off";
        for (int i = 0; i < dialog.ListView->topLevelItemCount(); ++i)
            if (dialog.ListView->topLevelItem(i)->isSelected())
                state += " [" + dialog.ListView->topLevelItem(i)->text(2).toStdString() + "]";
        return state;
    }
};

// After Remove the row that the list then shows selected is the one Set acts on, as after a click on it: its
// condition in the box, Set enabled, and a condition typed then is set on it.
TEST_F(BreakpointsFormTest, SetFollowsTheRowThatRemoveLeavesSelected) {
    Show({"", "t > 1", "u"});
    EXPECT_EQ(State(), " on [3]");
    dialog.btn_Remove->click(); // the first row: the next one is selected
    EXPECT_EQ(removed, std::vector<TBreakpoint*>{breakpoints[0].get()});
    EXPECT_EQ(State(), "t > 1 on [4]");
    EXPECT_EQ(dialog.SelectedBreakpoint, breakpoints[1].get());
    dialog.edit_Condition->setText("t > 2");
    dialog.btn_SetCondition->click();
    EXPECT_EQ(breakpoints[1]->GetCondition(), "t > 2");
    EXPECT_EQ(dialog.ListView->topLevelItem(0)->text(3), "t > 2");

    Click(1);
    EXPECT_EQ(State(), "u on [5]");
    dialog.btn_Remove->click(); // the last row: the one before it is selected
    EXPECT_EQ(State(), "t > 2 on [4]");
    Click(0); // a click on the row that is selected already changes nothing
    EXPECT_EQ(State(), "t > 2 on [4]");
    dialog.edit_Condition->setText("v");
    dialog.btn_SetCondition->click();
    EXPECT_EQ(breakpoints[1]->GetCondition(), "v");

    // The last row gone: nothing to set, and nothing is left in the box.
    dialog.btn_Remove->click();
    EXPECT_EQ(State(), " off");
    EXPECT_EQ(dialog.SelectedBreakpoint, nullptr);
    dialog.edit_Condition->setText("w");
    EXPECT_FALSE(dialog.btn_SetCondition->isEnabled());
    dialog.btn_Remove->click();
    EXPECT_EQ(removed.size(), 3u);
}

// Remove All takes every row, the last first, and leaves nothing to set.
TEST_F(BreakpointsFormTest, RemoveAllLeavesNothingToSet) {
    Show({"a", "b", "c"});
    dialog.btn_RemoveAll->click();
    EXPECT_EQ(removed, (std::vector<TBreakpoint*>{breakpoints[2].get(), breakpoints[1].get(), breakpoints[0].get()}));
    EXPECT_EQ(dialog.ListView->topLevelItemCount(), 0);
    EXPECT_EQ(State(), " off");
}

} // namespace
