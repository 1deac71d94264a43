#include "RunRecord.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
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
// text of an untitled editor, 'i' the file a write of kept text made) and the path, ended by a NUL, so that any path
// can be noted; kept text is followed by the file whose text it is, ended by a NUL too, and the file a write made by
// its stamp and the writer's details, each ended by a NUL. Entries are only ever appended, each with one write: a run
// killed at any moment leaves whole entries and at most one cut short, which is passed over.
constexpr char MadeMark = '+', GoneMark = '-', FileKind = 'f', FolderKind = 'd', KeptKind = 'k', UntitledKind = 'u',
               WrittenKind = 'i';

bool IsKept(char kind) {
    return kind == KeptKind || kind == UntitledKind;
}

std::mutex recordLock;
int recordFd = -1;
std::string recordFile;
std::string recordId; // the list's name without its extension
// The kept text this run's list names, for its end.
std::set<std::string> keptNamed;

// fields follow the path: for kept text the file whose text it is, for a write the stamp and the details.
void Note(char mark, char kind, const std::string& path, std::initializer_list<std::string_view> fields = {}) {
    std::lock_guard lock(recordLock);
    if (recordFd < 0 || path.empty())
        return;
    if (kind == WrittenKind && !keptNamed.count(path))
        return;
    std::string entry{mark, kind};
    entry += path;
    entry += '\0';
    for (const std::string_view field : fields) {
        entry += field;
        entry += '\0';
    }
    if (IsKept(kind))
        keptNamed.insert(path);
    else if (mark == GoneMark)
        keptNamed.erase(path);
    while (::write(recordFd, entry.data(), entry.size()) < 0 && errno == EINTR) {
    }
}

void NoteWritten(const std::string& path, const TFileStamp& identity, const std::string& details) {
    Note(MadeMark, WrittenKind, path, {StampText(identity), details});
}

// A regular file of this user's, not followed through a link.
bool OwnFile(const std::string& path, struct stat* st = nullptr) {
    struct stat own {};
    if (!st)
        st = &own;
    return ::lstat(path.c_str(), st) == 0 && S_ISREG(st->st_mode) && st->st_uid == ::geteuid();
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
    // Kept text: the file its last write made, and the writer's details; and the file the write before made, which
    // still stands should the run have ended after the last write was noted but before its file took the name.
    TFileStamp identity;
    TFileStamp replaced;
    std::string details;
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
            (entry[1] != FileKind && entry[1] != FolderKind && entry[1] != WrittenKind && !IsKept(entry[1])))
            continue;
        // The fields that follow the path.
        std::string_view fields[2];
        const int count = IsKept(entry[1]) ? 1 : entry[1] == WrittenKind ? 2 : 0;
        bool whole = true;
        for (int i = 0; i < count && whole; ++i) {
            const size_t end = bytes.find('\0', nul + 1);
            whole = end != std::string_view::npos;
            if (whole) {
                fields[i] = bytes.substr(nul + 1, end - nul - 1);
                nul = end;
            }
        }
        if (!whole)
            break;
        const std::string path(entry.substr(2));
        if (entry[1] == WrittenKind) {
            // The file a write of kept text made, for the kept text the list names.
            const auto at = contents.named.find(path);
            const std::optional<TFileStamp> identity = StampFromText(fields[0]);
            if (entry[0] == MadeMark && at != contents.named.end() && at->second.present && IsKept(at->second.kind) &&
                identity) {
                if (!identity->SameContents(at->second.identity))
                    at->second.replaced = at->second.identity;
                at->second.identity = *identity;
                at->second.details = fields[1];
            }
            continue;
        }
        auto [at, added] = contents.named.try_emplace(path);
        if (added)
            contents.order.push_back(path);
        at->second.present = entry[0] == MadeMark;
        // Made again: what an earlier write made is not this file.
        at->second.identity = {};
        at->second.replaced = {};
        at->second.details.clear();
        if (at->second.present) {
            at->second.kind = entry[1];
            at->second.of = fields[0];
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

bool TRunRecord::TKept::StillTheIdesOwn() const {
    struct stat st {};
    if (!OwnFile(Path, &st))
        return false;
    const TFileStamp stamp = StampOf(st);
    return (Identity.Exists && stamp.SameContents(Identity)) || (Replaced.Exists && stamp.SameContents(Replaced));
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
    recordId = std::filesystem::path(file).stem().string();
    return true;
}

void TRunRecord::End() {
    std::lock_guard lock(recordLock);
    if (recordFd < 0)
        return;
    // Kept text that still stands is the next start's to offer: the list that names it stays.
    if (std::none_of(keptNamed.begin(), keptNamed.end(), [](const std::string& path) { return OwnFile(path); }))
        ::unlink(recordFile.c_str());
    ::close(recordFd);
    recordFd = -1;
    recordFile.clear();
    recordId.clear();
    keptNamed.clear();
}

std::string TRunRecord::Id() {
    std::lock_guard lock(recordLock);
    return recordId;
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
    Note(MadeMark, kept.Untitled ? UntitledKind : KeptKind, kept.Path, {kept.Of});
}

void TRunRecord::KeptWritten(const std::string& path, const std::string& details) {
    struct stat st {};
    if (OwnFile(path, &st))
        NoteWritten(path, StampOf(st), details);
}

void TRunRecord::KeptWriting(const std::string& path, int fd, const std::string& details) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        NoteWritten(path, StampOf(st), details);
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
            TKept text{path, named.of, named.kind == UntitledKind, named.identity, named.details, named.replaced};
            if (!named.present || !IsKept(named.kind) || live.count(path) || !text.StillTheIdesOwn())
                continue;
            // The file that stands is the one this run notes.
            if (text.Replaced.Exists && StampOf(path).SameContents(text.Replaced))
                text.Identity = text.Replaced;
            text.Replaced = {};
            keptStands = true;
            if (!adopted.insert(path).second)
                continue;
            // This run's now: noted before the ended list goes.
            Kept(text);
            NoteWritten(path, text.Identity, text.Details);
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
