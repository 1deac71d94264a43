#pragma once
// INI files read and written with the rules of the Windows profile functions: lines trimmed, ';' comment lines,
// "[name]" section lines (name trimmed), key=value lines (key and value trimmed), lines before the first
// section ignored, a line without '=' never found; section and key names compared without regard to case (the
// ASCII rule), the first section of a name and the first key in it counting. The file is read when the object
// is made; every write re-reads it first, changes one line (or adds one), and replaces the file at once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TIniRules {
    // The profile functions: a value's outer pair of matching quotes (double or single) is dropped, and a
    // section line is '[' up to its last ']'.
    Profile,
    // Language files: a value is the text up to the end of the line, quotes included, and a section line must
    // begin with '[' and end with ']'.
    LanguageFile,
};

class TIniFile {
public:
    explicit TIniFile(std::string fileName, TIniRules rules = TIniRules::Profile);

    const std::string& FileName() const { return fileName; }
    // False when the file exists but could not be read (or is not a regular file): it then reads as empty, and
    // writes fail for as long as it stays unreadable. A missing file reads as empty and is no error.
    bool LoadOk() const { return loadOk; }
    // Why the last load or write failed.
    const std::string& LastError() const { return lastError; }
    // The message of a failed write: "Unable to write to FILE", with the reason after a colon when one is known.
    std::string WriteError() const;

    // At most maxLength bytes of the value (or of deflt when the key is missing), like a read into a buffer.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view deflt,
                           size_t maxLength = SIZE_MAX) const;
    // The whole value as a number (decimal, or hexadecimal after "$" or "0x", with a sign), else deflt.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t deflt) const;
    // A number, nonzero being true; deflt when the value is no number.
    bool ReadBool(std::string_view section, std::string_view key, bool deflt) const;

    // Key names of the section, each once, in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Section names, each once, in file order.
    std::vector<std::string> ReadSections() const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // Replaces the value of the key (keeping every other line as it is), or adds the key at the end of its
    // section, or adds the section at the end of the file; creates a missing file. True when the file was
    // written. Names and values that would break the line structure (line breaks, '=' in a key, ']' in a
    // section name, an empty name) are refused. Under the profile rules a value that reading would change (a blank
    // at either end, an outer pair of matching quotes) is written in double quotes, so that it reads back as given.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int32_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value); // as 1 or 0
    // Removes every section of that name with all its lines.
    bool EraseSection(std::string_view section);
    // Removes the key (each of its lines) from the section that lookups read.
    bool DeleteKey(std::string_view section, std::string_view key);

private:
    struct TSection {
        std::string name;
        size_t header = 0; // line of "[name]"
        size_t end = 0;    // one past its last line
    };

    enum class TLoad { Ok, Missing, Failed };
    TLoad Load();
    void Index();
    const TSection* FindSection(std::string_view section) const;
    // Line of the first key of that name in the section, or SIZE_MAX.
    size_t FindKey(const TSection& section, std::string_view key) const;
    // The key name and the raw (trimmed) value of a key line; false for any other line.
    bool SplitKeyLine(size_t line, std::string_view& key, std::string_view& value) const;
    bool IsSectionLine(std::string_view trimmed, std::string_view* name) const;
    // Reads the file again before a change, so that what others wrote meanwhile is kept.
    bool Reload();
    // Writes the changed lines over the file; the object takes them only when that worked.
    bool Commit(std::vector<std::string> changed);
    bool Fail(std::string message);

    std::string fileName;
    TIniRules rules;
    bool loadOk = true;
    std::vector<std::string> lines; // without line ends
    std::string lineEnd = "\r\n";
    std::vector<TSection> sections; // in file order
    std::string lastError;
};
