#pragma once
// The list behind Tools.dat and Helps.dat: owned entries in menu order, the file path, the format version and
// why the last load failed. The entry type brings its own element reader and writer (TEntryFormat).
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class vXMLNode;

// Why a load failed.
enum TUserListError {
    ListVersionError = -1, // version missing or newer than "1.0"
    ListUnreadable = -2,   // missing, empty, unreadable or too large
    ListDamaged = -3,      // the XML text is damaged
};

// The parts of a list file that do not depend on the entry type.
namespace UserListFile {
// Parses path and tests the root's version; on success calls each(child) for every child of the root named
// exactly element (in document order) and returns 1; else 0 and code := the error code (TUserListError).
int Load(const std::string& path, const char* element, int& code, const std::function<void(vXMLNode*)>& each);
// Writes the lines (CR LF each) to path through a temporary file; false and error set when that fails.
bool Save(const std::string& path, const std::vector<std::string>& lines, std::string* error);
// The leading decimal digits of text as a number; none gives 0.
long long LeadingInteger(const std::string& text);
} // namespace UserListFile

template <typename TEntry> class TUserList {
public:
    explicit TUserList(std::string path) : filePath(std::move(path)) {}
    TUserList(const TUserList& other) : filePath(other.filePath), version(other.version) {
        for (const auto& e : other.entries)
            entries.push_back(std::make_unique<TEntry>(*e));
    }
    TUserList& operator=(const TUserList&) = delete;
    virtual ~TUserList() = default;

    int GetCount() const { return static_cast<int>(entries.size()); }
    TEntry* Get(int index) const {
        if (index < 0 || index >= GetCount())
            throw std::out_of_range("vector");
        return entries[static_cast<size_t>(index)].get();
    }
    TEntry* Add(std::unique_ptr<TEntry> entry) {
        entries.push_back(std::move(entry));
        return entries.back().get();
    }
    void Delete(int index) {
        if (index >= 0 && index < GetCount())
            entries.erase(entries.begin() + index);
    }
    void Clear() { entries.clear(); }
    void MoveUp(int index) {
        if (index > 0 && index < GetCount())
            std::swap(entries[static_cast<size_t>(index)], entries[static_cast<size_t>(index - 1)]);
    }
    void MoveDown(int index) {
        if (index >= 0 && index + 1 < GetCount())
            std::swap(entries[static_cast<size_t>(index)], entries[static_cast<size_t>(index + 1)]);
    }
    // Drops every own entry, takes the other list's path and a copy of each of its entries.
    void Assign(const TUserList& other) {
        if (&other == this)
            return;
        entries.clear();
        filePath = other.filePath;
        for (const auto& e : other.entries)
            entries.push_back(std::make_unique<TEntry>(*e));
    }
    int GetErrorCode() const { return errorCode; }
    const std::string& GetPath() const { return filePath; }
    const std::string& GetVersion() const { return version; }

protected:
    std::vector<std::unique_ptr<TEntry>> entries;
    std::string filePath;
    std::string version = "1.0";
    int errorCode = 0;
};
