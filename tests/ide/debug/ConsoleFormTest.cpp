// The console window offscreen: Send follows the runner, lines and history, output, saving; the fonts that the
// console and the hidden debug windows take with their first show.
#include "ConsoleForm.h"

#include <fstream>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "DebugWindows.h"
#include "Eventually.h"
#include "Language.h"
#include "RunExe.h"
#include "SynEdit.h"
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
    bool TakesLinesLater() override { return later; }
    bool busy = false;
    bool later = false;
    std::vector<std::string> sent;
};

TEST(ConsoleForm, SendFollowsTheRunner) {
    TTempDir dir;
    TConsoleForm form(dir / "Consoler.ini");
    EXPECT_FALSE(form.btn_Send()->isEnabled());
    form.edit_Command()->setText("info locals");
    form.act_SendButtonExecute(); // no runner: nothing happens
    EXPECT_EQ(form.edit_Command()->text(), "info locals");

    TFakeRunner runner;
    form.SetRunner(&runner);
    EXPECT_TRUE(form.btn_Send()->isEnabled());
    runner.busy = true;
    form.UpdateSend();
    EXPECT_FALSE(form.btn_Send()->isEnabled());
    form.act_SendButtonExecute();
    EXPECT_TRUE(runner.sent.empty());

    runner.busy = false;
    form.UpdateSend();
    form.act_SendButtonExecute();
    form.act_SendButtonExecute(); // an empty line goes to the runner, not into the history
    EXPECT_EQ(runner.sent, (std::vector<std::string>{"info locals", ""}));
    EXPECT_EQ(form.History.Lines(), (std::vector<std::string>{"info locals"}));
    EXPECT_TRUE(form.edit_Command()->text().isEmpty());
    form.SetRunner(nullptr);
    EXPECT_FALSE(form.btn_Send()->isEnabled());
}

// A line entered while the runner takes none yet (the debugger waits for a watch's call) stays in the box, which takes
// no other meanwhile and whose button says so, and goes once the runner takes lines; when the runner goes first, the
// line stays in the box for the user.
TEST(ConsoleForm, ALineWaitsForABusyRunner) {
    TTempDir dir;
    TConsoleForm form(dir / "Consoler.ini");
    TFakeRunner runner;
    form.SetRunner(&runner);
    runner.later = true;
    form.edit_Command()->setText("p x");
    form.act_SendButtonExecute();
    const auto held = [&](const char* line) {
        EXPECT_TRUE(form.LineHeld());
        EXPECT_EQ(form.edit_Command()->text(), line);
        EXPECT_TRUE(form.edit_Command()->isReadOnly());
        EXPECT_FALSE(form.btn_Send()->isEnabled());
        EXPECT_EQ(form.btn_Send()->text(), "Busy");
    };
    held("p x");
    form.UpdateSend();
    form.act_SendButtonExecute();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    held("p x");
    EXPECT_TRUE(runner.sent.empty());

    runner.later = false;
    EXPECT_TRUE(Eventually([&] {
        QCoreApplication::processEvents();
        return !form.LineHeld();
    }));
    EXPECT_EQ(runner.sent, (std::vector<std::string>{"p x"}));
    EXPECT_EQ(form.History.Lines(), (std::vector<std::string>{"p x"}));
    EXPECT_TRUE(form.edit_Command()->text().isEmpty());
    EXPECT_FALSE(form.edit_Command()->isReadOnly());
    EXPECT_TRUE(form.btn_Send()->isEnabled());
    EXPECT_EQ(form.btn_Send()->text(), "&Enter");

    runner.later = true;
    form.edit_Command()->setText("p y");
    form.act_SendButtonExecute();
    held("p y");
    form.SetRunner(nullptr);
    EXPECT_FALSE(form.LineHeld());
    EXPECT_EQ(form.edit_Command()->text(), "p y");
    EXPECT_FALSE(form.edit_Command()->isReadOnly());
    EXPECT_EQ(runner.sent.size(), 1u);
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

// A program that prints without end leaves the newest lines, whole, within a bound: the oldest go.
TEST(ConsoleForm, KeepsTheNewestLinesWithinABound) {
    TTempDir dir;
    TConsoleForm form(dir / "Consoler.ini");
    const std::string line(99, 'x');
    for (int i = 0; i < 40; ++i) {
        std::string piece;
        for (int j = 0; j < 1000; ++j)
            piece += line + "\n";
        form.AddOutput(piece); // 4 MB in all
    }
    form.AddOutput("the last line\n");
    const std::string text = form.GetConsoleText();
    EXPECT_LT(text.size(), 1500000u);
    EXPECT_GT(text.size(), 500000u);
    EXPECT_EQ(text.rfind("the last line\n"), text.size() - 14);
    EXPECT_EQ(text.substr(0, 100), line + "\n") << "the first line left is whole";

    // One line longer than the bound keeps its end.
    form.AddOutput(std::string(3000000, 'y') + "z");
    const std::string one = form.GetConsoleText();
    EXPECT_LT(one.size(), 1500000u);
    EXPECT_EQ(one.back(), 'z');
}

// Hidden, the window has no controls; the first show or write makes them as the constructor made them, with the
// settings and the texts, and keeps what was written while the window was hidden.
TEST(ConsoleForm, TheControlsAreMadeWithTheFirstShowOrWrite) {
    TTempDir dir;
    TConsoleSettings settings;
    settings.BackColor = 0x000080;
    settings.CommandTextColor = 0x00FF00;
    settings.WordWrap = false;
    ASSERT_TRUE(settings.Write(dir / "Consoler.ini"));
    TLanguage language(dir.Write("lang.ini", "[form_console]\n30001=Konsole\n30016=&Senden\n"));
    CurrentLanguage = &language;
    for (const bool byShow : {true, false}) {
        SCOPED_TRACE(byShow);
        TConsoleForm form(dir / "Consoler.ini");
        EXPECT_EQ(form.findChild<QTextEdit*>(), nullptr);
        EXPECT_EQ(form.findChild<QLineEdit*>(), nullptr);
        EXPECT_EQ(form.findChild<QPushButton*>(), nullptr);
        EXPECT_EQ(form.windowTitle(), "Konsole");
        EXPECT_EQ(form.GetConsoleText(), "");
        TFakeRunner runner;
        form.SetRunner(&runner);
        if (byShow) {
            form.show();
            form.AddOutput("shown\n");
        } else {
            form.AddOutput("hidden\n");
            ASSERT_NE(form.findChild<QTextEdit*>(), nullptr);
            form.show();
        }
        EXPECT_EQ(form.GetConsoleText(), byShow ? "shown\n" : "hidden\n");
        QTextEdit* memo = form.findChild<QTextEdit*>("memo_Console");
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(form.memo_Console(), memo);
        EXPECT_EQ(memo->toPlainText(), byShow ? "shown\n" : "hidden\n");
        EXPECT_EQ(form.edit_Command(), form.findChild<QLineEdit*>("edit_Command"));
        EXPECT_EQ(form.btn_Send(), form.findChild<QPushButton*>("btn_Send"));
        EXPECT_EQ(form.btn_Send()->text(), "&Senden");
        EXPECT_TRUE(form.btn_Send()->isEnabled());
        EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(0x80, 0, 0));
        EXPECT_EQ(form.edit_Command()->palette().color(QPalette::Text), QColor(0, 0xFF, 0));
        EXPECT_EQ(memo->lineWrapMode(), QTextEdit::NoWrap);
        // Connected: Enter in the command box sends the line.
        form.edit_Command()->setText("next");
        emit form.edit_Command()->returnPressed();
        EXPECT_EQ(runner.sent, std::vector<std::string>{"next"});
        form.hide();
    }
    CurrentLanguage = nullptr;
}

TEST(ConsoleForm, TheFontsComeWithTheFirstShow) {
    // The windows are made hidden at start; what they show must be what they always showed.
    TTempDir dir;
    TConsoleSettings settings;
    settings.ConsoleFont = {"Mono", 11, 3};
    settings.CommandFont = {"Sans", 13, 1};
    ASSERT_TRUE(settings.Write(dir / "Consoler.ini"));
    TConsoleForm console(dir / "Consoler.ini");
    console.show();
    EXPECT_EQ(console.memo_Console()->font().family(), "Mono");
    EXPECT_EQ(console.memo_Console()->font().pointSize(), 11);
    EXPECT_TRUE(console.memo_Console()->font().bold() && console.memo_Console()->font().italic());
    EXPECT_EQ(console.edit_Command()->font().family(), "Sans");
    EXPECT_TRUE(console.edit_Command()->font().bold());

    TMemoryForm memory("MemoryForm", "Memory", nullptr);
    memory.show();
    ASSERT_NE(memory.memo_Memory, nullptr);
    EXPECT_TRUE(memory.memo_Memory->isVisible());
    EXPECT_EQ(memory.memo_Memory->font().family(), "Courier New");
    EXPECT_EQ(memory.memo_Memory->font().pointSize(), 10);
    EXPECT_FALSE(memory.memo_Memory->Gutter().Visible());
    EXPECT_TRUE(memory.memo_Memory->ReadOnly());
    // Closed, the dump is emptied; shown again, the same control.
    TSynEdit* memo = memory.memo_Memory;
    memory.memo_Memory->SetText("0x1000:\t05 00\r\n");
    memory.CloseWindow();
    EXPECT_EQ(memo->LineCount(), 0);
    memory.show();
    EXPECT_EQ(memory.memo_Memory, memo);

    // Made and polished (Qt polishes every new widget from the event loop), the Inspector has not loaded its bold
    // font yet.
    TInspectorForm inspector("InspectorForm", "Inspector", nullptr);
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(inspector.testAttribute(Qt::WA_WState_Polished));
    EXPECT_FALSE(inspector.font().bold());
    inspector.show();
    EXPECT_TRUE(inspector.font().bold());
    EXPECT_TRUE(inspector.edit_Info()->font().bold());
    EXPECT_TRUE(inspector.ListView()->font().bold());
}

} // namespace
