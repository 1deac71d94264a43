#include "SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QVariant>

#include "Path.h"
#include "RunRecord.h"

namespace {

constexpr int HeaderSize = 8;
constexpr char AnswerHandled = 1;
constexpr char AnswerRefused = 2;

void PutU32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const QByteArray& in, int at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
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
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(HandOffEndpoint(id, folder)));
    if (!socket.waitForConnected(3000))
        return THandOffResult::NoEndpoint;
    QByteArray message;
    PutU32(message, 0);
    PutU32(message, static_cast<uint32_t>(path.size()));
    message.append(path.data(), static_cast<qsizetype>(path.size()));
    socket.write(message);
    if (!socket.waitForBytesWritten(3000))
        return THandOffResult::Lost;
    // As a synchronous send: wait, however long the receiver's open takes (it may show a message box).
    while (socket.bytesAvailable() == 0) {
        if (socket.state() != QLocalSocket::ConnectedState)
            return THandOffResult::Lost;
        socket.waitForReadyRead(1000);
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == AnswerHandled ? THandOffResult::Delivered : THandOffResult::Refused;
}

THandOffServer::THandOffServer(QObject* parent) : QObject(parent) {}

THandOffServer::~THandOffServer() {
    if (server)
        server->close();
    TRunRecord::Gone(endpoint);
    RemovePrivateFolder();
}

void THandOffServer::RemovePrivateFolder() {
    if (privateFolder.empty())
        return;
    rmdir(privateFolder.c_str());
    TRunRecord::Gone(privateFolder);
    privateFolder.clear();
}

bool THandOffServer::Listen(const std::string& folder) {
    const std::string shared = folder.empty() ? InstanceRuntimeFolder() : folder;
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    std::random_device device;
    std::uniform_int_distribution<int32_t> pick(1, 0x7FFFFFFF);
    for (int attempt = 0; attempt < 8; ++attempt) {
        int32_t candidate = pick(device);
        std::string base = shared;
        if (base.empty()) {
            // No runtime folder fit for it: a private folder, made afresh for this id; a name that exists is
            // someone else's and is passed over.
            base = PrivateEndpointFolder(candidate);
            TRunRecord::MadeFolder(base);
            const bool made = mkdir(base.c_str(), 0700) == 0;
            if (made)
                chmod(base.c_str(), 0700);
            if (!made || !FolderIsPrivate(base)) {
                if (made)
                    rmdir(base.c_str());
                TRunRecord::Gone(base);
                continue;
            }
            privateFolder = base;
        }
        std::string endpoint = HandOffEndpoint(candidate, base);
        // A socket file left by an instance that has ended names nobody; an id in use is never taken over.
        QLocalSocket probe;
        probe.connectToServer(QString::fromStdString(endpoint));
        if (probe.waitForConnected(200))
            continue;
        QLocalServer::removeServer(QString::fromStdString(endpoint));
        // Recorded first, so that a run that is killed does not leave its socket behind for good.
        TRunRecord::Made(endpoint);
        if (server->listen(QString::fromStdString(endpoint))) {
            id = candidate;
            this->endpoint = endpoint;
            connect(server, &QLocalServer::newConnection, this, &THandOffServer::Accept);
            return true;
        }
        TRunRecord::Gone(endpoint);
        RemovePrivateFolder();
    }
    return false;
}

void THandOffServer::Accept() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        if (socket->bytesAvailable() > 0)
            Read(socket);
    }
}

void THandOffServer::Read(QLocalSocket* socket) {
    if (socket->property("qvHandled").toBool())
        return;
    if (socket->bytesAvailable() < HeaderSize)
        return;
    QByteArray header = socket->peek(HeaderSize);
    uint32_t length = GetU32(header, 4);
    // The receiving buffer holds 259 characters: a longer request is refused before it is read.
    if (length > MaxHandOffPath) {
        socket->setProperty("qvHandled", true);
        socket->putChar(AnswerRefused);
        socket->flush();
        socket->disconnectFromServer();
        return;
    }
    if (socket->bytesAvailable() < HeaderSize + static_cast<qint64>(length))
        return;
    socket->read(HeaderSize);
    QByteArray bytes = socket->read(length);
    socket->setProperty("qvHandled", true);
    // The path ends at its first NUL, as a zero-filled buffer would end it.
    std::string path(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (size_t nul = path.find('\0'); nul != std::string::npos)
        path.resize(nul);
    // The open may run a nested event loop (a message box) in which the sender's socket can go away.
    QPointer<QLocalSocket> guard(socket);
    if (OnCopyData)
        OnCopyData(path);
    if (!guard)
        return;
    socket->putChar(AnswerHandled);
    socket->flush();
    socket->disconnectFromServer();
}
