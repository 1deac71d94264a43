// The console window offscreen: Send follows the runner, lines and history, output, saving.
#include "ConsoleForm.h"

#include <fstream>

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "RunExe.h"
#include "TempDir.h"

namespace {

class TFakeRunner : public TRunExe {
public:
    TFakeRunner() : TRunExe("true", 1) {}
    int SendCommand(const char* text, int length) override {
        sent.emplace_back(text, static_cast<size_t>(length));
        return 1;
    }
    bool IsBusy() override { return busy; }
    bool busy = false;
    std::vector<std::string> sent;
};

TEST(ConsoleForm, SendFollowsTheRunner) {
    TTempDir dir;
    TConsoleForm form(dir / "Consoler.ini");
    EXPECT_FALSE(form.btn_Send->isEnabled());
    form.edit_Command->setText("info locals");
    form.act_SendButtonExecute(); // no runner: nothing happens
    EXPECT_EQ(form.edit_Command->text(), "info locals");

    TFakeRunner runner;
    form.SetRunner(&runner);
    EXPECT_TRUE(form.btn_Send->isEnabled());
    runner.busy = true;
    form.UpdateSend();
    EXPECT_FALSE(form.btn_Send->isEnabled());
    form.act_SendButtonExecute();
    EXPECT_TRUE(runner.sent.empty());

    runner.busy = false;
    form.UpdateSend();
    form.act_SendButtonExecute();
    form.act_SendButtonExecute(); // an empty line goes to the runner, not into the history
    EXPECT_EQ(runner.sent, (std::vector<std::string>{"info locals", ""}));
    EXPECT_EQ(form.History.Lines(), (std::vector<std::string>{"info locals"}));
    EXPECT_TRUE(form.edit_Command->text().isEmpty());
    form.SetRunner(nullptr);
    EXPECT_FALSE(form.btn_Send->isEnabled());
}

TEST(ConsoleForm, TextAndSaving) {
    TTempDir dir;
    TConsoleForm form(dir / "Consoler.ini");
    form.AddInput("p x");
    form.AddOutput("$1 = 3\n");
    form.AddOutput("");
    EXPECT_EQ(form.GetConsoleText(), ">p x\n$1 = 3\n");

    const std::string name = dir / "log.rtf";
    ASSERT_TRUE(form.SaveToFile(name, false));
    std::ifstream in(name + ".rtf");
    std::string rtf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(rtf.find(">p x"), std::string::npos);
    // The appended name exists now: it is replaced only when that was confirmed.
    form.AddOutput("more\n");
    EXPECT_FALSE(form.SaveToFile(name, false));
    EXPECT_TRUE(form.SaveToFile(name, true));

    form.SaveSettings();
    EXPECT_TRUE(std::filesystem::exists(dir / "Consoler.ini"));
}

} // namespace
