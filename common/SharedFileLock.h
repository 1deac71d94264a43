#pragma once
// The hold a project or group keeps on its file while it is open: the file open for reading with a shared
// advisory lock. Other programs may still read and write the file; those that honour advisory locks can see
// that it is in use. Our own writes replace the file, so the owner takes the lock anew after each of them.
#include <string>

class TSharedFileLock {
public:
    TSharedFileLock() = default;
    ~TSharedFileLock() { Close(); }
    TSharedFileLock(const TSharedFileLock&) = delete;
    TSharedFileLock& operator=(const TSharedFileLock&) = delete;

    // Closes any earlier hold, then opens the existing file; false when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd >= 0; }

private:
    int fd = -1;
};
