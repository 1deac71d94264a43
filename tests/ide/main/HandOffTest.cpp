#include "SingleInstance.h"

#include "MainThreadWait.h"
#include "TempDir.h"

#include <atomic>
#include <thread>

#include <QApplication>
#include <QLocalSocket>

#include <gtest/gtest.h>

namespace {

// Sends on a worker while the main thread serves the server, as two processes would.
THandOffResult SendServing(int32_t id, const std::string& path, const std::string& folder) {
    std::atomic<bool> done{false};
    THandOffResult result{};
    std::thread sender([&] {
        result = SendHandOff(id, path, folder);
        done = true;
    });
    WaitServing([&] { return done.load(); });
    sender.join();
    return result;
}

} // namespace

TEST(HandOff, DeliversOnePathAndAnswersAfterHandlingIt) {
    TTempDir dir;
    THandOffServer server;
    ASSERT_TRUE(server.Listen(dir.path.string()));
    EXPECT_NE(server.Id(), 0);
    std::vector<std::string> got;
    server.OnCopyData = [&](const std::string& p) { got.push_back(p); };
    std::string longest = "/" + std::string(MaxHandOffPath - 1, 'x');
    EXPECT_EQ(SendServing(server.Id(), "/src/a b.c", dir.path.string()), THandOffResult::Delivered);
    EXPECT_EQ(SendServing(server.Id(), longest, dir.path.string()), THandOffResult::Delivered);
    EXPECT_EQ(got, (std::vector<std::string>{"/src/a b.c", longest}));
    // The sender does not send what the receiver could not hold.
    EXPECT_EQ(SendServing(server.Id(), longest + "y", dir.path.string()), THandOffResult::Refused);
    EXPECT_EQ(got.size(), 2u);
}

TEST(HandOff, ReceiverRefusesA260BytePayload) {
    TTempDir dir;
    THandOffServer server;
    ASSERT_TRUE(server.Listen(dir.path.string()));
    int calls = 0;
    server.OnCopyData = [&](const std::string&) { ++calls; };
    std::atomic<bool> done{false};
    char answer = 0;
    std::thread raw([&] {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(HandOffEndpoint(server.Id(), dir.path.string())));
        if (!socket.waitForConnected(3000)) {
            done = true;
            return;
        }
        QByteArray m(8, '\0');
        m[4] = static_cast<char>(260 & 0xFF);
        m[5] = static_cast<char>(260 >> 8);
        m.append(QByteArray(260, 'z'));
        socket.write(m);
        socket.waitForBytesWritten(3000);
        if (socket.waitForReadyRead(3000))
            socket.getChar(&answer);
        done = true;
    });
    WaitServing([&] { return done.load(); });
    raw.join();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(answer, 2);
}

TEST(HandOff, StaleIdHasNoEndpoint) {
    TTempDir dir;
    EXPECT_EQ(SendHandOff(12345, "/a.c", dir.path.string()), THandOffResult::NoEndpoint);
    // A socket file left behind by an ended instance is no endpoint either.
    dir.Write("Bramble-777", "");
    EXPECT_EQ(SendHandOff(777, "/a.c", dir.path.string()), THandOffResult::NoEndpoint);
}

TEST(InstanceLock, OneHolderAtATime) {
    TTempDir dir;
    {
        TInstanceLock first(dir.path.string());
        EXPECT_EQ(first.State(), TInstanceLock::TState::Acquired);
        TInstanceLock second(dir.path.string());
        EXPECT_EQ(second.State(), TInstanceLock::TState::AlreadyExists);
    }
    TInstanceLock again(dir.path.string());
    EXPECT_EQ(again.State(), TInstanceLock::TState::Acquired);
    TInstanceLock nowhere((dir / "no/such/folder"));
    EXPECT_EQ(nowhere.State(), TInstanceLock::TState::Failed);
}
