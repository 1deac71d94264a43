#pragma once
// The options of one tool of a build configuration: selectable options by category, the raw option texts of
// both build modes (the user's and the template's defaults), the build mode, and four library lists.
#include <memory>
#include <string>
#include <vector>

// The library lists, numbered like the raw texts.
enum TBuilderLibList : int {
    LibDebugUser = 0,
    LibReleaseUser = 1,
    LibDebugDefault = 2,
    LibReleaseDefault = 3,
};

class TBuilderOption {
public:
    TBuilderOption(const std::string& value, const std::string& desc) : value(value), desc(desc) {}
    const std::string& GetValue() const { return value; }
    const std::string& GetDesc() const { return desc; }

private:
    std::string value; // the option text added to or removed from the raw options
    std::string desc;  // what the option pages show for it
};

class TBuilderOptionCategory {
public:
    explicit TBuilderOptionCategory(const std::string& name) : name(name) {}
    const std::string& GetName() const { return name; }
    void AddOption(const std::string& value, const std::string& desc);
    int GetOptionCount() const { return static_cast<int>(options.size()); }
    TBuilderOption* GetOption(int index) const; // null out of range

private:
    std::string name;
    std::vector<std::unique_ptr<TBuilderOption>> options;
};

class TBuilderOptions {
public:
    TBuilderOptions() = default;
    TBuilderOptions(const TBuilderOptions&) = delete;
    TBuilderOptions& operator=(const TBuilderOptions&) = delete;

    // Appends a new empty category, also when one of that name exists.
    TBuilderOptionCategory* AddCategory(const std::string& name);
    int GetCategoryCount() const { return static_cast<int>(categories.size()); }
    TBuilderOptionCategory* GetCategory(int index) const; // null out of range
    TBuilderOptionCategory* FindCategory(const std::string& name) const;

    const std::string& GetRawDebugUser() const { return rawDebugUser; }
    const std::string& GetRawReleaseUser() const { return rawReleaseUser; }
    const std::string& GetRawDebugDefault() const { return rawDebugDefault; }
    const std::string& GetRawReleaseDefault() const { return rawReleaseDefault; }
    void SetRawDebugUser(const std::string& text) { rawDebugUser = text; }
    void SetRawReleaseUser(const std::string& text) { rawReleaseUser = text; }
    void SetRawDebugDefault(const std::string& text) { rawDebugDefault = text; }
    void SetRawReleaseDefault(const std::string& text) { rawReleaseDefault = text; }

    int GetBuildMode() const { return buildMode; } // 0 Debug, 1 Release
    void SetBuildMode(int mode) { buildMode = mode; }

    // The library lists by TBuilderLibList; a list number outside 0..3 reads as empty and changes nothing.
    void AddLib(const std::string& name, int list);
    int GetLibCount(int list) const;
    std::string GetLib(int list, int index) const;
    void RemoveLib(int list, int index);
    void MoveLibUp(int list, int index);   // for 1 <= index < count
    void MoveLibDown(int list, int index); // for 0 <= index < count-1
    void ClearLibs(int list);

private:
    std::vector<std::unique_ptr<TBuilderOptionCategory>> categories;
    std::string rawDebugUser;
    std::string rawReleaseUser;
    std::string rawDebugDefault;
    std::string rawReleaseDefault;
    int buildMode = 0;
    std::vector<std::string> libs[4];

    std::vector<std::string>* Libs(int list);
    const std::vector<std::string>* Libs(int list) const;
};
