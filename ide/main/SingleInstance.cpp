#include "SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>

#include "FileDescriptor.h"
#include "Path.h"
#include "RunRecord.h"

namespace {

constexpr size_t HeaderSize = 8;
constexpr char AnswerHandled = 1;
constexpr char AnswerRefused = 2;
// How long a sender waits to be let in and to get its message out; how long a probe of an endpoint waits.
constexpr int ConnectWaitMs = 3000;
constexpr int WriteWaitMs = 3000;
constexpr int ProbeWaitMs = 200;
constexpr int ListenBacklog = 50;

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const std::string& in, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

using TClock = std::chrono::steady_clock;

int MsLeft(TClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The socket address of a path; false when the path does not fit into one.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

bool SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// A non-blocking connection to whoever listens at endpoint, or -1 when nobody does. While the listener's queue of
// new connections is full, it waits up to waitMs for room.
int ConnectEndpoint(const std::string& endpoint, int waitMs) {
    sockaddr_un address;
    if (!SocketAddress(endpoint, address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const auto deadline = TClock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // A blocking connect to a local socket waits only for room in that queue, at most the send timeout.
        const int left = MsLeft(deadline);
        const timeval limit{left / 1000, (left % 1000) * 1000};
        const bool limited = left > 0 ? setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0
                                      : SetNonBlocking(fd); // a zero timeout would mean no limit
        if (limited && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            SetNonBlocking(fd))
            return fd;
        if (!limited || left == 0 || (errno != EINTR && errno != EAGAIN))
            break;
    }
    close(fd);
    return -1;
}

// Writes all of data, waiting for room up to waitMs in all; false when the peer has gone or the time is up.
bool WriteAll(int fd, const char* data, size_t size, int waitMs) {
    const auto deadline = TClock::now() + std::chrono::milliseconds(waitMs);
    while (size > 0) {
        const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        const int left = MsLeft(deadline);
        if (left == 0)
            return false;
        pollfd watch{fd, POLLOUT, 0};
        if (poll(&watch, 1, left) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

// A listening socket at endpoint that only the user may connect to, or -1. It is bound in a private folder of its
// own beside endpoint and renamed into place once its mode is set, so the endpoint never exists with looser access.
// That folder's path and "/s" are no longer than the endpoint's, so the socket address fits whenever the endpoint's
// does.
int ListenAt(const std::string& endpoint) {
    sockaddr_un address;
    if (!SocketAddress(endpoint, address))
        return -1;
    const size_t slash = endpoint.rfind('/');
    std::string temp = (slash == std::string::npos ? std::string(".") : endpoint.substr(0, slash)) + "/.XXXXXX";
    if (!mkdtemp(temp.data()))
        return -1;
    const std::string bound = temp + "/s";
    int fd = -1;
    if (SocketAddress(bound, address))
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const bool listening = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                           listen(fd, ListenBacklog) == 0 && chmod(bound.c_str(), S_IRWXU) == 0 &&
                           rename(bound.c_str(), endpoint.c_str()) == 0;
    if (!listening) {
        if (fd >= 0)
            close(fd);
        fd = -1;
        unlink(bound.c_str());
    }
    rmdir(temp.c_str());
    return fd;
}

} // namespace

bool IsPrivateFolder(const struct stat& st, uid_t user) {
    return S_ISDIR(st.st_mode) && st.st_uid == user && (st.st_mode & 0777) == 0700;
}

namespace {

bool FolderIsPrivate(const std::string& folder) {
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && IsPrivateFolder(st, geteuid());
}

std::string TempFolder() {
    std::error_code ec;
    const std::string temp = std::filesystem::temp_directory_path(ec).string();
    return ec || temp.empty() ? std::string("/tmp") : temp;
}

} // namespace

std::string InstanceRuntimeFolder() {
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        folder = JoinPath(runtime, "quarvel");
    else
        folder = JoinPath(TempFolder(), "quarvel-" + std::to_string(geteuid()));
    if (mkdir(folder.c_str(), 0700) == 0)
        chmod(folder.c_str(), 0700); // made here: private whatever the umask
    else if (errno != EEXIST)
        return {};
    return FolderIsPrivate(folder) ? folder : std::string();
}

std::string PrivateEndpointFolder(int32_t id) {
    return JoinPath(TempFolder(), "quarvel-" + std::to_string(geteuid()) + "-" + std::to_string(id));
}

std::string InstanceLockFolder() {
    std::string folder = InstanceRuntimeFolder();
    if (!folder.empty())
        return folder;
    folder = StateFolder();
    if (folder.empty())
        return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return DirectoryExists(folder) ? folder : std::string();
}

TInstanceLock::TInstanceLock(std::string folder) {
    if (folder.empty())
        folder = InstanceLockFolder();
    if (folder.empty())
        return;
    std::string path = JoinPath(folder, "SingleInstanceOfQuarvel.lock");
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        state = TState::Acquired;
        return;
    }
    state = errno == EWOULDBLOCK ? TState::AlreadyExists : TState::Failed;
    close(fd);
    fd = -1;
}

TInstanceLock::~TInstanceLock() {
    Release();
}

void TInstanceLock::Release() {
    if (fd >= 0) {
        flock(fd, LOCK_UN);
        close(fd);
        fd = -1;
    }
}

std::string HandOffEndpoint(int32_t id, const std::string& folder) {
    std::string base = folder.empty() ? InstanceRuntimeFolder() : folder;
    if (base.empty())
        base = PrivateEndpointFolder(id);
    return JoinPath(base, "Bramble-" + std::to_string(id));
}

THandOffResult SendHandOff(int32_t id, const std::string& path, const std::string& folder) {
    if (path.size() > MaxHandOffPath)
        return THandOffResult::Refused;
    // A private folder that is not the user's own (someone else made one of that name) names nobody to send to.
    if (folder.empty() && InstanceRuntimeFolder().empty() && !FolderIsPrivate(PrivateEndpointFolder(id)))
        return THandOffResult::NoEndpoint;
    const TFd socket(ConnectEndpoint(HandOffEndpoint(id, folder), ConnectWaitMs));
    if (socket.fd < 0)
        return THandOffResult::NoEndpoint;
    std::string message;
    PutU32(message, 0);
    PutU32(message, static_cast<uint32_t>(path.size()));
    message += path;
    if (!WriteAll(socket.fd, message.data(), message.size(), WriteWaitMs))
        return THandOffResult::Lost;
    // As a synchronous send: wait, however long the receiver's open takes (it may show a message box).
    for (;;) {
        char answer = 0;
        const ssize_t n = recv(socket.fd, &answer, 1, 0);
        if (n == 1)
            return answer == AnswerHandled ? THandOffResult::Delivered : THandOffResult::Refused;
        if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return THandOffResult::Lost;
        pollfd watch{socket.fd, POLLIN, 0};
        if (poll(&watch, 1, 1000) < 0 && errno != EINTR)
            return THandOffResult::Lost;
    }
}

// One accepted connection: its socket, the watch on it, and what has arrived so far.
struct THandOffServer::TConnection {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    std::string received;
};

THandOffServer::THandOffServer(QObject* parent) : QObject(parent) {}

THandOffServer::~THandOffServer() {
    // The watches go with this object; each is stopped before its socket is closed (the endpoint's with it).
    for (const std::unique_ptr<TConnection>& connection : connections) {
        connection->notifier->setEnabled(false);
        close(connection->fd);
    }
    if (listenNotifier)
        listenNotifier->setEnabled(false);
}

THandOffEndpoint::~THandOffEndpoint() {
    Remove();
}

THandOffEndpoint::THandOffEndpoint(THandOffEndpoint&& other) noexcept {
    *this = std::move(other);
}

THandOffEndpoint& THandOffEndpoint::operator=(THandOffEndpoint&& other) noexcept {
    if (this != &other) {
        Remove();
        fd = std::exchange(other.fd, -1);
        id = std::exchange(other.id, 0);
        path = std::exchange(other.path, {});
        privateFolder = std::exchange(other.privateFolder, {});
    }
    return *this;
}

void THandOffEndpoint::Remove() {
    if (fd >= 0) {
        close(fd);
        unlink(path.c_str());
        TRunRecord::Gone(path);
    }
    if (!privateFolder.empty()) {
        rmdir(privateFolder.c_str());
        TRunRecord::Gone(privateFolder);
    }
    fd = -1;
    id = 0;
    path.clear();
    privateFolder.clear();
}

THandOffEndpoint THandOffEndpoint::Make(const std::string& folder) {
    const std::string shared = folder.empty() ? InstanceRuntimeFolder() : folder;
    std::random_device device;
    std::uniform_int_distribution<int32_t> pick(1, 0x7FFFFFFF);
    for (int attempt = 0; attempt < 8; ++attempt) {
        THandOffEndpoint made;
        const int32_t candidate = pick(device);
        std::string base = shared;
        if (base.empty()) {
            // No runtime folder fit for it: a private folder, made afresh for this id; a name that exists is
            // someone else's and is passed over.
            base = PrivateEndpointFolder(candidate);
            TRunRecord::MadeFolder(base);
            const bool folderMade = mkdir(base.c_str(), 0700) == 0;
            if (folderMade)
                chmod(base.c_str(), 0700);
            if (!folderMade || !FolderIsPrivate(base)) {
                if (folderMade)
                    rmdir(base.c_str());
                TRunRecord::Gone(base);
                continue;
            }
            made.privateFolder = base;
        }
        std::string endpoint = HandOffEndpoint(candidate, base);
        // A socket file left by an instance that has ended names nobody; an id in use is never taken over.
        if (const int probe = ConnectEndpoint(endpoint, ProbeWaitMs); probe >= 0) {
            close(probe);
            continue;
        }
        unlink(endpoint.c_str());
        // Recorded first, so that a run that is killed does not leave its socket behind for good.
        TRunRecord::Made(endpoint);
        made.fd = ListenAt(endpoint);
        if (made.fd >= 0) {
            made.id = candidate;
            made.path = std::move(endpoint);
            return made;
        }
        TRunRecord::Gone(endpoint);
    }
    return {};
}

bool THandOffServer::Listen(const std::string& folder) {
    return Adopt(THandOffEndpoint::Make(folder));
}

bool THandOffServer::Adopt(THandOffEndpoint made) {
    if (!made.Made() || endpoint.Made())
        return false;
    endpoint = std::move(made);
    listenNotifier = new QSocketNotifier(endpoint.fd, QSocketNotifier::Read, this);
    connect(listenNotifier, &QSocketNotifier::activated, this, &THandOffServer::Accept);
    return true;
}

void THandOffServer::Accept() {
    for (;;) {
        const int fd = accept4(endpoint.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none waiting (or no room for one now: the watch calls again)
        }
        auto connection = std::make_unique<TConnection>();
        TConnection* const added = connection.get();
        added->fd = fd;
        added->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(added->notifier, &QSocketNotifier::activated, this, [this, added] { Read(added); });
        connections.push_back(std::move(connection));
        Read(added);
    }
}

void THandOffServer::Read(TConnection* connection) {
    std::string& received = connection->received;
    // The header first, then as many bytes as it announces; never more.
    for (;;) {
        size_t wanted = HeaderSize;
        if (received.size() >= HeaderSize) {
            const uint32_t length = GetU32(received, 4);
            // The receiving buffer holds 259 characters: a longer request is refused before it is read.
            if (length > MaxHandOffPath) {
                Answer(connection, AnswerRefused);
                return;
            }
            wanted += length;
        }
        const size_t had = received.size();
        if (had == wanted)
            break;
        received.resize(wanted);
        const ssize_t n = recv(connection->fd, received.data() + had, wanted - had, 0);
        received.resize(had + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;        // the rest comes later
        Close(connection); // the sender went before its message was complete
        return;
    }
    // Handled once: whatever else the sender sends is not read.
    connection->notifier->setEnabled(false);
    // The path ends at its first NUL, as a zero-filled buffer would end it.
    std::string path = received.substr(HeaderSize);
    if (size_t nul = path.find('\0'); nul != std::string::npos)
        path.resize(nul);
    // The open may run a nested event loop (a message box) in which this server can be destroyed.
    QPointer<THandOffServer> alive(this);
    if (OnCopyData)
        OnCopyData(path);
    if (!alive)
        return;
    Answer(connection, AnswerHandled);
}

void THandOffServer::Answer(TConnection* connection, char answer) {
    // One byte into an empty socket: it does not wait. A sender that has gone misses it, as it would anyway.
    WriteAll(connection->fd, &answer, 1, 0);
    Close(connection);
}

void THandOffServer::Close(TConnection* connection) {
    // The watch may be the caller: stopped now, deleted later.
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    close(connection->fd);
    std::erase_if(connections, [connection](const std::unique_ptr<TConnection>& c) { return c.get() == connection; });
}
