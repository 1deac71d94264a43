/*
 * Keeps an INI file as a list of lines with an index of section ranges over it, and answers
 * lookups by scanning the lines of one section. A change reloads the file, edits a copy of the
 * lines and passes it to Commit, which writes the file before the object takes the copy. The index
 * holds line numbers, so it has to be rebuilt whenever the lines are replaced. Reads work on the
 * lines in memory and do not go back to the file.
 */
#include "IniFile.h"

#include <algorithm>

#include "AsciiText.h"
#include "Path.h"
#include "TextFile.h"

namespace {

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

TIniFile::TIniFile(std::string fileName, TIniRules rules) : fileName(std::move(fileName)), rules(rules) {
    loadOk = Load() != TLoad::Failed;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view deflt,
                                 size_t maxLength) const {
    // SplitKeyLine overwrites this with a view into the stored line, so the default stays only
    // when no key is found. A key with an empty value therefore gives an empty string, not the
    // default.
    std::string_view result = deflt;
    if (const TSection* found = FindSection(section)) {
        size_t line = FindKey(*found, key);
        std::string_view name;
        // At least two characters are needed, or a lone quote would be taken for both ends of a
        // pair.
        if (line != SIZE_MAX && SplitKeyLine(line, name, result) && rules == TIniRules::Profile && result.size() >= 2 &&
            (result[0] == '"' || result[0] == '\'') && result.back() == result[0])
            result = result.substr(1, result.size() - 2);
    }
    // The limit applies after the quotes are dropped and counts bytes, so it can cut through a
    // multibyte character.
    return std::string(result.substr(0, maxLength));
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t deflt) const {
    // The empty text stands for a missing key and is no number, so a missing key ends in deflt
    // just like unreadable text.
    return StrToIntDef(ReadString(section, key, ""), deflt);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool deflt) const {
    // The default passes through as 1 or 0, so a value such as "true", which is no number, also
    // gives deflt.
    return ReadInteger(section, key, deflt ? 1 : 0) != 0;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    const TSection* found = FindSection(section);
    if (!found)
        return keys;
    for (size_t i = found->header + 1; i < found->end; ++i) {
        std::string_view key, value;
        if (!SplitKeyLine(i, key, value) || key.empty())
            continue;
        // The first spelling of a name is the one returned; "Size" followed by "SIZE" gives only
        // "Size".
        if (std::none_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameText(k, key); }))
            keys.emplace_back(key);
    }
    return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const TSection& section : sections)
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, section.name); }))
            names.push_back(section.name);
    return names;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    const TSection* found = FindSection(section);
    return found && FindKey(*found, key) != SIZE_MAX;
}

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // The names and the value are checked before the reload, so a refused call changes nothing but
    // the error text.
    if (section.empty() || HasLineBreak(section) || section.find(']') != std::string_view::npos)
        return Fail("cannot write the section name \"" + std::string(section) + "\" to " + fileName);
    // A key starting with ';' would be read back as a comment, and one starting with '[' could be
    // taken for a section line.
    if (key.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos || key[0] == ';' || key[0] == '[')
        return Fail("cannot write the key name \"" + std::string(key) + "\" to " + fileName);
    if (HasLineBreak(value))
        return Fail("cannot write a value with a line break to " + fileName);
    // The reload must come before the lookups below, because it replaces the lines and the index
    // they use.
    if (!Reload())
        return false;
    // A value that reading would trim or unquote goes inside a pair of quotes, which reading drops.
    std::string stored(value);
    // The value "a" with its quotes is stored with a second pair around it; reading drops one pair
    // and returns the first intact. Language files keep quotes as text, so nothing is added for
    // them.
    if (rules == TIniRules::Profile && !value.empty() &&
        (IsBlank(value.front()) || IsBlank(value.back()) ||
         (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())))
        stored = '"' + stored + '"';
    std::vector<std::string> changed = lines;
    std::string line = std::string(key) + "=" + stored;
    if (const TSection* found = FindSection(section)) {
        size_t at = FindKey(*found, key);
        if (at != SIZE_MAX) {
            std::string_view name, old;
            SplitKeyLine(at, name, old);
            // The key keeps the file's spelling but loses the blanks around it: " Size = 1" set to
            // 2 becomes "Size=2". The name is a view into lines, which stays untouched while the
            // copy is edited.
            changed[at] = std::string(name) + "=" + stored;
        } else {
            size_t end = found->end;
            while (end > found->header + 1 && TrimView(lines[end - 1]).empty())
                --end;
            changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(end), line);
        }
    } else {
        changed.push_back("[" + std::string(section) + "]");
        changed.push_back(line);
    }
    return Commit(std::move(changed));
}

bool TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::EraseSection(std::string_view section) {
    if (!Reload())
        return false;
    std::vector<std::string> changed = lines;
    bool found = false;
    // Going from the last section to the first keeps the line numbers of the sections still to be
    // visited valid after each erase.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        if (!SameText(it->name, section))
            continue;
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(it->header),
                      changed.begin() + static_cast<std::ptrdiff_t>(it->end));
        found = true;
    }
    // When no section matches, the call succeeds without writing the file.
    return !found || Commit(std::move(changed));
}

bool TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    if (!Reload())
        return false;
    const TSection* found = FindSection(section);
    if (!found)
        return true;
    std::vector<std::string> changed;
    bool deleted = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name, value;
        // Duplicates of the key go too; if one stayed, lookups would find it and the key would
        // seem to live on with another value.
        if (i > found->header && i < found->end && SplitKeyLine(i, name, value) && SameText(name, key)) {
            deleted = true;
            continue;
        }
        changed.push_back(lines[i]);
    }
    return !deleted || Commit(std::move(changed));
}

TIniFile::TLoad TIniFile::Load() {
    std::string bytes;
    switch (ReadFileBytes(fileName, bytes)) {
    case TFileReadResult::Ok:
        break;
    case TFileReadResult::Missing:
        // An earlier load may have filled the lines, so a file deleted since then must empty them.
        lines.clear();
        lineEnd = "\r\n";
        Index();
        return TLoad::Missing;
    default:
        // The lines and the index stay as they were, so a failed reload leaves the earlier
        // contents readable.
        lastError = "cannot read " + fileName;
        return TLoad::Failed;
    }
    lines = SplitLines(bytes);
    // The file's own line ends are kept; one without any gets those of Windows-format files.
    size_t lf = bytes.find('\n');
    // The first line feed decides for the whole file: "a\nb" has 'a' before it and gives "\n". The
    // test for lf > 0 guards the look at the byte before.
    lineEnd = lf == std::string::npos || (lf > 0 && bytes[lf - 1] == '\r') ? "\r\n" : "\n";
    Index();
    return TLoad::Ok;
}

bool TIniFile::Reload() {
    if (Load() == TLoad::Failed)
        return false;
    loadOk = true;
    return true;
}

void TIniFile::Index() {
    sections.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (!IsSectionLine(TrimView(lines[i]), &name))
            continue;
        if (!sections.empty())
            sections.back().end = i;
        sections.push_back(TSection{std::string(name), i, lines.size()});
    }
}

// The pointer leads into sections and is invalid after the next Index, so it must not be held
// across Reload or Commit.
const TIniFile::TSection* TIniFile::FindSection(std::string_view section) const {
    for (const TSection& s : sections)
        if (SameText(s.name, section))
            return &s;
    return nullptr;
}

size_t TIniFile::FindKey(const TSection& section, std::string_view key) const {
    for (size_t i = section.header + 1; i < section.end; ++i) {
        std::string_view name, value;
        if (SplitKeyLine(i, name, value) && SameText(name, key))
            return i;
    }
    return SIZE_MAX;
}

// The views point into lines and last only as long as it is unchanged. On false, key and value
// keep what they held. Only the first '=' separates, so "a=b=c" has the value "b=c".
bool TIniFile::SplitKeyLine(size_t line, std::string_view& key, std::string_view& value) const {
    std::string_view text = TrimView(lines[line]);
    if (text.empty() || text[0] == ';' || IsSectionLine(text, nullptr))
        return false;
    size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = TrimView(text.substr(0, eq));
    value = TrimView(text.substr(eq + 1));
    return true;
}

bool TIniFile::IsSectionLine(std::string_view trimmed, std::string_view* name) const {
    if (trimmed.empty() || trimmed[0] != '[')
        return false;
    // "[a] ; note" is section "a" under the profile rules, which look back for the last ']'. Under
    // the language file rules it is no section line, as its last character is not ']'.
    size_t close = rules == TIniRules::Profile ? trimmed.rfind(']') : trimmed.size() - 1;
    if (close == std::string_view::npos || close == 0 || trimmed[close] != ']')
        return false;
    if (name)
        *name = TrimView(trimmed.substr(1, close - 1));
    return true;
}

bool TIniFile::Commit(std::vector<std::string> changed) {
    if (!IsWritablePath(fileName))
        return Fail("cannot write " + fileName);
    std::string error;
    if (!WriteLinesAtomic(fileName, changed, lineEnd, &error))
        return Fail(error);
    lines = std::move(changed);
    // The old ranges refer to the lines before the change and would point at the wrong ones.
    Index();
    return true;
}

bool TIniFile::Fail(std::string message) {
    lastError = std::move(message);
    return false;
}

std::string TIniFile::WriteError() const {
    return "Unable to write to " + fileName + (lastError.empty() ? "" : ": " + lastError);
}
