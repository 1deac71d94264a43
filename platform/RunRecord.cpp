#include "RunRecord.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Path.h"

namespace {

// An entry of a list: a mark ('+' made, '-' gone), a kind ('f' file, 'd' folder, 'k' kept text of a file, 'u' kept
// text of an untitled editor) and the path, ended by a NUL, so that any path can be noted; kept text is followed by
// the file whose text it is, ended by a NUL too. Entries are only ever appended, each with one write: a run killed
// at any moment leaves whole entries and at most one cut short, which is passed over.
constexpr char MadeMark = '+', GoneMark = '-', FileKind = 'f', FolderKind = 'd', KeptKind = 'k', UntitledKind = 'u';

bool IsKept(char kind) {
    return kind == KeptKind || kind == UntitledKind;
}

std::mutex recordLock;
int recordFd = -1;
std::string recordFile;
// The kept text this run's list names, for its end.
std::set<std::string> keptNamed;

void Note(char mark, char kind, const std::string& path, const std::string& of = {}) {
    std::lock_guard lock(recordLock);
    if (recordFd < 0 || path.empty())
        return;
    std::string entry{mark, kind};
    entry += path;
    entry += '\0';
    if (IsKept(kind)) {
        entry += of;
        entry += '\0';
        keptNamed.insert(path);
    } else if (mark == GoneMark) {
        keptNamed.erase(path);
    }
    while (::write(recordFd, entry.data(), entry.size()) < 0 && errno == EINTR) {
    }
}

// A regular file of this user's, not followed through a link.
bool OwnFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// A list is read through the descriptor its lock is held on.
std::string ReadList(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

std::string RunsFolder(const std::string& stateFolder) {
    return JoinPath(stateFolder, "runs");
}

struct TNamed {
    char kind = FileKind;
    bool present = false;
    std::string of; // kept text: the file whose text it is
};

// What a list still names, in the order it was first noted.
struct TListContents {
    std::vector<std::string> order;
    std::map<std::string, TNamed> named;
};

void Replay(std::string_view bytes, TListContents& contents) {
    size_t start = 0;
    for (size_t nul = bytes.find('\0'); nul != std::string_view::npos; start = nul + 1, nul = bytes.find('\0', start)) {
        const std::string_view entry = bytes.substr(start, nul - start);
        if (entry.size() < 3 || (entry[0] != MadeMark && entry[0] != GoneMark) ||
            (entry[1] != FileKind && entry[1] != FolderKind && !IsKept(entry[1])))
            continue;
        std::string_view of;
        if (IsKept(entry[1])) {
            const size_t end = bytes.find('\0', nul + 1);
            if (end == std::string_view::npos)
                break;
            of = bytes.substr(nul + 1, end - nul - 1);
            nul = end;
        }
        const std::string path(entry.substr(2));
        auto [at, added] = contents.named.try_emplace(path);
        if (added)
            contents.order.push_back(path);
        at->second.present = entry[0] == MadeMark;
        if (at->second.present) {
            at->second.kind = entry[1];
            at->second.of = of;
        }
    }
}

// Removes what a list names, newest first (a folder after the files in it); only this user's files and
// sockets, and folders that are empty. Links are never followed.
int RemoveNamed(const TListContents& contents, const std::set<std::string>& keep) {
    int removed = 0;
    for (auto it = contents.order.rbegin(); it != contents.order.rend(); ++it) {
        const TNamed& named = contents.named.at(*it);
        if (!named.present || IsKept(named.kind) || keep.count(*it))
            continue;
        struct stat st {};
        if (::lstat(it->c_str(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        if (named.kind == FileKind && (S_ISREG(st.st_mode) || S_ISSOCK(st.st_mode)))
            removed += ::unlink(it->c_str()) == 0;
        else if (named.kind == FolderKind && S_ISDIR(st.st_mode))
            removed += ::rmdir(it->c_str()) == 0;
    }
    return removed;
}

} // namespace

std::string StateFolder() {
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = JoinPath(home, ".local/state");
    return base.empty() ? std::string() : JoinPath(base, "quarvel");
}

bool TRunRecord::Begin(const std::string& stateFolder) {
    if (stateFolder.empty())
        return false;
    const std::string runs = RunsFolder(stateFolder);
    std::error_code ec;
    std::filesystem::create_directories(runs, ec);
    // The lists name the user's files: for the user's eyes only.
    ::chmod(runs.c_str(), 0700);
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    const std::string file = JoinPath(runs, std::to_string(::getpid()) + "-" + std::to_string(stamp) + ".list");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Held until the run ends; the lock tells later starts that this run is alive.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        ::unlink(file.c_str());
        return false;
    }
    std::lock_guard lock(recordLock);
    if (recordFd >= 0) {
        ::close(recordFd);
        ::unlink(recordFile.c_str());
    }
    recordFd = fd;
    recordFile = file;
    return true;
}

void TRunRecord::End() {
    std::lock_guard lock(recordLock);
    if (recordFd < 0)
        return;
    // Kept text that still stands is the next start's to offer: the list that names it stays.
    if (std::none_of(keptNamed.begin(), keptNamed.end(), OwnFile))
        ::unlink(recordFile.c_str());
    ::close(recordFd);
    recordFd = -1;
    recordFile.clear();
    keptNamed.clear();
}

bool TRunRecord::Recording() {
    std::lock_guard lock(recordLock);
    return recordFd >= 0;
}

void TRunRecord::Made(const std::string& path) {
    Note(MadeMark, FileKind, path);
}

void TRunRecord::MadeFolder(const std::string& path) {
    Note(MadeMark, FolderKind, path);
}

void TRunRecord::Gone(const std::string& path) {
    Note(GoneMark, FileKind, path);
}

void TRunRecord::Kept(const TKept& kept) {
    Note(MadeMark, kept.Untitled ? UntitledKind : KeptKind, kept.Path, kept.Of);
}

int TRunRecord::RemoveLeftovers(const std::string& stateFolder, std::vector<TKept>* kept) {
    if (stateFolder.empty())
        return 0;
    std::string own;
    {
        std::lock_guard lock(recordLock);
        own = recordFile;
    }
    struct TEnded {
        int fd;
        std::string file;
        TListContents contents;
    };
    std::vector<TEnded> ended;
    // What running instances name is theirs now, even where an ended run once made a file of that name.
    std::set<std::string> live;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(RunsFolder(stateFolder), ec)) {
        const std::string file = entry.path().string();
        if (entry.path().extension() != ".list")
            continue;
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Read once the lock is taken, so that an ended run's list is whole.
        struct stat st {};
        const bool isEnded =
            file != own && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0;
        TListContents contents;
        Replay(ReadList(fd), contents);
        if (isEnded) {
            ended.push_back({fd, file, std::move(contents)});
            continue;
        }
        ::close(fd);
        for (const auto& [path, named] : contents.named)
            if (named.present)
                live.insert(path);
    }
    int removed = 0;
    std::set<std::string> adopted;
    for (TEnded& run : ended) {
        removed += RemoveNamed(run.contents, live);
        bool keptStands = false;
        for (const std::string& path : run.contents.order) {
            const TNamed& named = run.contents.named.at(path);
            if (!named.present || !IsKept(named.kind) || live.count(path) || !OwnFile(path))
                continue;
            keptStands = true;
            if (!adopted.insert(path).second)
                continue;
            const TKept text{path, named.of, named.kind == UntitledKind};
            // This run's now: noted before the ended list goes.
            Kept(text);
            if (kept)
                kept->push_back(text);
        }
        // Unlinked while still locked, so that another start that opened it meanwhile finds it gone.
        if (!keptStands || Recording())
            ::unlink(run.file.c_str());
        ::close(run.fd);
    }
    return removed;
}
