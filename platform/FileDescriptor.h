#pragma once
// A file descriptor that is closed when its holder goes.
#include <utility>

#include <unistd.h>

class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : fd(fd) {}
    ~TFd() { Close(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    void Close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int Release() { return std::exchange(fd, -1); }
    int fd = -1;
};
