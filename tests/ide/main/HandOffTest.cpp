#include "SingleInstance.h"

#include "MainThreadWait.h"
#include "TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

// Sets (or, with nullopt, unsets) an environment variable for its lifetime.
class TEnvScope {
public:
    TEnvScope(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~TEnvScope() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

struct stat StatOf(mode_t type, mode_t permissions, uid_t owner) {
    struct stat st {};
    st.st_mode = type | permissions;
    st.st_uid = owner;
    return st;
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
        if (!socket.waitForConnected(30000)) {
            done = true;
            return;
        }
        QByteArray m(8, '\0');
        m[4] = static_cast<char>(260 & 0xFF);
        m[5] = static_cast<char>(260 >> 8);
        m.append(QByteArray(260, 'z'));
        socket.write(m);
        socket.waitForBytesWritten(30000);
        if (socket.waitForReadyRead(30000))
            socket.getChar(&answer);
        done = true;
    });
    WaitServing([&] { return done.load(); });
    raw.join();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(answer, 2);
}

namespace {

using namespace std::string_literals;

// A sender that speaks the wire protocol by hand: it writes the given pieces with pauses between them.
class TRawSender {
public:
    explicit TRawSender(const std::string& endpoint) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, endpoint.c_str(), endpoint.size() + 1);
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            Close();
    }
    ~TRawSender() { Close(); }
    TRawSender(const TRawSender&) = delete;
    TRawSender& operator=(const TRawSender&) = delete;

    bool Connected() const { return fd >= 0; }
    void Send(const std::vector<std::string>& pieces) {
        for (const std::string& piece : pieces) {
            ASSERT_EQ(send(fd, piece.data(), piece.size(), MSG_NOSIGNAL), static_cast<ssize_t>(piece.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    // The receiver's answer byte; 0 when the connection ended without one, -1 when none came within 30 s.
    int Answer() {
        pollfd watch{fd, POLLIN, 0};
        if (poll(&watch, 1, 30000) != 1)
            return -1;
        char answer = 0;
        return recv(fd, &answer, 1, 0) == 1 ? answer : 0;
    }
    void Close() {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

private:
    int fd = -1;
};

std::string Header(uint32_t length) {
    std::string h(8, '\0');
    for (int i = 0; i < 4; ++i)
        h[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return h;
}

// Runs work on a worker while the main thread serves the server.
void Serving(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    WaitServing([&] { return done.load(); });
    worker.join();
}

} // namespace

// Only the user may connect; a message arrives in any pieces; a sender that goes early or sends more than it
// announced costs nothing; many senders at once are each answered once.
TEST(HandOff, TheEndpointTakesMessagesInPiecesAndManySendersAtOnce) {
    TTempDir dir;
    THandOffServer server;
    ASSERT_TRUE(server.Listen(dir.path.string()));
    const std::string endpoint = HandOffEndpoint(server.Id(), dir.path.string());
    struct stat st {};
    ASSERT_EQ(lstat(endpoint.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_EQ(st.st_uid, geteuid());
    // Nothing else is left beside it (the socket is bound elsewhere and moved into place).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);

    std::vector<std::string> got;
    server.OnCopyData = [&](const std::string& p) { got.push_back(p); };
    struct TCase {
        const char* what;
        std::vector<std::string> pieces;
        int answer; // 1 handled, 2 refused, 0 none
    } cases[] = {
        {"header and path split over writes", {"\0\0\0"s, "\0\4\0\0"s, "\0/a"s, ".c"}, 1},
        {"more than announced", {Header(4) + "/b.c and more"}, 1},
        {"a refused length in pieces", {"\0\0\0\0\4"s, "\1\0\0"s}, 2},
        {"nothing at all", {}, 0},
        {"half a header", {"\0\0\0\0\4"s}, 0},
        {"a header without its path", {Header(4), "/c"}, 0},
    };
    for (const TCase& c : cases) {
        int answer = -1;
        Serving([&] {
            TRawSender sender(endpoint);
            ASSERT_TRUE(sender.Connected());
            sender.Send(c.pieces);
            if (c.answer == 0)
                return; // goes without waiting
            answer = sender.Answer();
        });
        if (c.answer != 0) {
            EXPECT_EQ(answer, c.answer) << c.what;
        }
    }
    EXPECT_EQ(got, (std::vector<std::string>{"/a.c", "/b.c"}));

    // Twelve connect first, then send in reverse order, each its message in two pieces.
    got.clear();
    std::vector<int> answers(12, -1);
    Serving([&] {
        std::vector<std::unique_ptr<TRawSender>> senders;
        for (size_t i = 0; i < answers.size(); ++i)
            senders.push_back(std::make_unique<TRawSender>(endpoint));
        for (size_t i = answers.size(); i-- > 0;) {
            const std::string path = "/f" + std::to_string(i) + ".c";
            ASSERT_TRUE(senders[i]->Connected());
            senders[i]->Send({Header(static_cast<uint32_t>(path.size())), path});
        }
        for (size_t i = 0; i < answers.size(); ++i)
            answers[i] = senders[i]->Answer();
    });
    EXPECT_EQ(answers, std::vector<int>(12, 1));
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected;
    for (size_t i = 0; i < answers.size(); ++i)
        expected.push_back("/f" + std::to_string(i) + ".c");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    // The server still takes the ordinary sender after all that.
    EXPECT_EQ(SendServing(server.Id(), "/last.c", dir.path.string()), THandOffResult::Delivered);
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

// Only a real folder of the user's own that nobody else may enter holds the lock and the socket.
TEST(InstanceFolder, OnlyAPrivateFolderOfTheUsersOwnIsUsed) {
    const uid_t me = 1000, other = 1001;
    struct TCase {
        const char* what;
        struct stat st;
        bool usable;
    } cases[] = {
        {"own folder, 0700", StatOf(S_IFDIR, 0700, me), true},
        {"another user's folder", StatOf(S_IFDIR, 0700, other), false},
        {"open to everyone (0777)", StatOf(S_IFDIR, 0777, me), false},
        {"open to the group (0750)", StatOf(S_IFDIR, 0750, me), false},
        {"sticky and open, as /tmp", StatOf(S_IFDIR, 01777, me), false},
        {"a link", StatOf(S_IFLNK, 0777, me), false},
        {"a file", StatOf(S_IFREG, 0700, me), false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsPrivateFolder(c.st, me), c.usable) << c.what;
}

// The runtime folder is made private, and refused when it is not (opened to others, replaced by a link, or made
// by another user, which only a root run can stage).
TEST(InstanceFolder, TheRuntimeFolderIsUsedOnlyWhenPrivate) {
    TTempDir dir;
    TEnvScope runtime("XDG_RUNTIME_DIR", dir.path.string());
    const std::string folder = dir / "quarvel";
    EXPECT_EQ(InstanceRuntimeFolder(), folder);
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    chmod(folder.c_str(), 0777);
    EXPECT_EQ(InstanceRuntimeFolder(), "");
    std::filesystem::remove(folder);
    std::filesystem::create_directories(dir / "elsewhere");
    chmod((dir / "elsewhere").c_str(), 0700);
    std::filesystem::create_directory_symlink(dir / "elsewhere", folder);
    EXPECT_EQ(InstanceRuntimeFolder(), "");
    if (geteuid() == 0) {
        std::filesystem::remove(folder);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(InstanceRuntimeFolder(), "");
    }
}

// Without a runtime folder fit for it, the window listens in a private folder made for its id, and a second
// start reaches it there from the id alone; the folder goes with the window. A folder of that name that is not
// the user's own private one is never sent to.
TEST(InstanceFolder, WithoutAPrivateRuntimeFolderTheEndpointHasAFolderOfItsOwn) {
    TTempDir dir;
    TEnvScope runtime("XDG_RUNTIME_DIR", std::nullopt);
    TEnvScope temp("TMPDIR", dir.path.string());
    TEnvScope state("XDG_STATE_HOME", dir / "state");
    // Another user's folder of the fallback name, open to everyone.
    const std::string hostile = dir / ("quarvel-" + std::to_string(geteuid()));
    ASSERT_EQ(mkdir(hostile.c_str(), 0777), 0);
    chmod(hostile.c_str(), 0777);
    ASSERT_EQ(InstanceRuntimeFolder(), "");

    std::string privateFolder;
    {
        THandOffServer server;
        ASSERT_TRUE(server.Listen());
        privateFolder = PrivateEndpointFolder(server.Id());
        EXPECT_EQ(HandOffEndpoint(server.Id()), privateFolder + "/Bramble-" + std::to_string(server.Id()));
        struct stat st {};
        ASSERT_EQ(lstat(privateFolder.c_str(), &st), 0);
        EXPECT_TRUE(IsPrivateFolder(st, geteuid()));
        EXPECT_TRUE(std::filesystem::is_empty(hostile));
        std::vector<std::string> got;
        server.OnCopyData = [&](const std::string& p) { got.push_back(p); };
        EXPECT_EQ(SendServing(server.Id(), "/src/a.c", {}), THandOffResult::Delivered);
        EXPECT_EQ(got, std::vector<std::string>{"/src/a.c"});
    }
    EXPECT_FALSE(std::filesystem::exists(privateFolder));

    // A folder of an id's name that others may enter names nobody, even with a socket listening in it.
    const std::string open = PrivateEndpointFolder(4242);
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    chmod(open.c_str(), 0777);
    THandOffServer intruder;
    ASSERT_TRUE(intruder.Listen(open));
    int received = 0;
    intruder.OnCopyData = [&](const std::string&) { ++received; };
    EXPECT_EQ(SendServing(4242, "/src/secret.c", {}), THandOffResult::NoEndpoint);
    EXPECT_EQ(received, 0);

    // The lock goes to the state folder then.
    TInstanceLock first;
    EXPECT_EQ(first.State(), TInstanceLock::TState::Acquired);
    EXPECT_TRUE(std::filesystem::exists(dir / "state/quarvel/SingleInstanceOfQuarvel.lock"));
    TInstanceLock second;
    EXPECT_EQ(second.State(), TInstanceLock::TState::AlreadyExists);
}

TEST(HandOff, AnEndpointMadeOnAnotherThreadIsWatchedOnceAdoptedAndRemovedWhenDropped) {
    TTempDir dir;
    TEnvScope runtime("XDG_RUNTIME_DIR", std::nullopt);
    TEnvScope temp("TMPDIR", dir.path.string());
    // No runtime folder fit for it: each endpoint gets a folder of its own.
    const std::string open = dir / ("quarvel-" + std::to_string(geteuid()));
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    chmod(open.c_str(), 0777);
    auto makeOnAThread = [] {
        THandOffEndpoint made;
        std::thread([&made] { made = THandOffEndpoint::Make(); }).join();
        return made;
    };

    // Dropped without being adopted: nothing is left behind, not even the folder made for it.
    std::string dropped;
    {
        THandOffEndpoint endpoint = makeOnAThread();
        ASSERT_TRUE(endpoint.Made());
        dropped = HandOffEndpoint(endpoint.Id());
        EXPECT_TRUE(std::filesystem::exists(dropped));
        THandOffEndpoint moved = std::move(endpoint);
        EXPECT_FALSE(endpoint.Made());
        EXPECT_TRUE(std::filesystem::exists(dropped));
    }
    EXPECT_FALSE(std::filesystem::exists(dropped));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dropped).parent_path()));

    // Adopted: the server answers under the endpoint's id and refuses a second endpoint or an unmade one.
    THandOffEndpoint endpoint = makeOnAThread();
    const int32_t id = endpoint.Id();
    THandOffServer server;
    EXPECT_FALSE(server.Adopt(THandOffEndpoint()));
    ASSERT_TRUE(server.Adopt(std::move(endpoint)));
    EXPECT_EQ(server.Id(), id);
    const std::string second = [&] {
        THandOffEndpoint other = makeOnAThread();
        const std::string path = HandOffEndpoint(other.Id());
        EXPECT_FALSE(server.Adopt(std::move(other)));
        return path;
    }();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(second).parent_path()));
    std::vector<std::string> got;
    server.OnCopyData = [&](const std::string& p) { got.push_back(p); };
    EXPECT_EQ(SendServing(id, "/src/a.c", {}), THandOffResult::Delivered);
    EXPECT_EQ(got, std::vector<std::string>{"/src/a.c"});
}
