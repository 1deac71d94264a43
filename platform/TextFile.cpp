#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Path.h"
#include "PrivateFolder.h"
#include "RunRecord.h"

namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Writes what source gives; size is what was written.
bool WriteAll(int fd, const TBytesSource& source, size_t& size) {
    size = 0;
    return source([&](std::string_view piece) {
        size += piece.size();
        return WriteAll(fd, piece);
    });
}

// The process's file mode mask, read without changing it: setting it to read it back would give files that other
// threads make meanwhile no mask at all.
mode_t CurrentUmask() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

TFileReadResult ReadFileBytes(const std::string& path, std::string& out, size_t maxBytes) {
    // A FIFO or a device is not read, nor waited for at the open.
    struct stat st {};
    int fd = OpenRegularFile(path, &st);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileReadResult::Missing : TFileReadResult::Unreadable;
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return TFileReadResult::TooLarge;
    }
    // Read straight into the result; a file that grows while being read is followed to its end.
    std::string data;
    size_t used = 0;
    data.resize(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return TFileReadResult::Unreadable;
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
        if (used > maxBytes) {
            ::close(fd);
            return TFileReadResult::TooLarge;
        }
    }
    data.resize(used);
    ::close(fd);
    out = std::move(data);
    return TFileReadResult::Ok;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        size_t cut = end;
        if (lf != std::string_view::npos && cut > start && text[cut - 1] == '\r')
            --cut;
        lines.emplace_back(text.substr(start, cut - start));
        if (lf == std::string_view::npos)
            break;
        start = lf + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += lineEnd;
    }
    return text;
}

namespace {

// The file that path names once symbolic links are followed (a link that names no file yet gives the path it
// points to). False for a chain that does not end (a loop).
bool FollowLinks(std::string path, std::string& target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = std::move(path);
            return true;
        }
        std::string link(256, '\0');
        for (;;) {
            ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
            if (n < 0)
                return false;
            if (static_cast<size_t>(n) < link.size()) {
                link.resize(static_cast<size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.empty())
            return false;
        // A relative link counts from the folder that holds it.
        size_t slash = path.rfind('/');
        path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    errno = ELOOP;
    return false;
}

std::string FolderOf(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : file.substr(0, slash);
}

// Makes a rename in the folder durable; a file system that cannot sync a folder has nothing more to do.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool PutAll(int fd, const TBytesSource& source) {
    size_t size = 0;
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, source, size) &&
           ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
}

// A file with several names (hard links) is written in place, so that every name still names it. Its old
// contents wait in a copy beside it until the new ones are on disk, and are put back when the write fails. The
// copy is kept out of the run's record on purpose: should the run be killed while it writes, the copy may be the
// only whole version of the file, and it stays.
bool WriteInPlace(const std::string& target, const TBytesSource& source, std::string* error) {
    std::string old;
    if (ReadFileBytes(target, old) != TFileReadResult::Ok) {
        if (error)
            *error = ErrnoText("cannot read", target);
        return false;
    }
    std::string backup = target + ".qvold-XXXXXX";
    int keep = ::mkostemp(backup.data(), O_CLOEXEC);
    if (keep < 0) {
        if (error)
            *error = ErrnoText("cannot create a temporary file beside", target);
        return false;
    }
    const bool kept = WriteAll(keep, old) && ::fsync(keep) == 0;
    ::close(keep);
    if (!kept) {
        if (error)
            *error = ErrnoText("cannot write", backup);
        ::unlink(backup.c_str());
        return false;
    }
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = ErrnoText("cannot write", target);
        ::unlink(backup.c_str());
        return false;
    }
    bool ok = PutAll(fd, source);
    bool restored = true;
    if (!ok) {
        if (error)
            *error = ErrnoText("cannot write", target);
        restored = PutAll(fd, [&](const TBytesWriter& write) { return write(old); });
    }
    ::close(fd);
    // A file that could not be put back keeps its old contents in the copy, which is named in the message.
    if (restored)
        ::unlink(backup.c_str());
    else if (error)
        *error += "; its previous contents are in " + backup;
    return ok;
}

// Gives the open file the owner and group of the file it replaces; false (errno set) when that is not permitted.
bool TakeOwner(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    return (now.st_uid == old.st_uid && now.st_gid == old.st_gid) || ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

// Reads a list or a value of extended attributes into out through call (listxattr, getxattr and their kin), which
// tells the size it needs when handed no room; the size may grow between the two calls.
template <typename Call> bool ReadAttributeData(std::string& out, const Call& call) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(static_cast<size_t>(size));
        const ssize_t n = size == 0 ? 0 : call(out.data(), out.size());
        if (n >= 0) {
            out.resize(static_cast<size_t>(n));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    errno = ERANGE;
    return false;
}

// The names of a file's extended attributes, each ended by a NUL; none on a file system that has no such attributes.
template <typename List> bool AttributeNames(std::string& names, const List& list) {
    if (ReadAttributeData(names, list))
        return true;
    names.clear();
    return errno == ENOTSUP;
}

// Gives the new file fd the extended attributes of the file old, its POSIX ACLs among them (the attribute
// system.posix_acl_access), and drops those it has that old has not (an ACL inherited from the folder's default):
// the saved file keeps who may read and write it. False (errno set) when one can be neither copied nor dropped,
// as an attribute that only a privileged user may set.
bool TakeAttributes(const std::string& old, int fd) {
    std::string oldNames, newNames;
    if (!AttributeNames(oldNames, [&](char* at, size_t size) { return ::listxattr(old.c_str(), at, size); }) ||
        !AttributeNames(newNames, [&](char* at, size_t size) { return ::flistxattr(fd, at, size); }))
        return false;
    auto names = [](const std::string& list) {
        std::vector<std::string> out;
        for (size_t at = 0; at < list.size();) {
            const size_t end = std::min(list.find('\0', at), list.size());
            out.emplace_back(list, at, end - at);
            at = end + 1;
        }
        return out;
    };
    const std::vector<std::string> wanted = names(oldNames);
    for (const std::string& name : wanted) {
        std::string value, present;
        if (!ReadAttributeData(value,
                               [&](char* at, size_t size) { return ::getxattr(old.c_str(), name.c_str(), at, size); }))
            return false;
        // One the new file was given already (a security label) is left as it is.
        const bool same =
            ReadAttributeData(present,
                              [&](char* at, size_t size) { return ::fgetxattr(fd, name.c_str(), at, size); }) &&
            present == value;
        if (!same && ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    for (const std::string& name : names(newNames))
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(fd, name.c_str()) != 0)
            return false;
    return true;
}

// Makes the temporary file beside target as mkstemp does (a fresh random name, created exclusively, mode 0600),
// but notes the name in the run's record before the file exists, so that a run killed while writing leaves
// nothing that the next start does not remove. -1 (errno set) when no name could be made.
int MakeTemporary(const std::string& target, std::string& temp) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target + ".qvtmp-";
        for (int i = 0; i < 6; ++i)
            temp += letters[pick(random)];
        TRunRecord::Made(temp);
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        const int reason = errno;
        TRunRecord::Gone(temp);
        if (reason != EEXIST) {
            errno = reason;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Removes a temporary file of ours; its name leaves the run's record only once the file is gone, so that a
// file that cannot be removed now is removed by a later start.
void DropTemporary(const std::string& temp) {
    if (::unlink(temp.c_str()) == 0 || errno == ENOENT)
        TRunRecord::Gone(temp);
}

} // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    return WriteFileAtomic(
        path, [bytes](const TBytesWriter& write) { return write(bytes); }, error);
}

bool WriteFileAtomic(const std::string& path, const TBytesSource& source, std::string* error,
                     const TBeforeReplace& beforeReplace) {
    // Through a symbolic link the file it names is written; the link stays.
    std::string target;
    if (!FollowLinks(path, target)) {
        if (error)
            *error = ErrnoText("cannot follow the link", path);
        return false;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISREG(st.st_mode) && st.st_nlink > 1)
        return WriteInPlace(target, source, error);
    std::string temp;
    int fd = MakeTemporary(target, temp);
    if (fd < 0) {
        if (error)
            *error = ErrnoText("cannot create a temporary file beside", target);
        return false;
    }
    // The new file takes the old one's owner and group, extended attributes and ACLs. Where this user may not give
    // it them (only a privileged one may give a file away or set some attributes), the old file is written in
    // place, which keeps them; where it cannot be written either, the save fails rather than hand the file over to
    // this user or change who may use it.
    const char* notKept = nullptr;
    if (exists && S_ISREG(st.st_mode))
        notKept = !TakeOwner(fd, st)            ? "the owner and group"
                  : !TakeAttributes(target, fd) ? "the extended attributes"
                                                : nullptr;
    if (notKept) {
        const int reason = errno;
        ::close(fd);
        DropTemporary(temp);
        if (::access(target.c_str(), W_OK) == 0)
            return WriteInPlace(target, source, error);
        errno = reason;
        if (error)
            *error = ErrnoText(std::string("cannot keep ") + notKept + " of", target) +
                     ", and it cannot be written in place";
        return false;
    }
    mode_t mode = 0644;
    if (exists)
        mode = st.st_mode & 07777;
    else {
        mode = 0666 & ~CurrentUmask();
    }
    size_t size = 0;
    // The reason names the file the user saves: the temporary file goes with the failure.
    bool ok = WriteAll(fd, source, size) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    if (!ok && error)
        *error = ErrnoText("cannot write", target);
    if (ok && beforeReplace)
        beforeReplace(fd);
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error)
            *error = ErrnoText("cannot write", target);
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        if (error)
            *error = ErrnoText("cannot replace", target);
    }
    if (!ok) {
        DropTemporary(temp);
        return false;
    }
    TRunRecord::Gone(temp);
    SyncFolder(FolderOf(target));
    return true;
}

bool WriteNewFileIn(const TPrivateFolder& folder, const std::string& name, const TBytesSource& source,
                    std::string* error, const TBeforeReplace& beforeReplace) {
    const std::string target = folder.PathOf(name);
    const int fd = folder.Fd();
    if (fd < 0) {
        if (error)
            *error = "no folder for " + target;
        return false;
    }
    // As MakeTemporary, but made through the folder, and never through a link.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    std::string temp;
    int out = -1;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        temp = name + ".qvtmp-";
        for (int i = 0; i < 6; ++i)
            temp += letters[pick(random)];
        TRunRecord::Made(folder.PathOf(temp));
        out = ::openat(fd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) {
            const int reason = errno;
            TRunRecord::Gone(folder.PathOf(temp));
            errno = reason;
            if (reason != EEXIST)
                break;
        }
    }
    if (out < 0) {
        if (error)
            *error = ErrnoText("cannot create a temporary file beside", target);
        return false;
    }
    size_t size = 0;
    bool ok = WriteAll(out, source, size) && ::fsync(out) == 0;
    if (!ok && error)
        *error = ErrnoText("cannot write", target);
    if (ok && beforeReplace)
        beforeReplace(out);
    if (::close(out) != 0 && ok) {
        ok = false;
        if (error)
            *error = ErrnoText("cannot write", target);
    }
    // The name is taken only while nothing has it; a file system without such a rename links and unlinks.
    if (ok && ::renameat2(fd, temp.c_str(), fd, name.c_str(), RENAME_NOREPLACE) == 0) {
        TRunRecord::Gone(folder.PathOf(temp));
        ::fsync(fd);
        return true;
    }
    if (ok && ((errno != EINVAL && errno != ENOSYS) || ::linkat(fd, temp.c_str(), fd, name.c_str(), 0) != 0)) {
        ok = false;
        if (error)
            *error = ErrnoText("cannot create", target);
    }
    if (::unlinkat(fd, temp.c_str(), 0) == 0 || errno == ENOENT)
        TRunRecord::Gone(folder.PathOf(temp));
    if (ok)
        ::fsync(fd);
    return ok;
}

bool CopyFileWhole(const std::string& from, const std::string& to, std::string* error) {
    // Only a regular file is copied: a FIFO or a device is not waited for at the open, nor read.
    struct stat st {};
    const int in = OpenRegularFile(from, &st);
    if (in < 0) {
        if (error)
            *error = ErrnoText("cannot read", from);
        return false;
    }
    std::string temp;
    const int out = MakeTemporary(to, temp);
    if (out < 0) {
        if (error)
            *error = ErrnoText("cannot create a temporary file beside", to);
        ::close(in);
        return false;
    }
    std::vector<char> buffer(128 * 1024);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            if (error)
                *error = ErrnoText("cannot read", from);
            break;
        }
        if (n == 0)
            break;
        if (!WriteAll(out, std::string_view(buffer.data(), static_cast<size_t>(n)))) {
            ok = false;
            if (error)
                *error = ErrnoText("cannot write", temp);
            break;
        }
    }
    ::close(in);
    if (ok && ::fchmod(out, st.st_mode & 07777) != 0) {
        ok = false;
        if (error)
            *error = ErrnoText("cannot write", temp);
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        if (error)
            *error = ErrnoText("cannot write", temp);
    }
    // The new name is taken only while nothing has it; a file system without such a rename links and unlinks.
    if (ok && ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        const bool unsupported = errno == EINVAL || errno == ENOSYS;
        if (!unsupported || ::link(temp.c_str(), to.c_str()) != 0) {
            ok = false;
            if (error)
                *error = ErrnoText("cannot create", to);
        }
    }
    DropTemporary(temp);
    return ok;
}

bool WriteLinesAtomic(const std::string& path, const std::vector<std::string>& lines, std::string_view lineEnd,
                      std::string* error) {
    return WriteFileAtomic(path, JoinLines(lines, lineEnd), error);
}

TFileLock::TFileLock(const std::string& lockPath) {
    fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            fd = -1;
            return;
        }
    }
}

TFileLock::~TFileLock() {
    if (fd >= 0) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
}
