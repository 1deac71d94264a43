#pragma once
// The settings store as callers use it: a handle in the manner of the class library's registry object over the
// per-user store file. Changes are kept in the handle and written at CloseKey, Flush and destruction; a write
// re-reads the file under a lock and applies this handle's changes on top, so handles (and processes) that
// change different values keep each other's changes. Opening a key brings the handle up to date with the file;
// the file is read again only when it changed since this handle last read it (its identity, size or times).
// A store file that cannot be read or parsed is reported and never written over. Failures are results;
// LastError says why.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RegistryStore.h"
#include "TextFile.h"

inline constexpr std::string_view HKEY_LOCAL_MACHINE = "HKEY_LOCAL_MACHINE";
inline constexpr std::string_view HKEY_CURRENT_USER = "HKEY_CURRENT_USER";

// The per-user store file: $QUARVEL_REGISTRY when set, else $XDG_CONFIG_HOME/quarvel/registry.reg
// (XDG_CONFIG_HOME defaults to ~/.config).
std::string RegistryStorePath();
// The program's settings key, "\SOFTWARE\Quarvel\4" under HKEY_LOCAL_MACHINE; its sub-keys belong to the
// subsystems ("\Editor", "\Message", "\Docking" ...).
inline const std::string SettingsKey = "\\SOFTWARE\\Quarvel\\4";

class TRegistry {
public:
    TRegistry(); // over RegistryStorePath()
    explicit TRegistry(std::string storeFile);
    ~TRegistry(); // flushes; a failure is written to the standard error, having no caller to go to
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    const std::string& StoreFile() const { return storeFile; }
    const std::string& RootKey() const { return root; }
    // Closes the open key; false for a name that is no root key.
    bool SetRootKey(std::string_view rootKey);

    // Key arguments: a path with a leading '\' starts at the root key, any other is relative to the open key.
    // OpenKey asks for full access: it fails when the store cannot be read, when this user may not write the
    // store file, or when the key is absent and canCreate is false.
    bool OpenKey(std::string_view key, bool canCreate);
    // Opens an existing key for reading; writes to it fail.
    bool OpenKeyReadOnly(std::string_view key);
    // Flushes and closes the open key; false when the flush failed (the key is closed all the same).
    bool CloseKey();
    bool HasCurrentKey() const { return !currentKey.empty(); }
    // The open key below the root ("SOFTWARE\Quarvel\4"), "" when none is open.
    std::string CurrentPath() const;

    bool CreateKey(std::string_view key);
    bool KeyExists(std::string_view key);
    // Deletes a key with all its sub-keys.
    bool DeleteKey(std::string_view key);

    // Values of the open key.
    bool ValueExists(std::string_view name);
    std::optional<TRegDataType> GetDataType(std::string_view name);
    std::vector<std::string> GetValueNames();
    std::vector<std::string> GetKeyNames();
    // An absent string reads as ""; a value of another kind fails.
    std::optional<std::string> ReadString(std::string_view name);
    // An absent value or one of another kind fails.
    std::optional<int32_t> ReadInteger(std::string_view name);
    std::optional<bool> ReadBool(std::string_view name); // nonzero is true
    bool WriteString(std::string_view name, std::string_view value);
    bool WriteInteger(std::string_view name, int32_t value);
    bool WriteBool(std::string_view name, bool value); // as 0 or 1
    bool DeleteValue(std::string_view name);

    // Merges a whole ".reg" file (deletions included) into the store and flushes. On failure nothing of it is
    // kept.
    bool ImportRegFile(const std::string& path);

    // Brings the handle up to date with the store file, reading it again when it changed (this handle's
    // unwritten changes stay on top); false when it cannot be read or is damaged.
    bool Refresh();
    // Writes this handle's changes; true when there were none.
    bool Flush();

    const std::string& LastError() const { return lastError; }

    // How often handles of this process have read a store file: shows that an unchanged file is not read again.
    static uint64_t StoreFileReads();

private:
    // What stat tells of the store file: that it is missing, or its identity, size and times.
    struct TStoreStamp {
        bool missing = false;
        uint64_t device = 0, inode = 0;
        int64_t size = 0, modifiedNs = 0, changedNs = 0;
        bool operator==(const TStoreStamp&) const = default;
    };
    // The store file's stamp, when a change of the file would change it; empty when the file cannot be looked
    // at or was changed too recently for its times to tell a later change.
    std::optional<TStoreStamp> LookAtStore() const;
    // Whether store still holds the file's content (with the pending changes on top), judged by its stamp now.
    bool StoreCurrent(const std::optional<TStoreStamp>& now) const;

    std::optional<std::string> Resolve(std::string_view key);
    // The store file as it is now, with this handle's pending changes applied on top.
    bool ReadStore(TRegistryStore& fresh, std::string& bytes, TFileReadResult& read);
    // Refresh that reads the file whatever its stamp (after store was changed beside the pending changes).
    bool Reload();
    // Records what was read: the file's stamp from before the read, its bytes (none: missing).
    void KeepFileState(const std::optional<TStoreStamp>& now, TFileReadResult read, std::string bytes);
    bool EnsureLoaded();
    bool StoreWritable() const;
    bool NeedWritableStore();
    bool NeedKey();
    bool NeedWritableKey();
    void Change(TRegEdit edit);
    bool Fail(std::string message);

    std::string storeFile;
    std::string root{HKEY_CURRENT_USER};
    std::string currentKey; // full path, root first; "" when no key is open
    bool currentReadOnly = false;
    bool loaded = false;
    TRegistryStore store;          // the file as last read, with the pending changes applied
    std::vector<TRegEdit> pending; // changes not yet written, in order
    // The file as last read or written: its stamp when it was read (empty: read it again) and its bytes (empty:
    // it was missing).
    std::optional<TStoreStamp> stamp;
    std::optional<std::string> fileBytes;
    std::string lastError;
};
