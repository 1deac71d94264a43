/*
 * Serves registry-style keys and values from an in-memory copy of one settings file. An edit
 * changes that copy at once and is queued in pending; Flush locks, rereads the file if it may have
 * changed, replays the queue on top and replaces the file, so handles sharing a file merge their
 * edits. A stamp of the file's identity, size and times saves rereading, and a process-wide copy
 * of the last text saves reparsing. Value calls work on currentKey, so a key must be opened first.
 * Failures leave their reason in lastError.
 */
#include "Registry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

#include "AsciiText.h"
#include "Path.h"
#include "TextFile.h"
#include "UserFolders.h"

namespace {

std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Handles come and go all through a start, and each new one reads the whole store file: the last store text
// parsed or written in this process is kept with its store, and the same bytes of the same file give the same
// store without being parsed again.
struct TLastStoreText {
    // Guards the three fields below, which belong together: the store is the parsed form of
    // exactly these bytes of this file.
    std::mutex mutex;
    std::string file, bytes;
    TRegistryStore store;
};

TLastStoreText& LastStoreText() {
    static TLastStoreText last;
    return last;
}

void RememberStoreText(const std::string& file, const std::string& bytes, const TRegistryStore& store) {
    TLastStoreText& last = LastStoreText();
    std::lock_guard lock(last.mutex);
    last.file = file;
    last.bytes = bytes;
    last.store = store;
}

// The inner block releases the mutex before parsing. RememberStoreText takes the same
// non-recursive mutex, so holding it any longer would deadlock. Two threads may then parse the
// same text at once, which costs time but gives the same result.
bool LoadStoreText(const std::string& file, const std::string& bytes, TRegistryStore& store, std::string& error) {
    {
        TLastStoreText& last = LastStoreText();
        std::lock_guard lock(last.mutex);
        if (file == last.file && bytes == last.bytes) {
            store = last.store;
            return true;
        }
    }
    if (!store.Load(bytes, file, error))
        return false;
    RememberStoreText(file, bytes, store);
    return true;
}

// Counts reads over all handles of the process. ReadStore adds one before it reads, so attempts
// that fail or find no file count too.
std::atomic<uint64_t> storeFileReads{0};

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A file's times come from a clock that the kernel advances in ticks (at most 10 ms apart), so a change made in
// the same tick as the one before it may leave all of them as they were. Times older than the moment of looking
// by more than that margin cannot be those of a later change. File systems that keep whole (or even) seconds
// need seconds of margin.
constexpr int64_t fineTimesMarginNs = 50'000'000;
constexpr int64_t wholeSecondsMarginNs = 3'000'000'000;

} // namespace

// QUARVEL_REGISTRY names the file itself and wins over the rest; XDG_CONFIG_HOME names only the
// folder above quarvel/registry.reg.
std::string RegistryStorePath() {
    std::string path = EnvText("QUARVEL_REGISTRY");
    if (!path.empty())
        return path;
    // A relative XDG_CONFIG_HOME is invalid and is ignored, as the base-directory rules say.
    std::string config = EnvText("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/')
        config = JoinPath(HomeFolder(), ".config");
    return JoinPath(JoinPath(config, "quarvel"), "registry.reg");
}

TRegistry::TRegistry() : TRegistry(RegistryStorePath()) {}

TRegistry::TRegistry(std::string storeFile) : storeFile(std::move(storeFile)) {}

// Saves what is still queued. A destructor can return no result, so a failure is reported on
// standard error.
TRegistry::~TRegistry() {
    if (!pending.empty() && !Flush())
        std::fprintf(stderr, "Quarvel: settings not saved: %s\n", lastError.c_str());
}

bool TRegistry::SetRootKey(std::string_view rootKey) {
    std::optional<std::string> canonical = CanonicalRegRoot(rootKey);
    if (!canonical)
        return Fail("unknown root key " + Quoted(rootKey));
    // Comes after the check, so an unknown root leaves the open key and the old root as they were.
    // The open key has to go because currentKey holds a full path under the old root; queued edits
    // carry full paths too and do not depend on root.
    CloseKey();
    root = *canonical;
    return true;
}

// Goes through Refresh rather than EnsureLoaded, so opening a key picks up what other handles or
// processes have written. The value calls that follow read the copy in memory without looking at
// the file again.
bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
    std::optional<std::string> full = Resolve(key);
    if (!full || !Refresh())
        return false;
    if (!NeedWritableStore())
        return false;
    if (!store.KeyExists(*full)) {
        if (!canCreate)
            return Fail("the key " + Quoted(*full) + " does not exist");
        Change(TRegEdit{TRegEdit::TKind::CreateKey, *full, {}});
    }
    // Asked for after Change, so that a key created just above is already in the store.
    currentKey = store.StoredSpelling(*full);
    currentReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
    std::optional<std::string> full = Resolve(key);
    if (!full || !Refresh())
        return false;
    if (!store.KeyExists(*full))
        return Fail("the key " + Quoted(*full) + " does not exist");
    currentKey = store.StoredSpelling(*full);
    currentReadOnly = true;
    return true;
}

bool TRegistry::CloseKey() {
    // The key is closed even when this fails. The edits then stay in pending for a later Flush.
    bool ok = Flush();
    currentKey.clear();
    currentReadOnly = false;
    return ok;
}

std::string TRegistry::CurrentPath() const {
    // Cuts off the root: HKEY_CURRENT_USER\Software\Tools gives Software\Tools. The root alone, or
    // no open key, gives an empty string.
    size_t at = currentKey.find('\\');
    return at == std::string::npos ? std::string() : currentKey.substr(at + 1);
}

bool TRegistry::CreateKey(std::string_view key) {
    std::optional<std::string> full = Resolve(key);
    if (!full || !EnsureLoaded())
        return false;
    if (!NeedWritableStore())
        return false;
    if (!store.KeyExists(*full))
        Change(TRegEdit{TRegEdit::TKind::CreateKey, *full, {}});
    return true;
}

// A key that is absent gives false without touching lastError; an invalid path or an unreadable
// store also gives false but sets it.
bool TRegistry::KeyExists(std::string_view key) {
    std::optional<std::string> full = Resolve(key);
    return full && EnsureLoaded() && store.KeyExists(*full);
}

bool TRegistry::DeleteKey(std::string_view key) {
    std::optional<std::string> full = Resolve(key);
    if (!full || !EnsureLoaded())
        return false;
    if (!NeedWritableStore())
        return false;
    if (!store.KeyExists(*full))
        return Fail("the key " + Quoted(*full) + " does not exist");
    Change(TRegEdit{TRegEdit::TKind::DeleteKey, *full, {}});
    return true;
}

bool TRegistry::ValueExists(std::string_view name) {
    return NeedKey() && store.FindValue(currentKey, name) != nullptr;
}

std::optional<TRegDataType> TRegistry::GetDataType(std::string_view name) {
    if (!NeedKey())
        return std::nullopt;
    const TRegValue* value = store.FindValue(currentKey, name);
    if (!value) {
        Fail("the value " + Quoted(name) + " does not exist");
        return std::nullopt;
    }
    return value->type;
}

std::vector<std::string> TRegistry::GetValueNames() {
    return NeedKey() ? store.ValueNames(currentKey) : std::vector<std::string>();
}

std::vector<std::string> TRegistry::GetKeyNames() {
    return NeedKey() ? store.SubKeyNames(currentKey) : std::vector<std::string>();
}

std::optional<std::string> TRegistry::ReadString(std::string_view name) {
    if (!NeedKey())
        return std::nullopt;
    const TRegValue* value = store.FindValue(currentKey, name);
    // A missing value reads as an empty string, not as a failure, unlike in ReadInteger and
    // GetDataType. Use ValueExists to tell a missing value from an empty one.
    if (!value)
        return std::string();
    if (value->type != TRegDataType::String) {
        Fail("the value " + Quoted(name) + " is not a string");
        return std::nullopt;
    }
    return value->text;
}

std::optional<int32_t> TRegistry::ReadInteger(std::string_view name) {
    if (!NeedKey())
        return std::nullopt;
    const TRegValue* value = store.FindValue(currentKey, name);
    if (!value) {
        Fail("the value " + Quoted(name) + " does not exist");
        return std::nullopt;
    }
    if (value->type != TRegDataType::DWord) {
        Fail("the value " + Quoted(name) + " is not a number");
        return std::nullopt;
    }
    // Undoes the cast in WriteInteger: -1 is stored as 4294967295 and comes back as -1.
    return static_cast<int32_t>(value->number);
}

std::optional<bool> TRegistry::ReadBool(std::string_view name) {
    std::optional<int32_t> number = ReadInteger(name);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

// Name and text are checked before anything is queued, because an edit in pending is replayed on
// each reread and written together with all the others.
bool TRegistry::WriteString(std::string_view name, std::string_view value) {
    if (!NeedWritableKey())
        return false;
    if (!IsValidRegValueName(name))
        return Fail("the value name " + Quoted(name) + " holds a control character");
    if (!IsValidRegString(value))
        return Fail("the text for " + Quoted(name) + " holds a NUL character");
    TRegEdit edit{TRegEdit::TKind::SetValue, currentKey, {}};
    edit.value.name = name;
    edit.value.type = TRegDataType::String;
    edit.value.text = value;
    Change(std::move(edit));
    return true;
}

bool TRegistry::WriteInteger(std::string_view name, int32_t value) {
    if (!NeedWritableKey())
        return false;
    if (!IsValidRegValueName(name))
        return Fail("the value name " + Quoted(name) + " holds a control character");
    TRegEdit edit{TRegEdit::TKind::SetValue, currentKey, {}};
    edit.value.name = name;
    edit.value.type = TRegDataType::DWord;
    edit.value.number = static_cast<uint32_t>(value);
    Change(std::move(edit));
    return true;
}

// There is no boolean type in the store: the value becomes a number, and ReadBool takes any number
// but 0 as true.
bool TRegistry::WriteBool(std::string_view name, bool value) {
    return WriteInteger(name, value ? 1 : 0);
}

bool TRegistry::DeleteValue(std::string_view name) {
    if (!NeedWritableKey())
        return false;
    if (!store.FindValue(currentKey, name))
        return Fail("the value " + Quoted(name) + " does not exist");
    TRegEdit edit{TRegEdit::TKind::DeleteValue, currentKey, {}};
    edit.value.name = name;
    Change(std::move(edit));
    return true;
}

// The import succeeds or is undone as a whole. The text is parsed completely before the first edit
// is applied, so a parse error changes nothing, and the edits are saved at once instead of waiting
// for CloseKey. That Flush also writes edits queued earlier.
bool TRegistry::ImportRegFile(const std::string& path) {
    std::string bytes;
    TFileReadResult read = ReadFileBytes(path, bytes);
    if (read != TFileReadResult::Ok)
        return Fail("cannot read " + path);
    std::vector<TRegEdit> edits;
    std::string error;
    if (!ParseRegText(bytes, path, true, edits, error))
        return Fail(error);
    if (!EnsureLoaded())
        return false;
    size_t before = pending.size();
    for (TRegEdit& edit : edits)
        Change(std::move(edit));
    if (Flush())
        return true;
    // Copied first, since Reload can fail as well and would replace lastError. With 2 edits queued
    // before and 5 imported, the resize keeps the first 2, which remain to be saved later.
    std::string flushError = lastError;
    pending.resize(before);
    Reload(); // the store holds the dropped changes
    return Fail(flushError);
}

bool TRegistry::Refresh() {
    // The look must come before the read. If the file changes in between, the kept stamp is the
    // older one, so the next look differs and reads again; a look taken after the read could hide
    // that change.
    std::optional<TStoreStamp> now = LookAtStore();
    if (StoreCurrent(now))
        return true;
    std::string bytes;
    TFileReadResult read;
    TRegistryStore fresh;
    // Reads into a separate store, so a failure leaves the old contents in place. Clearing loaded
    // makes the next EnsureLoaded try again.
    if (!ReadStore(fresh, bytes, read)) {
        loaded = false;
        stamp.reset();
        return false;
    }
    store = std::move(fresh);
    KeepFileState(now, read, std::move(bytes));
    loaded = true;
    return true;
}

bool TRegistry::Reload() {
    // Without a stamp StoreCurrent is false, which forces a read even if the file looks unchanged.
    stamp.reset();
    return Refresh();
}

bool TRegistry::Flush() {
    if (pending.empty())
        return true;
    if (!NeedWritableStore())
        return false;
    std::string dir = ExtractFileDir(storeFile);
    std::error_code ec;
    // The folder has to exist before the next step, as the lock file is created in it.
    if (!dir.empty() && !DirectoryExists(dir) && !std::filesystem::create_directories(dir, ec))
        return Fail("cannot create the folder " + dir + ": " + ec.message());
    // Held until the function returns, so that reading, merging and writing are one step for
    // writers that take the same lock. Releasing it earlier could lose an edit written in between.
    TFileLock lock(storeFile + ".lock");
    if (!lock.Locked())
        return Fail("cannot lock " + storeFile + ".lock");
    // Under the lock: the file as other writers left it, then this handle's changes on top. A file unchanged
    // since this handle read it is what the store already holds.
    std::optional<TStoreStamp> now = LookAtStore();
    if (!StoreCurrent(now)) {
        std::string bytes;
        TFileReadResult read;
        TRegistryStore fresh;
        if (!ReadStore(fresh, bytes, read))
            return false;
        store = std::move(fresh);
        KeepFileState(now, read, std::move(bytes));
        loaded = true;
    }
    std::string text = store.Text();
    // Skips the write when the edits changed nothing, such as setting a value to what it already
    // was. For a missing file fileBytes is nullopt, which equals no text, so the file is then
    // created.
    if (fileBytes != text) {
        std::string error;
        if (!WriteFileAtomic(storeFile, text, &error))
            return Fail(error);
        // The new file's times are too recent to tell a later change: the next look reads it, and finds the text
        // that this process already parsed.
        RememberStoreText(storeFile, text, store);
        fileBytes = std::move(text);
        stamp.reset();
    }
    // Reached only when the file holds the edits. The failing returns above keep them queued, so
    // Flush can be called again.
    pending.clear();
    return true;
}

uint64_t TRegistry::StoreFileReads() {
    return storeFileReads.load();
}

// Returns nullopt when the look proves nothing, either because stat failed or because the times
// are too recent; callers then read the file. A missing file gets a stamp of its own, so its
// continued absence needs no read.
std::optional<TRegistry::TStoreStamp> TRegistry::LookAtStore() const {
    // The clock is read first: a change after the look gets times from this moment on.
    timespec clock{};
    clock_gettime(CLOCK_REALTIME, &clock);
    struct stat st {};
    if (::stat(storeFile.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return TStoreStamp{.missing = true};
        return std::nullopt;
    }
    TStoreStamp now{.missing = false,
                    .device = static_cast<uint64_t>(st.st_dev),
                    .inode = static_cast<uint64_t>(st.st_ino),
                    .size = static_cast<int64_t>(st.st_size),
                    .modifiedNs = Nanoseconds(st.st_mtim),
                    .changedNs = Nanoseconds(st.st_ctim)};
    // A file with fine times can have zero nanoseconds in both by chance. It then gets the larger
    // margin, which costs at most some extra reads.
    bool wholeSeconds = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
    int64_t margin = wholeSeconds ? wholeSecondsMarginNs : fineTimesMarginNs;
    // With fine times, a file changed 20 ms ago lies inside the 50 ms margin and gets no stamp,
    // while one changed 200 ms ago does. Times in the future are refused as well. The later of the
    // two times counts, since a program can set the modification time back but the change time
    // still moves.
    if (std::max(now.modifiedNs, now.changedNs) > Nanoseconds(clock) - margin)
        return std::nullopt;
    return now;
}

bool TRegistry::StoreCurrent(const std::optional<TStoreStamp>& now) const {
    return loaded && now && stamp && *now == *stamp;
}

void TRegistry::KeepFileState(const std::optional<TStoreStamp>& now, TFileReadResult read, std::string bytes) {
    bool missing = read == TFileReadResult::Missing;
    // Keeps a missing file (nullopt) apart from an empty one (an empty string), a difference that
    // Flush relies on.
    fileBytes = missing ? std::nullopt : std::optional<std::string>(std::move(bytes));
    // A file that came or went between the look and the read is looked at again next time.
    stamp = now && now->missing == missing ? now : std::nullopt;
}

// A leading backslash starts at the root, anything else at the open key, or at the root when none
// is open. With HKEY_CURRENT_USER\Software open, Tools gives HKEY_CURRENT_USER\Software\Tools,
// \Tools gives HKEY_CURRENT_USER\Tools, and an empty key gives the open key itself.
std::optional<std::string> TRegistry::Resolve(std::string_view key) {
    std::string full;
    if (!key.empty() && key[0] == '\\')
        full = root + std::string(key);
    else if (!currentKey.empty())
        full = key.empty() ? currentKey : currentKey + "\\" + std::string(key);
    else
        full = root + "\\" + std::string(key);
    std::optional<std::string> normal = NormalizeRegKeyPath(full);
    if (!normal)
        Fail("invalid key path " + Quoted(key));
    return normal;
}

bool TRegistry::ReadStore(TRegistryStore& fresh, std::string& bytes, TFileReadResult& read) {
    ++storeFileReads;
    read = ReadFileBytes(storeFile, bytes);
    // A missing file is no error: it stands for an empty store, as on a first start.
    if (read != TFileReadResult::Ok && read != TFileReadResult::Missing)
        return Fail("cannot read the settings store " + storeFile);
    std::string error;
    if (read == TFileReadResult::Ok && !LoadStoreText(storeFile, bytes, fresh, error))
        return Fail(error);
    // Replays unsaved edits in the order they were made, so a reread does not lose them and a
    // later edit of the same value still wins.
    for (const TRegEdit& edit : pending)
        fresh.Apply(edit);
    return true;
}

bool TRegistry::NeedWritableStore() {
    return StoreWritable() || Fail(storeFile + " cannot be written by this user");
}

bool TRegistry::EnsureLoaded() {
    return loaded || Refresh();
}

// Whether this user may write the store file, or create it (and the folders it needs) when it is missing.
bool TRegistry::StoreWritable() const {
    std::string path = storeFile;
    // Climbs until the parent folder exists. For /a/b/c.reg with only /a present, path becomes
    // /a/b, the first thing that would have to be created, and that is what gets tested. The
    // comparison of dir with path ends the loop at the top, where a folder is its own parent.
    for (;;) {
        std::string dir = ExtractFileDir(path);
        if (dir.empty() || dir == path || DirectoryExists(dir))
            break;
        path = dir;
    }
    return IsWritablePath(path);
}

bool TRegistry::NeedKey() {
    if (currentKey.empty())
        return Fail("no key is open");
    return true;
}

bool TRegistry::NeedWritableKey() {
    if (!NeedKey())
        return false;
    if (currentReadOnly)
        return Fail("the key " + Quoted(currentKey) + " is open for reading only");
    return true;
}

// Keeps the rule that store equals the file as last read plus pending. Apply must come first,
// because the move empties edit.
void TRegistry::Change(TRegEdit edit) {
    store.Apply(edit);
    pending.push_back(std::move(edit));
}

// Returns false so that a caller can record the reason and fail in one statement. A later success
// does not clear lastError, so read it only after a failure.
bool TRegistry::Fail(std::string message) {
    lastError = std::move(message);
    return false;
}
