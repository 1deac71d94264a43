// The end on signals: the watcher's pipe into the event loop, and the answers of an end that nobody watches.
#include "SignalEnd.h"

#include <csignal>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

void (*Handler(int signal))(int) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

} // namespace

TEST(SignalEnd, ASignalReachesTheEventLoopOnceThenActsAsBefore) {
    // An ignored hangup stays ignored, as under nohup.
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &before);
    {
        TSignalEnd watcher;
        ASSERT_TRUE(watcher.Installed());
        EXPECT_EQ(Handler(SIGHUP), SIG_IGN);
        EXPECT_NE(Handler(SIGTERM), SIG_DFL);
        EXPECT_NE(Handler(SIGINT), SIG_DFL);
        std::vector<int> received;
        watcher.OnSignal = [&](int signal) { received.push_back(signal); };
        // Two signals before the loop runs: one end.
        raise(SIGTERM);
        raise(SIGINT);
        EXPECT_TRUE(received.empty()); // nothing runs in the handler itself
        QElapsedTimer waited;
        waited.start();
        while (received.empty() && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(received, std::vector<int>{SIGTERM});
        // A further signal would end the process at once.
        EXPECT_EQ(Handler(SIGTERM), SIG_DFL);
        EXPECT_EQ(Handler(SIGINT), SIG_DFL);
    }
    EXPECT_EQ(Handler(SIGHUP), SIG_IGN);
    sigaction(SIGHUP, &before, nullptr);
}

TEST(SignalEnd, AWatcherGoneGivesTheHandlersBack) {
    {
        TSignalEnd watcher;
        EXPECT_NE(Handler(SIGTERM), SIG_DFL);
    }
    EXPECT_EQ(Handler(SIGTERM), SIG_DFL);
    TSignalEnd again; // the pipe can be made anew
    EXPECT_TRUE(again.Installed());
}

TEST(SignalEnd, UnattendedAnswersNeverKeepOrAskForMore) {
    TUnattendedPrompts prompts;
    struct {
        int flags, answer;
    } cases[] = {
        {MB_YESNOCANCEL | MB_ICONWARNING, IDNO}, // "Save changes?": the user's file stays as it is
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_OKCANCEL | MB_ICONWARNING, IDOK}, // "stop the build?": it is stopped
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prompts.MessageBox("question", "Quarvel 4.0", c.flags), c.answer) << c.flags;
    EXPECT_EQ(prompts.OpenFile({}), std::nullopt);
    EXPECT_EQ(prompts.BrowseForFolder("/"), std::nullopt);
}
