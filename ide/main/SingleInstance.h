#pragma once
// The single-instance rule on this platform: a lock file in the per-user runtime folder stands for the
// named mutex, and the main window listens on a per-user local socket whose id is stored as MainWndHandle.
// A hand-off is one length-prefixed message (dwData 0, cbData, the path's bytes) answered by the receiver
// once it has handled it, so the sender waits as a synchronous send does.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include <sys/stat.h>

class QSocketNotifier;

// The longest path a hand-off carries: the receiver's buffer holds 259 characters and a terminating NUL.
constexpr uint32_t MaxHandOffPath = 259;

// Whether a folder (its lstat result) may hold the instance lock and the hand-off socket: a real folder, not a
// link, owned by the user, that nobody else may enter (mode 0700). Another user's folder would let that user
// take the socket's place and receive every file a second start hands over.
bool IsPrivateFolder(const struct stat& st, uid_t user);

// $XDG_RUNTIME_DIR/quarvel, else <temp>/quarvel-<uid>; created (mode 0700) when missing. "" when it cannot be
// made or is not private to the user.
std::string InstanceRuntimeFolder();

// Where the main window listens when the runtime folder cannot be used: a folder of its own in <temp>, made
// afresh (as mkdtemp makes one) and named after the id that MainWndHandle stores, so that a second start
// finds it from the store alone.
std::string PrivateEndpointFolder(int32_t id);

// The folder of the instance lock: the runtime folder, else the per-user state folder.
std::string InstanceLockFolder();

class TInstanceLock {
public:
    enum class TState { Acquired, AlreadyExists, Failed };
    // Tries to take "SingleInstanceOfQuarvel.lock" in folder (default: InstanceLockFolder()).
    explicit TInstanceLock(std::string folder = {});
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    TState State() const { return state; }
    // Gives the lock up (a second instance never holds it).
    void Release();

private:
    int fd = -1;
    TState state = TState::Failed;
};

// The endpoint's socket path for an id: in folder when one is given, else in the runtime folder, else in the id's
// private folder.
std::string HandOffEndpoint(int32_t id, const std::string& folder = {});

enum class THandOffResult {
    Delivered,  // the receiver has handled the path
    NoEndpoint, // nobody listens under that id (stale MainWndHandle)
    Refused,    // the receiver refused the request (too long)
    Lost,       // the connection ended before the receiver answered
};

// Sends one path to the instance listening under id and waits until it has been handled.
THandOffResult SendHandOff(int32_t id, const std::string& path, const std::string& folder = {});

// A listening endpoint of the receiving side, not yet watched: made on any thread (its file-system work need not
// hold up the main thread), then adopted by the server on the main thread. One that is never adopted is closed and
// removed, with the private folder made for it.
class THandOffEndpoint {
public:
    THandOffEndpoint() = default;
    ~THandOffEndpoint();
    THandOffEndpoint(THandOffEndpoint&& other) noexcept;
    THandOffEndpoint& operator=(THandOffEndpoint&& other) noexcept;
    THandOffEndpoint(const THandOffEndpoint&) = delete;
    THandOffEndpoint& operator=(const THandOffEndpoint&) = delete;

    // Listens under a fresh nonzero id, in folder when one is given, else in the runtime folder, else in a private
    // folder made for the id; Made() is false when no endpoint could be made.
    static THandOffEndpoint Make(const std::string& folder = {});
    bool Made() const { return fd >= 0; }
    int32_t Id() const { return id; }

private:
    friend class THandOffServer;
    void Remove();

    int fd = -1;
    int32_t id = 0;
    std::string path;
    std::string privateFolder; // made for this endpoint, removed with it
};

// The receiving side, owned by the main window: a Unix-domain stream socket watched by the event loop, each
// connection read as its bytes arrive, never waited for.
class THandOffServer : public QObject {
    Q_OBJECT
public:
    explicit THandOffServer(QObject* parent = nullptr);
    ~THandOffServer() override;

    // Makes an endpoint (THandOffEndpoint::Make) and watches it; false when none could be made.
    bool Listen(const std::string& folder = {});
    // Watches an endpoint made beforehand; false (and nothing watched) when it was not made.
    bool Adopt(THandOffEndpoint made);
    int32_t Id() const { return endpoint.Id(); }

    // Handles one received path (a copy owned by the call). Runs on the main thread before the sender is
    // answered.
    std::function<void(const std::string&)> OnCopyData;

private:
    struct TConnection;
    void Accept();
    void Read(TConnection* connection);
    void Answer(TConnection* connection, char answer);
    void Close(TConnection* connection);

    THandOffEndpoint endpoint;
    QSocketNotifier* listenNotifier = nullptr;
    std::vector<std::unique_ptr<TConnection>> connections;
};
