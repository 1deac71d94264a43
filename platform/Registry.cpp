#include "Registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <pwd.h>
#include <unistd.h>

#include "AsciiText.h"
#include "Path.h"
#include "TextFile.h"

namespace {

std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeDir() {
    std::string home = EnvText("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return ".";
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Handles come and go all through a start, and each one reads the whole store file: the last file parsed in this
// process is kept, and the same bytes of the same file give the same store without being parsed again.
bool LoadStoreText(const std::string& file, const std::string& bytes, TRegistryStore& store, std::string& error) {
    static std::mutex mutex;
    static std::string lastFile, lastBytes;
    static TRegistryStore lastStore;
    {
        std::lock_guard lock(mutex);
        if (file == lastFile && bytes == lastBytes) {
            store = lastStore;
            return true;
        }
    }
    if (!store.Load(bytes, file, error))
        return false;
    std::lock_guard lock(mutex);
    lastFile = file;
    lastBytes = bytes;
    lastStore = store;
    return true;
}

} // namespace

std::string RegistryStorePath() {
    std::string path = EnvText("QUARVEL_REGISTRY");
    if (!path.empty())
        return path;
    // A relative XDG_CONFIG_HOME is invalid and is ignored, as the base-directory rules say.
    std::string config = EnvText("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/')
        config = JoinPath(HomeDir(), ".config");
    return JoinPath(JoinPath(config, "quarvel"), "registry.reg");
}

TRegistry::TRegistry() : TRegistry(RegistryStorePath()) {}

TRegistry::TRegistry(std::string storeFile) : storeFile(std::move(storeFile)) {}

TRegistry::~TRegistry() {
    if (!pending.empty() && !Flush())
        std::fprintf(stderr, "Quarvel: settings not saved: %s\n", lastError.c_str());
}

bool TRegistry::SetRootKey(std::string_view rootKey) {
    std::optional<std::string> canonical = CanonicalRegRoot(rootKey);
    if (!canonical)
        return Fail("unknown root key " + Quoted(rootKey));
    CloseKey();
    root = *canonical;
    return true;
}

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
    bool ok = Flush();
    currentKey.clear();
    currentReadOnly = false;
    return ok;
}

std::string TRegistry::CurrentPath() const {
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
    return static_cast<int32_t>(value->number);
}

std::optional<bool> TRegistry::ReadBool(std::string_view name) {
    std::optional<int32_t> number = ReadInteger(name);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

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
    std::string flushError = lastError;
    pending.resize(before);
    Refresh();
    return Fail(flushError);
}

bool TRegistry::Refresh() {
    std::string bytes;
    TFileReadResult read;
    TRegistryStore fresh;
    if (!ReadStore(fresh, bytes, read)) {
        loaded = false;
        return false;
    }
    store = std::move(fresh);
    loaded = true;
    return true;
}

bool TRegistry::Flush() {
    if (pending.empty())
        return true;
    if (!NeedWritableStore())
        return false;
    std::string dir = ExtractFileDir(storeFile);
    std::error_code ec;
    if (!dir.empty() && !DirectoryExists(dir) && !std::filesystem::create_directories(dir, ec))
        return Fail("cannot create the folder " + dir + ": " + ec.message());
    TFileLock lock(storeFile + ".lock");
    if (!lock.Locked())
        return Fail("cannot lock " + storeFile + ".lock");
    // Under the lock: the file as other writers left it, then this handle's changes on top.
    std::string bytes;
    TFileReadResult read;
    TRegistryStore fresh;
    if (!ReadStore(fresh, bytes, read))
        return false;
    std::string error;
    std::string text = fresh.Text();
    if ((read != TFileReadResult::Ok || text != bytes) && !WriteFileAtomic(storeFile, text, &error))
        return Fail(error);
    pending.clear();
    store = std::move(fresh);
    loaded = true;
    return true;
}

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
    read = ReadFileBytes(storeFile, bytes);
    if (read != TFileReadResult::Ok && read != TFileReadResult::Missing)
        return Fail("cannot read the settings store " + storeFile);
    std::string error;
    if (read == TFileReadResult::Ok && !LoadStoreText(storeFile, bytes, fresh, error))
        return Fail(error);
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

void TRegistry::Change(TRegEdit edit) {
    store.Apply(edit);
    pending.push_back(std::move(edit));
}

bool TRegistry::Fail(std::string message) {
    lastError = std::move(message);
    return false;
}
