#pragma once
// A folder for this user's eyes only, held open by its descriptor: reached without following a link at its own name,
// this user's, and writable by nobody else. Files in it are made, read and removed through the descriptor, so that
// nobody can put a link or another folder in its place meanwhile (WriteNewFileIn in TextFile.h writes a file in it).
// For what must never go through a place that another user prepared, such as a name in a shared temporary folder that
// anyone may take first.
#include <sys/types.h>

#include <string>
#include <vector>

class TPrivateFolder {
public:
    TPrivateFolder() = default;
    ~TPrivateFolder();
    TPrivateFolder(TPrivateFolder&& other) noexcept;
    TPrivateFolder& operator=(TPrivateFolder&& other) noexcept;
    TPrivateFolder(const TPrivateFolder&) = delete;
    TPrivateFolder& operator=(const TPrivateFolder&) = delete;

    // The folder at path, made (mode 0700) when missing and make is set. Not open (why says why) when its name is a
    // link, or names no folder, another user's folder or one that others may write; one of this user's that others
    // may only read is made 0700.
    static TPrivateFolder Open(const std::string& path, bool make, std::string* why = nullptr);
    // A new folder in parent, named prefix and six random characters.
    static TPrivateFolder MakeFresh(const std::string& parent, const std::string& prefix, std::string* why = nullptr);
    // A folder in this one, as Open takes it.
    TPrivateFolder Sub(const std::string& name, bool make, std::string* why = nullptr) const;

    bool IsOpen() const { return fd >= 0; }
    int Fd() const { return fd; }
    const std::string& Path() const { return path; }
    std::string PathOf(const std::string& name) const;
    // The names in the folder.
    std::vector<std::string> Names() const;
    // Opens a regular file of this user's in the folder (flags as open's, O_NOFOLLOW and O_NONBLOCK added: a link, a
    // FIFO, a device or another user's file is never opened as one); -1 otherwise.
    int OpenFile(const std::string& name, int flags, mode_t mode = 0600) const;

private:
    TPrivateFolder(int fd, std::string path) : fd(fd), path(std::move(path)) {}
    int fd = -1;
    std::string path;
};
