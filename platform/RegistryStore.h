#pragma once
// The content of one settings store: keys and their typed values, read from and written to the ".reg" text
// format (REGEDIT4). Key paths start with their root ("HKEY_LOCAL_MACHINE\SOFTWARE\Quarvel\4"); paths and value
// names are compared without regard to case (the ASCII rule), and the spelling of the first write is kept.
// A key exists when it or one of its sub-keys is stored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TRegDataType {
    String, // REG_SZ
    DWord,  // REG_DWORD
};

struct TRegValue {
    std::string name; // "" is the key's default value ("@" in the file)
    TRegDataType type = TRegDataType::String;
    std::string text;    // String
    uint32_t number = 0; // DWord
};

// One change to a store, as a ".reg" file or a settings handle asks for it.
struct TRegEdit {
    enum class TKind { CreateKey, DeleteKey, SetValue, DeleteValue };
    TKind kind = TKind::CreateKey;
    std::string key; // full path, root first, as made by NormalizeRegKeyPath
    TRegValue value; // SetValue: the value; DeleteValue: its name
};

// The root names a key path may start with, in their standard spelling.
std::optional<std::string> CanonicalRegRoot(std::string_view root);

// A full key path ("ROOT\a\b") checked and cleaned: the root in its standard spelling, one trailing '\' dropped.
// Empty when the root is unknown, no key below the root is named, a part is empty or a part holds a control
// character.
std::optional<std::string> NormalizeRegKeyPath(std::string_view path);

// Whether a value name can be stored (the file format has no way to write a line break in a name).
bool IsValidRegValueName(std::string_view name);
// Whether a text can be stored as a REG_SZ value (it ends at a NUL).
bool IsValidRegString(std::string_view text);

// Reads ".reg" text into the changes it describes, in file order. Deletions ("[-KEY]", "\"name\"=-") are
// accepted only when allowDeletions is set (imported files). On damage returns false and sets error to
// "<fileName>:<line>: <what>".
bool ParseRegText(std::string_view text, const std::string& fileName, bool allowDeletions, std::vector<TRegEdit>& edits,
                  std::string& error);

class TRegistryStore {
public:
    // Replaces the content by what the text describes; a text without any line is an empty store. The Text of
    // a store loads as that same store. On damage the content is left as it was.
    bool Load(std::string_view text, const std::string& fileName, std::string& error);
    // The content in the ".reg" format, LF line ends.
    std::string Text() const;

    void Apply(const TRegEdit& edit);
    void Clear() { keys.clear(); }

    bool KeyExists(std::string_view key) const;
    // The path as stored (the spelling of its first write); key itself when it does not exist.
    std::string StoredSpelling(std::string_view key) const;
    const TRegValue* FindValue(std::string_view key, std::string_view name) const;
    std::vector<std::string> ValueNames(std::string_view key) const;
    // Names of the direct sub-keys, each once, in stored order.
    std::vector<std::string> SubKeyNames(std::string_view key) const;

private:
    struct TKey {
        std::string path;
        std::vector<TRegValue> values;
    };

    TKey* FindKey(std::string_view key);
    const TKey* FindKey(std::string_view key) const;
    TKey& ProvideKey(std::string_view key);
    void DeleteKey(std::string_view key);

    std::vector<TKey> keys; // the keys written in the file, in file order
};
