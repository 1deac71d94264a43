#pragma once
// The single-instance rule on this platform: a lock file in the per-user runtime folder stands for the
// named mutex, and the main window listens on a per-user local socket whose id is stored as MainWndHandle.
// A hand-off is one length-prefixed message (dwData 0, cbData, the path's bytes) answered by the receiver
// once it has handled it, so the sender waits as a synchronous send does.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QObject>

class QLocalServer;
class QLocalSocket;

// The longest path a hand-off carries: the receiver's buffer holds 259 characters and a terminating NUL.
constexpr uint32_t MaxHandOffPath = 259;

// $XDG_RUNTIME_DIR/quarvel, else <temp>/quarvel-<uid>; created (mode 0700) when missing. "" when it cannot be.
std::string InstanceRuntimeFolder();

class TInstanceLock {
public:
    enum class TState { Acquired, AlreadyExists, Failed };
    // Tries to take "SingleInstanceOfQuarvel.lock" in folder (default: InstanceRuntimeFolder()).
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

// The endpoint's socket path for an id.
std::string HandOffEndpoint(int32_t id, const std::string& folder = {});

enum class THandOffResult {
    Delivered,  // the receiver has handled the path
    NoEndpoint, // nobody listens under that id (stale MainWndHandle)
    Refused,    // the receiver refused the request (too long)
    Lost,       // the connection ended before the receiver answered
};

// Sends one path to the instance listening under id and waits until it has been handled.
THandOffResult SendHandOff(int32_t id, const std::string& path, const std::string& folder = {});

// The receiving side, owned by the main window.
class THandOffServer : public QObject {
    Q_OBJECT
public:
    explicit THandOffServer(QObject* parent = nullptr);
    ~THandOffServer() override;

    // Listens under a fresh nonzero id; false when no endpoint could be made.
    bool Listen(const std::string& folder = {});
    int32_t Id() const { return id; }

    // Handles one received path (a copy owned by the call). Runs on the main thread before the sender is
    // answered.
    std::function<void(const std::string&)> OnCopyData;

private:
    void Accept();
    void Read(QLocalSocket* socket);

    QLocalServer* server = nullptr;
    int32_t id = 0;
    std::string endpoint;
};
