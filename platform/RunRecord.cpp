#include "RunRecord.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Path.h"
#include "PrivateFolder.h"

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

// A list the run appends its notes to.
struct TList {
    int fd = -1;
    std::string file;
    // A list in a private folder (AlsoNoteIn): the folder it was asked for, and its "runs" folder, which it is removed
    // through.
    std::string folder;
    int runsFd = -1;
    // A write that failed (a full disk) may have left an entry cut short: nothing more is appended after it.
    bool broken = false;
};

std::mutex recordLock;
// The list in the state folder, and the further ones an end asked for.
TList mainList;
std::vector<TList> spareLists;
std::string recordId; // the first list's name without its extension
// The kept text the run's lists name, for its end; and the entries that name each now (its kept entry, then the
// last two writes'), in the order first noted, for a list that starts later.
std::set<std::string> keptNamed;
std::vector<std::string> keptOrder;
std::map<std::string, std::vector<std::string>> keptEntries;

bool Append(TList& list, const std::string& entry) {
    if (list.fd < 0 || list.broken)
        return false;
    // One write: an entry is whole or, when the write fails, the last thing in the list.
    ssize_t n;
    while ((n = ::write(list.fd, entry.data(), entry.size())) < 0 && errno == EINTR) {
    }
    list.broken = n != static_cast<ssize_t>(entry.size());
    return !list.broken;
}

// fields follow the path: for kept text the file whose text it is, for a write the stamp and the details. True when
// the run's list in the state folder took the entry.
bool Note(char mark, char kind, const std::string& path, std::initializer_list<std::string_view> fields = {}) {
    std::lock_guard lock(recordLock);
    if ((mainList.fd < 0 && spareLists.empty()) || path.empty())
        return false;
    if (kind == WrittenKind && !keptNamed.count(path))
        return false;
    std::string entry{mark, kind};
    entry += path;
    entry += '\0';
    for (const std::string_view field : fields) {
        entry += field;
        entry += '\0';
    }
    if (IsKept(kind)) {
        keptNamed.insert(path);
        if (!keptEntries.count(path))
            keptOrder.push_back(path);
        keptEntries[path] = {entry};
    } else if (kind == WrittenKind) {
        std::vector<std::string>& entries = keptEntries[path];
        entries.push_back(entry);
        if (entries.size() > 3)
            entries.erase(entries.begin() + 1);
    } else if (mark == GoneMark) {
        keptNamed.erase(path);
        if (keptEntries.erase(path))
            std::erase(keptOrder, path);
    }
    for (TList& list : spareLists)
        Append(list, entry);
    return Append(mainList, entry);
}

// A stamp with the hash of the file's bytes, as a list notes a write: "<stamp>" or "<stamp>#<hash in hex>".
std::string WrittenText(const TFileStamp& identity, const std::optional<uint64_t>& hash) {
    std::string text = StampText(identity);
    if (hash) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(*hash));
        text += std::string("#") + hex;
    }
    return text;
}

bool ReadWritten(std::string_view text, TFileStamp& identity, std::optional<uint64_t>& hash) {
    const size_t mark = text.find('#');
    hash.reset();
    if (mark != std::string_view::npos) {
        const std::string_view hex = text.substr(mark + 1);
        uint64_t value = 0;
        const auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (ec != std::errc() || ptr != hex.data() + hex.size() || hex.empty())
            return false;
        hash = value;
        text = text.substr(0, mark);
    }
    const std::optional<TFileStamp> stamp = StampFromText(text);
    if (!stamp)
        return false;
    identity = *stamp;
    return true;
}

bool NoteWritten(const std::string& path, const TFileStamp& identity, const std::string& details,
                 const std::optional<uint64_t>& hash) {
    return Note(MadeMark, WrittenKind, path, {WrittenText(identity, hash), details});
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
    std::optional<uint64_t> hash, replacedHash;
    // What the writer said of the text each of those files holds.
    std::string details, replacedDetails;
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
            TFileStamp identity;
            std::optional<uint64_t> hash;
            if (entry[0] == MadeMark && at != contents.named.end() && at->second.present && IsKept(at->second.kind) &&
                ReadWritten(fields[0], identity, hash)) {
                TNamed& named = at->second;
                if (!identity.SameContents(named.identity)) {
                    named.replaced = named.identity;
                    named.replacedHash = named.hash;
                    named.replacedDetails = named.details;
                } else if (!hash) {
                    // The same file noted again after its rename, which gave it a change time of its own: its bytes
                    // are still the hashed ones.
                    hash = named.hash;
                }
                named.identity = identity;
                named.hash = hash;
                named.details = fields[1];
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
        at->second.hash.reset();
        at->second.replacedHash.reset();
        at->second.details.clear();
        at->second.replacedDetails.clear();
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

// The hash of the bytes of the file path names, when it is the very file st describes.
std::optional<uint64_t> HashOf(const std::string& path, const struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat now {};
    std::optional<uint64_t> hash;
    if (::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        hash = HashFileContents(fd);
    ::close(fd);
    return hash;
}

// Which noted write made the file that stands at the kept text's path (st: its lstat): 1 the last, 2 the one before,
// 0 none.
int WriteThatMadeIt(const TRunRecord::TKept& kept, struct stat& st) {
    if (!OwnFile(kept.Path, &st))
        return 0;
    const TFileStamp stamp = StampOf(st);
    std::optional<std::optional<uint64_t>> bytes;
    const auto made = [&](const TFileStamp& noted, const std::optional<uint64_t>& hash) {
        if (!noted.Exists || !stamp.SameContents(noted))
            return false;
        if (stamp.ChangedNs == noted.ChangedNs)
            return true;
        // Its inode changed since (a rewrite in place with its size and time put back, a new mode or link, the rename
        // of a write noted before it): only its bytes tell whether it still holds what was written.
        if (!hash)
            return false;
        if (!bytes)
            bytes = HashOf(kept.Path, st);
        return *bytes == hash;
    };
    return made(kept.Identity, kept.Hash) ? 1 : made(kept.Replaced, kept.ReplacedHash) ? 2 : 0;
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
    return WriteThatMadeIt(*this, st) != 0;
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
    if (mainList.fd >= 0) {
        ::close(mainList.fd);
        ::unlink(mainList.file.c_str());
    }
    mainList = TList{};
    mainList.fd = fd;
    mainList.file = file;
    recordId = std::filesystem::path(file).stem().string();
    return true;
}

void TRunRecord::End() {
    std::lock_guard lock(recordLock);
    // Kept text that still stands is the next start's to offer: the lists that name it stay.
    const bool keptStands =
        std::any_of(keptNamed.begin(), keptNamed.end(), [](const std::string& path) { return OwnFile(path); });
    if (mainList.fd >= 0) {
        if (!keptStands)
            ::unlink(mainList.file.c_str());
        ::close(mainList.fd);
    }
    for (const TList& list : spareLists) {
        if (!keptStands)
            ::unlinkat(list.runsFd, std::filesystem::path(list.file).filename().c_str(), 0);
        ::close(list.fd);
        ::close(list.runsFd);
    }
    mainList = {};
    spareLists.clear();
    recordId.clear();
    keptNamed.clear();
    keptOrder.clear();
    keptEntries.clear();
}

std::string TRunRecord::Id() {
    std::lock_guard lock(recordLock);
    return recordId;
}

bool TRunRecord::Recording() {
    std::lock_guard lock(recordLock);
    return mainList.fd >= 0;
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

void TRunRecord::KeptWritten(const std::string& path, const std::string& details, std::optional<uint64_t> hash) {
    struct stat st {};
    if (OwnFile(path, &st))
        NoteWritten(path, StampOf(st), details, hash);
}

void TRunRecord::KeptWriting(const std::string& path, int fd, const std::string& details,
                             std::optional<uint64_t> hash) {
    struct stat st {};
    // Nothing to hash for a list that would not take the note.
    if (NamesKept(path) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        NoteWritten(path, StampOf(st), details, hash ? hash : HashFileContents(fd));
}

bool TRunRecord::NamesKept(const std::string& path) {
    std::lock_guard lock(recordLock);
    return keptNamed.count(path) != 0;
}

bool TRunRecord::AlsoNoteIn(const TPrivateFolder& folder) {
    if (!folder.IsOpen())
        return false;
    {
        std::lock_guard lock(recordLock);
        for (const TList& list : spareLists)
            if (list.folder == folder.Path())
                return !list.broken;
    }
    const TPrivateFolder runs = folder.Sub("runs", true);
    if (!runs.IsOpen())
        return false;
    const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
    const std::string name = std::to_string(::getpid()) + "-" + std::to_string(stamp) + ".list";
    const int fd =
        ::openat(runs.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    TList list{fd, runs.PathOf(name), folder.Path(), ::fcntl(runs.Fd(), F_DUPFD_CLOEXEC, 0)};
    const auto drop = [&] {
        ::unlinkat(runs.Fd(), name.c_str(), 0);
        ::close(list.fd);
        if (list.runsFd >= 0)
            ::close(list.runsFd);
        return false;
    };
    if (list.runsFd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return drop();
    std::lock_guard lock(recordLock);
    // What the run's list names of kept text so far, so that this list alone tells the next start all of it.
    for (const std::string& path : keptOrder)
        for (const std::string& entry : keptEntries[path])
            if (!Append(list, entry))
                return drop();
    spareLists.push_back(list);
    if (recordId.empty())
        recordId = std::filesystem::path(name).stem().string();
    return true;
}

namespace {

// The lists in the folders of lists: the state folder's "runs", then those of the spare folders that are private
// folders of this user's, each once. The lists of ended runs are held locked (and read once locked, so that each is
// whole); what running instances' lists name is theirs now, even where an ended run once made a file of that name.
struct TLists {
    struct TFolder {
        int fd;
        std::string path;
        bool spare;
    };
    struct TEnded {
        int fd;
        int folderFd;
        std::string name;
        TListContents contents;
        bool spare;
    };
    std::vector<TFolder> folders;
    std::vector<TEnded> ended;
    std::set<std::string> live;

    TLists(const std::string& stateFolder, const std::vector<std::string>& spareFolders) {
        std::string own;
        {
            std::lock_guard lock(recordLock);
            own = mainList.file;
        }
        std::set<std::pair<dev_t, ino_t>> seen;
        const auto add = [&](int fd, const std::string& path, bool spare) {
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && seen.insert({st.st_dev, st.st_ino}).second)
                folders.push_back({fd, path, spare});
            else if (fd >= 0)
                ::close(fd);
        };
        if (!stateFolder.empty()) {
            const std::string runs = RunsFolder(stateFolder);
            add(::open(runs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), runs, false);
        }
        for (const std::string& spare : spareFolders) {
            const TPrivateFolder runs = TPrivateFolder::Open(spare, false).Sub("runs", false);
            if (runs.IsOpen())
                add(::fcntl(runs.Fd(), F_DUPFD_CLOEXEC, 0), runs.Path(), true);
        }
        for (const TFolder& folder : folders) {
            const int copy = ::openat(folder.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
            if (!dir) {
                if (copy >= 0)
                    ::close(copy);
                continue;
            }
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir))
                if (std::filesystem::path(entry->d_name).extension() == ".list")
                    names.emplace_back(entry->d_name);
            ::closedir(dir);
            for (const std::string& name : names) {
                const std::string file = JoinPath(folder.path, name);
                // Only this user's regular files, never through a link nor a FIFO that would hold the start.
                const int fd = ::openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0)
                    continue;
                struct stat st {};
                if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
                    ::close(fd);
                    continue;
                }
                const bool isEnded =
                    file != own && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0;
                TListContents contents;
                Replay(ReadList(fd), contents);
                if (isEnded) {
                    ended.push_back({fd, folder.fd, name, std::move(contents), folder.spare});
                    continue;
                }
                ::close(fd);
                for (const auto& [path, named] : contents.named)
                    if (named.present)
                        live.insert(path);
            }
        }
    }
    ~TLists() {
        for (const TEnded& run : ended)
            ::close(run.fd);
        for (const TFolder& folder : folders)
            ::close(folder.fd);
    }
    TLists(const TLists&) = delete;
    TLists& operator=(const TLists&) = delete;
};

// The kept text a list names as it noted it, and which of the noted writes made the file that stands at its path (see
// WriteThatMadeIt; 0 also for what a running instance names now).
TRunRecord::TKept KeptAsNoted(const std::string& path, const TNamed& named) {
    return {path,           named.of,   named.kind == UntitledKind, named.identity, named.details,
            named.replaced, named.hash, named.replacedHash};
}

int StandingWrite(const TRunRecord::TKept& text, const TNamed& named, const std::set<std::string>& live,
                  struct stat& st) {
    return named.present && IsKept(named.kind) && !live.count(text.Path) ? WriteThatMadeIt(text, st) : 0;
}

} // namespace

int TRunRecord::RemoveLeftovers(const std::string& stateFolder, std::vector<TKept>* kept,
                                const std::vector<std::string>& spareFolders) {
    TLists lists(stateFolder, spareFolders);
    int removed = 0;
    std::set<std::string> adopted;
    // Whether this run's list took every note of what it took over.
    bool handedOver = Recording();
    for (TLists::TEnded& run : lists.ended) {
        removed += RemoveNamed(run.contents, lists.live);
        bool keptStands = false;
        for (const std::string& path : run.contents.order) {
            const TNamed& named = run.contents.named.at(path);
            TKept text = KeptAsNoted(path, named);
            struct stat st {};
            const int write = StandingWrite(text, named, lists.live, st);
            if (write == 0)
                continue;
            // The file that stands is noted as it is now, with the hash and the details of the write that made it.
            text.Identity = StampOf(st);
            text.Hash = write == 1 ? named.hash : named.replacedHash;
            text.Details = write == 1 ? named.details : named.replacedDetails;
            text.Replaced = {};
            text.ReplacedHash.reset();
            keptStands = true;
            if (!adopted.insert(path).second)
                continue;
            // This run's now: noted before the ended list goes.
            const bool listed = Note(MadeMark, text.Untitled ? UntitledKind : KeptKind, path, {text.Of});
            handedOver = NoteWritten(path, text.Identity, text.Details, text.Hash) && listed && handedOver;
            if (kept)
                kept->push_back(text);
        }
        // Unlinked while still locked, so that another start that opened it meanwhile finds it gone.
        if (!keptStands || handedOver)
            ::unlinkat(run.folderFd, run.name.c_str(), 0);
    }
    return removed;
}

void TRunRecord::RemoveSpentLists(const std::string& stateFolder, const std::vector<std::string>& folders) {
    TLists lists(stateFolder, folders);
    for (TLists::TEnded& run : lists.ended) {
        if (!run.spare)
            continue;
        const bool keptStands =
            std::any_of(run.contents.order.begin(), run.contents.order.end(), [&](const auto& path) {
                const TNamed& named = run.contents.named.at(path);
                struct stat st {};
                return StandingWrite(KeptAsNoted(path, named), named, lists.live, st) != 0;
            });
        if (keptStands)
            continue;
        RemoveNamed(run.contents, lists.live);
        ::unlinkat(run.folderFd, run.name.c_str(), 0);
    }
    // A "runs" folder left empty goes.
    for (const std::string& folder : folders)
        if (const TPrivateFolder open = TPrivateFolder::Open(folder, false); open.IsOpen())
            ::unlinkat(open.Fd(), "runs", AT_REMOVEDIR);
}
