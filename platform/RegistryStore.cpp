/*
 * Holds registry keys and values in memory as a flat list in file order and converts them from and
 * to REGEDIT4 text. ParseRegText turns text into a list of edits without touching a store; Load
 * builds the list afresh from them, Apply carries out a single edit on the present list, and Text
 * writes the list out again. A key exists when it has an entry of its own or when an entry lies
 * below it, so existence is tested by path prefix, while values are found only through the key's
 * own entry. Paths given to the store are expected in the form NormalizeRegKeyPath returns.
 */
#include "RegistryStore.h"

#include <algorithm>
#include <charconv>

#include "AsciiText.h"
#include "TextFile.h"

namespace {

const char* const rootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                 "HKEY_CURRENT_CONFIG"};

bool HasControlCharacter(std::string_view s) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would count as control characters.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// key names key itself or one of its sub-keys.
bool IsAtOrBelow(std::string_view path, std::string_view key) {
    if (path.size() == key.size())
        return SameText(path, key);
    // The character after the prefix must be a separator, otherwise "A\Foobar" would pass as a
    // sub-key of "A\Foo".
    return path.size() > key.size() && path[key.size()] == '\\' && SameText(path.substr(0, key.size()), key);
}

// Gives "" for a path without a separator, such as a bare root.
std::string ParentKey(std::string_view key) {
    size_t at = key.rfind('\\');
    return at == std::string_view::npos ? std::string() : std::string(key.substr(0, at));
}

// A text between double quotes with the escapes "\\" and "\""; pos is on the opening quote and ends after the
// closing one.
bool ParseQuoted(std::string_view s, size_t& pos, std::string& out) {
    out.clear();
    for (size_t i = pos + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c == '\\') {
            // Any other escape, or a backslash at the very end, fails the whole text instead of
            // being taken literally.
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                return false;
            c = s[++i];
        }
        out += c;
    }
    return false;
}

std::string Quote(std::string_view s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            r += '\\';
        r += c;
    }
    r += '"';
    return r;
}

// Takes one or two digits, so the result is at most 0xff; the check of the end pointer refuses a
// piece like "4g", of which from_chars would read just the 4.
bool ParseHexByte(std::string_view s, unsigned& byte) {
    if (s.empty() || s.size() > 2)
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), byte, 16);
    return ec == std::errc() && end == s.data() + s.size();
}

const char hexDigits[] = "0123456789abcdef";

std::string HexByte(unsigned char b) {
    return {hexDigits[b >> 4], hexDigits[b & 15]};
}

// A string that the quoted form cannot carry (line breaks, other control characters) is written as hex(1)
// bytes ending in 00, wrapped like the registry editor wraps them.
std::string HexStringData(std::string_view prefix, std::string_view text) {
    std::string out;
    std::string line = std::string(prefix) + "hex(1):";
    // The loop runs one step past the text to add the closing 00, the one piece without a comma
    // after it.
    for (size_t i = 0; i <= text.size(); ++i) {
        bool last = i == text.size();
        std::string piece = HexByte(last ? 0 : static_cast<unsigned char>(text[i]));
        if (!last)
            piece += ',';
        // The extra 1 leaves room for the backslash that marks a continued line. A full
        // continuation line has two spaces and 25 bytes of three characters, 78 columns with its
        // backslash; one more would make 81.
        if (line.size() + piece.size() + 1 > 80 && line.size() > 2) {
            out += line + "\\\n";
            line = "  ";
        }
        line += piece;
    }
    return out + line;
}

} // namespace

// Returns the table's spelling, not the caller's, so that paths built from it all begin alike.
std::optional<std::string> CanonicalRegRoot(std::string_view root) {
    for (const char* name : rootNames)
        if (SameText(root, name))
            return std::string(name);
    return std::nullopt;
}

// Drops one trailing separator, then requires a known root and at least one part below it:
// "HKEY_CURRENT_USER\Software\" becomes "HKEY_CURRENT_USER\Software", while a bare root, a leading
// separator or an empty part in the middle gives nullopt. Only the root is respelled; the other
// parts keep their case.
std::optional<std::string> NormalizeRegKeyPath(std::string_view path) {
    if (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    std::vector<std::string> parts = SplitText(path, '\\');
    if (parts.size() < 2)
        return std::nullopt;
    std::optional<std::string> root = CanonicalRegRoot(parts[0]);
    if (!root)
        return std::nullopt;
    parts[0] = *root;
    // A key path stands on a single "[...]" line with no escapes, so a line break in a part could
    // not be written to the file.
    for (const std::string& part : parts)
        if (part.empty() || HasControlCharacter(part))
            return std::nullopt;
    return JoinText(parts, "\\");
}

// Text has a hex form for string data but none for names, so a name with a line break would break
// its line in two. The empty name is valid: it is the key's default value, written as "@".
bool IsValidRegValueName(std::string_view name) {
    return !HasControlCharacter(name);
}

// Only NUL is refused, because the parser ends a string at its first NUL and the rest would be
// lost on the next read. Other control characters survive through the hex(1) form.
bool IsValidRegString(std::string_view text) {
    return text.find('\0') == std::string_view::npos;
}

// Edits are gathered in a local list and appended to the caller's only after the last line has
// parsed, so a failure leaves edits as it was and sets error to the file name, line number and
// reason. With allowDeletions false, a key or value deletion is an error like any other.
bool ParseRegText(std::string_view text, const std::string& fileName, bool allowDeletions, std::vector<TRegEdit>& edits,
                  std::string& error) {
    std::vector<std::string> lines = SplitLines(text);
    std::vector<TRegEdit> parsed;
    size_t lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    bool haveHeader = false;
    std::optional<std::string> currentKey;
    for (size_t i = 0; i < lines.size(); ++i) {
        lineNo = i + 1;
        std::string_view line = TrimView(lines[i]);
        if (line.empty())
            continue;
        // The header must be the first line that is not blank; even a comment line before it
        // fails.
        if (!haveHeader) {
            if (line != "REGEDIT4")
                return fail("the file does not start with \"REGEDIT4\"");
            haveHeader = true;
            continue;
        }
        if (line[0] == ';')
            continue;
        if (line[0] == '[') {
            // This also catches a line that is just "[", so the length below, size minus 2, cannot
            // wrap around.
            if (line.back() != ']')
                return fail("a key line without its closing ']'");
            std::string_view inner = line.substr(1, line.size() - 2);
            bool deletion = !inner.empty() && inner[0] == '-';
            if (deletion) {
                if (!allowDeletions)
                    return fail("a key deletion, which only an imported file may hold");
                inner.remove_prefix(1);
            }
            std::optional<std::string> key = NormalizeRegKeyPath(inner);
            if (!key)
                return fail("an invalid key path \"" + std::string(inner) + "\"");
            TRegEdit edit;
            edit.kind = deletion ? TRegEdit::TKind::DeleteKey : TRegEdit::TKind::CreateKey;
            edit.key = *key;
            parsed.push_back(std::move(edit));
            // No key is open after a deletion, so a value line that follows it fails instead of
            // bringing the deleted key back.
            currentKey = deletion ? std::nullopt : key;
            continue;
        }
        if (line[0] != '"' && line[0] != '@')
            return fail("a line that is neither a key nor a value");
        if (!currentKey)
            return fail("a value outside a key");
        TRegEdit edit;
        edit.key = *currentKey;
        // For "@" the name stays empty and parsing goes on behind the sign; for a quoted name
        // ParseQuoted moves pos past the closing quote.
        size_t pos = 0;
        if (line[0] == '@')
            pos = 1;
        else if (!ParseQuoted(line, pos, edit.value.name))
            return fail("a value name without its closing quote or with an invalid escape");
        std::string_view rest = TrimView(line.substr(pos));
        if (rest.empty() || rest[0] != '=')
            return fail("a value name without '='");
        rest = TrimView(rest.substr(1));
        if (!rest.empty() && rest[0] == '"') {
            size_t end = 0;
            if (!ParseQuoted(rest, end, edit.value.text))
                return fail("a string without its closing quote or with an invalid escape");
            // Nothing may follow the string, not even a comment.
            if (!TrimView(rest.substr(end)).empty())
                return fail("text after the closing quote of a string");
            // A REG_SZ ends at its first NUL, in this form as in the hex form.
            if (size_t nul = edit.value.text.find('\0'); nul != std::string::npos)
                edit.value.text.resize(nul);
            edit.kind = TRegEdit::TKind::SetValue;
            edit.value.type = TRegDataType::String;
        } else if (rest == "-") {
            if (!allowDeletions)
                return fail("a value deletion, which only an imported file may hold");
            edit.kind = TRegEdit::TKind::DeleteValue;
        } else if (StartsWithText(rest, "dword:")) {
            std::string_view digits = TrimView(rest.substr(6));
            uint32_t number = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
            // Eight hexadecimal digits fill 32 bits exactly, so the length limit rules out
            // overflow. The end check refuses trailing characters: "1f" gives 31, "1g" fails.
            if (digits.empty() || digits.size() > 8 || ec != std::errc() || end != digits.data() + digits.size())
                return fail("a dword value that is not 1 to 8 hexadecimal digits");
            edit.kind = TRegEdit::TKind::SetValue;
            edit.value.type = TRegDataType::DWord;
            edit.value.number = number;
        } else if (StartsWithText(rest, "hex(1):")) {
            std::string data(rest.substr(7));
            // Joins continued lines before splitting at the commas: "41,\" followed by "0a,00"
            // becomes "41,0a,00", which reads as "A" and a line feed once the NUL is cut off.
            // Advancing the outer loop's i keeps the continuation lines from being parsed as lines
            // of their own, while lineNo stays at the line where the value began.
            for (;;) {
                std::string_view trimmed = TrimView(data);
                if (trimmed.empty() || trimmed.back() != '\\')
                    break;
                data = std::string(trimmed.substr(0, trimmed.size() - 1));
                if (++i >= lines.size())
                    return fail("a hex value continued past the end of the file");
                data += TrimView(lines[i]);
            }
            std::string bytes;
            if (!TrimView(data).empty()) {
                for (const std::string& piece : SplitText(data, ',')) {
                    unsigned byte = 0;
                    if (!ParseHexByte(TrimView(piece), byte))
                        return fail("a hex value with an invalid byte \"" + Trim(piece) + "\"");
                    bytes += static_cast<char>(byte);
                }
            }
            // A REG_SZ ends at its first NUL.
            size_t nul = bytes.find('\0');
            if (nul != std::string::npos)
                bytes.resize(nul);
            edit.kind = TRegEdit::TKind::SetValue;
            edit.value.type = TRegDataType::String;
            edit.value.text = std::move(bytes);
        } else {
            // Names the kind by what stands before the colon, or by the whole rest when there is
            // none.
            return fail("an unsupported value kind \"" + std::string(rest.substr(0, rest.find(':'))) + "\"");
        }
        parsed.push_back(std::move(edit));
    }
    edits.insert(edits.end(), std::make_move_iterator(parsed.begin()), std::make_move_iterator(parsed.end()));
    return true;
}

// The old content is dropped only after the text has parsed, so a damaged file leaves the store
// unchanged. A key listed twice ends up as one entry, and of two values with the same name the
// later one's data wins.
bool TRegistryStore::Load(std::string_view text, const std::string& fileName, std::string& error) {
    std::vector<TRegEdit> edits;
    if (!ParseRegText(text, fileName, false, edits, error))
        return false;
    keys.clear();
    // Every key line keeps its key, also one that a sub-key listed before it already makes exist: a store
    // written by Text reads back as it was, so a handle that wrote it can keep it without reading it again.
    for (const TRegEdit& edit : edits) {
        if (edit.kind != TRegEdit::TKind::CreateKey)
            Apply(edit);
        else if (!FindKey(edit.key))
            keys.push_back(TKey{StoredSpelling(edit.key), {}});
    }
    return true;
}

std::string TRegistryStore::Text() const {
    std::string out = "REGEDIT4\n\n";
    for (const TKey& key : keys) {
        out += "[" + key.path + "]\n";
        for (const TRegValue& value : key.values) {
            std::string name = value.name.empty() ? std::string("@") : Quote(value.name);
            if (value.type == TRegDataType::DWord) {
                std::string digits(8, '0');
                // Fills the digits from the right, shifting by four more bits each time: 31 gives
                // 'f', then '1', then zeros, "0000001f".
                for (int i = 7, n = 0; i >= 0; --i, n += 4)
                    digits[i] = hexDigits[(value.number >> n) & 15];
                out += name + "=dword:" + digits;
            } else if (HasControlCharacter(value.text)) {
                out += HexStringData(name + "=", value.text);
            } else {
                out += name + "=" + Quote(value.text);
            }
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

void TRegistryStore::Apply(const TRegEdit& edit) {
    switch (edit.kind) {
    case TRegEdit::TKind::CreateKey:
        // Unlike Load, this adds no entry when a listed sub-key already makes the key exist.
        if (!KeyExists(edit.key))
            keys.push_back(TKey{StoredSpelling(edit.key), {}});
        break;
    case TRegEdit::TKind::DeleteKey:
        DeleteKey(edit.key);
        break;
    case TRegEdit::TKind::SetValue: {
        TKey& key = ProvideKey(edit.key);
        auto it = std::find_if(key.values.begin(), key.values.end(),
                               [&](const TRegValue& v) { return SameText(v.name, edit.value.name); });
        if (it == key.values.end()) {
            key.values.push_back(edit.value);
        } else {
            // Only type and data are replaced; the value keeps its place and the spelling of its
            // name from when it was first set.
            it->type = edit.value.type;
            it->text = edit.value.text;
            it->number = edit.value.number;
        }
        break;
    }
    case TRegEdit::TKind::DeleteValue:
        // Looks the key up without providing it, so deleting a value of an absent key does not
        // create that key.
        if (TKey* key = FindKey(edit.key))
            std::erase_if(key->values, [&](const TRegValue& v) { return SameText(v.name, edit.value.name); });
        break;
    }
}

bool TRegistryStore::KeyExists(std::string_view key) const {
    return std::any_of(keys.begin(), keys.end(), [&](const TKey& k) { return IsAtOrBelow(k.path, key); });
}

// Gives a path the spelling its ancestors already have in the store, so one key does not appear in
// the file under two spellings. Parts the store does not know stay as the caller wrote them.
std::string TRegistryStore::StoredSpelling(std::string_view key) const {
    std::string r(key);
    for (const TKey& k : keys) {
        size_t n = std::min(k.path.size(), r.size());
        size_t same = 0;
        while (same < n && UpCaseAscii(k.path[same]) == UpCaseAscii(r[same]))
            ++same;
        // Only whole parts are shared: cut the common prefix back to a part boundary.
        bool boundary = (same == r.size() || r[same] == '\\') && (same == k.path.size() || k.path[same] == '\\');
        if (!boundary) {
            // With "HKEY_USERS\Soft\Quarvel" stored and "HKEY_USERS\SOFT\Quark" asked for, the
            // match runs to "Quar" in the middle of a part; it is cut back to "HKEY_USERS\SOFT",
            // and the result is "HKEY_USERS\Soft\Quark".
            size_t at = r.rfind('\\', same == 0 ? 0 : same - 1);
            same = at == std::string::npos || same == 0 ? 0 : at;
        }
        // Both prefixes have the same length, since they differ at most in ASCII case, so r keeps
        // its size.
        r.replace(0, same, k.path, 0, same);
    }
    return r;
}

// The pointer leads into the store's own list; use it only until the store is next changed. An
// absent key and an absent value both give nullptr.
const TRegValue* TRegistryStore::FindValue(std::string_view key, std::string_view name) const {
    const TKey* k = FindKey(key);
    if (!k)
        return nullptr;
    for (const TRegValue& value : k->values)
        if (SameText(value.name, name))
            return &value;
    return nullptr;
}

// A key that exists only through its sub-keys gives an empty list, as an absent one does.
std::vector<std::string> TRegistryStore::ValueNames(std::string_view key) const {
    std::vector<std::string> names;
    if (const TKey* k = FindKey(key))
        for (const TRegValue& value : k->values)
            names.push_back(value.name);
    return names;
}

// Lists direct children only, in order of first appearance. Entries "A\B\C" and "A\B\D" both yield
// "B" for the key "A", and the check for duplicates keeps one of them, though "A\B" may have no
// entry itself.
std::vector<std::string> TRegistryStore::SubKeyNames(std::string_view key) const {
    std::vector<std::string> names;
    for (const TKey& k : keys) {
        if (k.path.size() <= key.size() || !IsAtOrBelow(k.path, key))
            continue;
        std::string_view below = std::string_view(k.path).substr(key.size() + 1);
        std::string name(below.substr(0, below.find('\\')));
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, name); }))
            names.push_back(std::move(name));
    }
    return names;
}

TRegistryStore::TKey* TRegistryStore::FindKey(std::string_view key) {
    for (TKey& k : keys)
        if (SameText(k.path, key))
            return &k;
    return nullptr;
}

const TRegistryStore::TKey* TRegistryStore::FindKey(std::string_view key) const {
    // The cast is sound because the other overload changes nothing, and its result goes out as a
    // pointer to const.
    return const_cast<TRegistryStore*>(this)->FindKey(key);
}

// Returns the key's own entry, adding one when the key is absent or exists only through sub-keys.
// The reference holds only until keys are next added or removed.
TRegistryStore::TKey& TRegistryStore::ProvideKey(std::string_view key) {
    if (TKey* k = FindKey(key))
        return *k;
    keys.push_back(TKey{StoredSpelling(key), {}});
    return keys.back();
}

void TRegistryStore::DeleteKey(std::string_view key) {
    std::string parent = ParentKey(key);
    // The parent outlives its deleted sub-key even when only that sub-key made it exist.
    bool keepParent = parent.find('\\') != std::string::npos;
    // Taken before the erase, since the entries about to go may be the only ones that hold the
    // parent's stored spelling. A parent that is a bare root gets no entry, because a line with
    // just a root would not parse when the file is read back.
    std::string parentSpelling = StoredSpelling(parent);
    auto first = std::find_if(keys.begin(), keys.end(), [&](const TKey& k) { return IsAtOrBelow(k.path, key); });
    if (first == keys.end())
        return;
    // The entries before the first match are not erased, so this index remains a valid place
    // afterwards, and the parent's entry goes where the deleted keys began.
    size_t at = static_cast<size_t>(first - keys.begin());
    std::erase_if(keys, [&](const TKey& k) { return IsAtOrBelow(k.path, key); });
    if (keepParent && !KeyExists(parent))
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), TKey{parentSpelling, {}});
}
