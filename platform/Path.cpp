/*
 * Handles paths in two ways: as text, which is cleaned, joined, compared and cut without touching
 * the disk, and through system calls that report kind, times and permissions. Functions for stored
 * paths accept backslashes and drive letters, while the native variants treat a backslash as part
 * of a name, so the two are not interchangeable. Most text functions build on CleanWith or on the
 * position of the last '/'.
 */
#include "Path.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string ToNativePath(std::string_view stored) {
    std::string r(stored);
    // Each backslash is replaced, so a native file name that really contains one comes out as a
    // different path.
    for (char& c : r)
        if (c == '\\')
            c = '/';
    return r;
}

bool IsDriveForm(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool IsAbsolutePath(std::string_view path) {
    // "C:x" counts as absolute although no separator follows the colon, so it is not joined to a
    // base folder.
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || IsDriveForm(path);
}

namespace {

// CleanPath with the separators given: both for stored paths, '/' alone for native ones.
std::string CleanWith(std::string_view path, const char* separators) {
    auto separator = [separators](char c) { return std::string_view(separators).find(c) != std::string_view::npos; };
    std::string root;
    // A drive is recognised only where the backslash separates; in a native path "c:" is an
    // ordinary folder name. "C:\a\..\b" gets the root "C:/" and becomes "C:/b", while "C:a" keeps
    // the root "C:" without a slash.
    if (separator('\\') && IsDriveForm(path)) {
        root = std::string(path.substr(0, 2));
        path.remove_prefix(2);
        if (!path.empty() && separator(path[0]))
            root += '/';
    } else if (!path.empty() && separator(path[0])) {
        root = "/";
    }
    std::vector<std::string_view> kept;
    size_t start = 0;
    // The limit is inclusive so that the part after a final separator is visited too. It is empty
    // and dropped, as are the parts between doubled separators.
    while (start <= path.size()) {
        size_t end = path.find_first_of(separators, start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        // A ".." removes the part before it. With none to remove, it is kept in a relative path
        // and dropped at a root: "a/../../b" gives "../b", and "/a/../../b" gives "/b".
        if (part == "..") {
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (root.empty())
                kept.push_back(part);
        } else if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        start = end + 1;
    }
    // No trailing slash is added back, and "." or "a/.." leaves an empty string, which callers
    // must read as the current folder.
    std::string r = root;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i)
            r += '/';
        r += kept[i];
    }
    return r;
}

} // namespace

std::string CleanPath(std::string_view path) {
    return CleanWith(path, "/\\");
}

std::string CleanNativePath(std::string_view path) {
    return CleanWith(path, "/");
}

std::string MakeAbsolutePath(std::string_view baseDir, std::string_view path) {
    if (IsAbsolutePath(path))
        return CleanPath(path);
    // The result is absolute only if baseDir is. An empty baseDir puts the path under the root,
    // since the slash is added regardless.
    std::string joined(baseDir);
    joined += '/';
    joined += path;
    return CleanPath(joined);
}

std::string MakeAbsoluteNativePath(std::string_view baseDir, std::string_view path) {
    if (!path.empty() && path[0] == '/')
        return CleanNativePath(path);
    std::string joined(baseDir);
    joined += '/';
    joined += path;
    return CleanNativePath(joined);
}

std::string AbsoluteToCurrentDir(std::string_view path) {
    if (path.empty() || IsAbsolutePath(path))
        return std::string(path);
    std::error_code error;
    const std::string current = fs::current_path(error).string();
    // When the current folder cannot be found out, the path is returned as it came, still
    // relative.
    return error ? std::string(path) : MakeAbsolutePath(current, path);
}

std::string MakeRelativePath(std::string_view baseDir, std::string_view path) {
    if (baseDir.empty() || path.empty() || baseDir[0] != '/' || path[0] != '/')
        return std::string(path);
    // This compares text alone and resolves no links. From "/a/b" to "/a/c/d" it gives "../c/d",
    // and for equal paths it gives ".".
    fs::path rel = fs::path(CleanPath(path)).lexically_relative(fs::path(CleanPath(baseDir)));
    if (rel.empty())
        return std::string(path);
    return rel.string();
}

bool SameFile(std::string_view a, std::string_view b) {
    // The same text names the same file; resolving it costs a status call per folder, on every idle update's
    // lookups.
    if (a == b)
        return true;
    std::error_code ea, eb;
    // Links are resolved in the part of the path that exists and the rest is only normalised, so
    // files not created yet can be compared. Two hard links to one file still count as different.
    fs::path ca = fs::weakly_canonical(fs::path(a), ea);
    fs::path cb = fs::weakly_canonical(fs::path(b), eb);
    std::string sa = ea ? CleanPath(a) : ca.string();
    std::string sb = eb ? CleanPath(b) : cb.string();
    return sa == sb;
}

static size_t LastSeparator(std::string_view path) {
    return path.rfind('/');
}

std::string ExtractFileName(std::string_view path) {
    size_t at = LastSeparator(path);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string ExtractFilePath(std::string_view path) {
    size_t at = LastSeparator(path);
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string ExtractFileDir(std::string_view path) {
    size_t at = LastSeparator(path);
    if (at == std::string_view::npos)
        return std::string();
    // The root keeps its slash: "/x" gives "/", where cutting at position 0 would give an empty
    // string.
    return at == 0 ? std::string("/") : std::string(path.substr(0, at));
}

std::string ExtractFileExt(std::string_view path) {
    size_t dot = path.rfind('.');
    size_t sep = LastSeparator(path);
    // A dot before the last slash belongs to a folder, so "a.b/c" has no extension. A name such as
    // ".profile" is all extension.
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
        return std::string();
    return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    size_t dot = path.rfind('.');
    size_t sep = LastSeparator(path);
    std::string r(path);
    if (dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep))
        r.resize(dot);
    // The extension is appended as given and must bring its own dot; an empty one just removes the
    // old extension.
    r += ext;
    return r;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string r(path);
    // An empty path becomes "/", which is why JoinPath deals with an empty folder before calling
    // this.
    if (r.empty() || r.back() != '/')
        r += '/';
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string r(path);
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    return r;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    if (dir.empty())
        return std::string(name);
    return IncludeTrailingPathDelimiter(dir) + std::string(name);
}

bool IsPlainFileName(std::string_view name) {
    // Two dots in a row are refused anywhere in the name, so "a..b" does not pass either.
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

bool IsInsideFolder(std::string_view folder, std::string_view path) {
    std::string prefix = CleanPath(folder);
    // The closing slash makes the match end at a folder boundary; without it "/a/bc" would count
    // as inside "/a/b".
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    const std::string clean = CleanPath(path);
    // A relative folder cleans to "" when it is the current one; "../x" parts that stay must match as written.
    if (prefix == "/" && !IsAbsolutePath(folder))
        return !clean.empty() && !IsAbsolutePath(clean) && clean != ".." && !clean.starts_with("../");
    // The folder is not inside itself: its clean form lacks the closing slash, and the root is no
    // longer than the prefix. Links are not followed, as only text is compared.
    return clean.size() > prefix.size() && clean.starts_with(prefix);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    // Anything but a folder counts, devices and FIFOs included. Links are followed, so one whose
    // target is missing does not exist here.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int OpenRegularFile(const std::string& path, struct stat* st) {
    // Without O_NONBLOCK, opening a FIFO for reading would wait until something opened it for
    // writing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat own {};
    struct stat& info = st ? *st : own;
    // The kind is asked of the open descriptor, so the answer is about what was opened even if the
    // path names something else by now.
    const bool stated = ::fstat(fd, &info) == 0;
    if (stated && S_ISREG(info.st_mode))
        return fd;
    // The reason is saved because close may change errno. Something that opened but is no regular
    // file reports EINVAL.
    const int why = stated ? EINVAL : errno;
    ::close(fd);
    errno = why;
    return -1;
}

int64_t FileModifiedNs(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return FileModifiedNs(st);
}

int64_t FileModifiedNs(const struct stat& st) {
    // The cast comes before the multiplication so that it is done in 64 bits; 1 second and 5
    // nanoseconds give 1000000005.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The read-only attribute maps to the write permission bits, so a file without any write bit counts as
// read-only even for a user (such as root) whom the system would let write it.
static bool Writable(const std::string& path, int extra) {
    struct stat st {};
    // Both tests are needed: the mode bits catch a file marked read-only, and access catches a
    // user without the right or a file system mounted read-only.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK | extra) == 0;
}

bool IsWritablePath(const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0)
        return Writable(path, 0);
    std::string dir = ExtractFileDir(path);
    // Creating a file needs write and search permission on its folder, hence X_OK. A bare name has
    // no folder part and is checked against the current one.
    return Writable(dir.empty() ? std::string(".") : dir, X_OK);
}
