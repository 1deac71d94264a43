/*
 * Makes scratch files in a folder the caller names, either owned by an object that unlinks its
 * file when destroyed or as a bare descriptor with no name left on disk. The object's path doubles
 * as its state: empty means it owns nothing to remove.
 */
#include "TempFile.h"

#include "Path.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

// Loops because write may take only part of the bytes; a result of 0 counts as failure, so the
// loop cannot spin.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

std::string TempFolderOf(const std::string& installDir, std::string* error) {
    std::string folder = JoinPath(installDir, "temp");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Success is judged by the folder being there afterwards, not by ec.
    if (!DirectoryExists(folder)) {
        if (error)
            *error = "cannot make the folder " + folder + (ec ? ": " + ec.message() : std::string());
        return {};
    }
    return folder;
}

TTempFile::~TTempFile() {
    if (!path.empty())
        ::unlink(path.c_str());
}

bool TTempFile::Create(const std::string& folder, const std::string& prefix, const std::string& suffix,
                       std::string_view bytes, std::string* error) {
    // A second Create gives up the earlier file first, even if the new one then fails.
    if (!path.empty())
        ::unlink(path.c_str());
    path.clear();
    std::string name = JoinPath(folder, prefix + "XXXXXX" + suffix);
    // The suffix length tells mkostemps where the six X's end: 4 for "XXXXXX.txt". It fills them
    // in within name.
    int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = Reason("cannot make a temporary file in", folder, errno);
        return false;
    }
    bool written = WriteAll(fd, bytes);
    // Saved now, since close and unlink may change errno.
    int writeError = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        ::unlink(name.c_str());
        if (error)
            *error = Reason("cannot write", name, writeError);
        return false;
    }
    // Set only on success, so the destructor never sees a failed file.
    path = std::move(name);
    return true;
}

int OpenUnnamedTempFile(const std::string& folder, std::string* error) {
    // Any failure here leads to the named attempt, whose errno is the one reported.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // A file system without unnamed files: a named one, removed at once.
    std::string name = JoinPath(folder, "output-XXXXXX");
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = Reason("cannot make a temporary file in", folder, errno);
        return -1;
    }
    ::unlink(name.c_str());
    return fd;
}
