#include "PrivateFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Path.h"

namespace {

void Say(std::string* why, const std::string& text) {
    if (why)
        *why = text;
}

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Opens the folder name in dirfd without following a link at the name; -1 (why says why) otherwise.
int OpenFolder(int dirfd, const std::string& name, const std::string& path, std::string* why) {
    const int fd = ::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        Say(why, errno == ELOOP     ? "cannot use " + path + ": it is a symbolic link"
                 : errno == ENOTDIR ? "cannot use " + path + ": it is not a folder"
                                    : ErrnoText("cannot open the folder", path));
    return fd;
}

// The open folder is this user's and nobody else may write it; what others may read of it is taken away.
bool Private(int fd, const std::string& path, std::string* why) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        Say(why, "cannot use " + path + ": it is not a folder");
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        Say(why, "cannot use " + path + ": it is another user's folder");
        return false;
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        Say(why, "cannot use " + path + ": others may write in it");
        return false;
    }
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        Say(why, ErrnoText("cannot keep others out of", path));
        return false;
    }
    return true;
}

// The folder name in dirfd (AT_FDCWD: a path), made first when asked, opened without following a link at the name
// and checked as private; -1 (why says why) otherwise.
int OpenPrivate(int dirfd, const std::string& name, const std::string& path, bool make, std::string* why) {
    if (make && ::mkdirat(dirfd, name.c_str(), 0700) != 0 && errno != EEXIST) {
        Say(why, ErrnoText("cannot make the folder", path));
        return -1;
    }
    const int fd = OpenFolder(dirfd, name, path, why);
    if (fd >= 0 && !Private(fd, path, why)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TPrivateFolder::~TPrivateFolder() {
    if (fd >= 0)
        ::close(fd);
}

TPrivateFolder::TPrivateFolder(TPrivateFolder&& other) noexcept
    : fd(std::exchange(other.fd, -1)), path(std::move(other.path)) {}

TPrivateFolder& TPrivateFolder::operator=(TPrivateFolder&& other) noexcept {
    if (this != &other) {
        if (fd >= 0)
            ::close(fd);
        fd = std::exchange(other.fd, -1);
        path = std::move(other.path);
    }
    return *this;
}

TPrivateFolder TPrivateFolder::Open(const std::string& path, bool make, std::string* why) {
    if (path.empty()) {
        Say(why, "no folder");
        return {};
    }
    // Only the last name is not followed: the folders above it are the user's choice.
    const int fd = OpenPrivate(AT_FDCWD, path, path, make, why);
    return fd < 0 ? TPrivateFolder() : TPrivateFolder(fd, path);
}

TPrivateFolder TPrivateFolder::MakeFresh(const std::string& parent, const std::string& prefix, std::string* why) {
    std::string name = JoinPath(parent, prefix + "XXXXXX");
    if (!::mkdtemp(name.data())) {
        Say(why, ErrnoText("cannot make a folder in", parent));
        return {};
    }
    // Made with mode 0700, and checked again once open: in a folder that others may write, another name could have
    // taken its place meanwhile.
    return Open(name, false, why);
}

TPrivateFolder TPrivateFolder::Sub(const std::string& name, bool make, std::string* why) const {
    const std::string sub = PathOf(name);
    if (fd < 0) {
        Say(why, "no folder");
        return {};
    }
    const int subFd = OpenPrivate(fd, name, sub, make, why);
    return subFd < 0 ? TPrivateFolder() : TPrivateFolder(subFd, sub);
}

std::string TPrivateFolder::PathOf(const std::string& name) const {
    return JoinPath(path, name);
}

std::vector<std::string> TPrivateFolder::Names() const {
    std::vector<std::string> names;
    const int copy = fd >= 0 ? ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

int TPrivateFolder::OpenFile(const std::string& name, int flags, mode_t mode) const {
    if (fd < 0)
        return -1;
    const int file = ::openat(fd, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (file < 0)
        return -1;
    struct stat st {};
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(file);
        errno = EPERM;
        return -1;
    }
    return file;
}
