#pragma once
// Folder lists of a build configuration (include, library, executable folders with the patterns that
// auto-detection matches below an installation) and the auto-detection rules themselves.
#include <string>
#include <vector>

class TBuilderPaths {
public:
    void AddPath(const std::string& path) { paths.push_back(path); }
    int GetPathCount() const { return static_cast<int>(paths.size()); }
    std::string GetPath(int index) const; // empty out of range
    void RemovePath(int index);
    void MovePathUp(int index);   // for 1 <= index < count
    void MovePathDown(int index); // for 0 <= index < count-1
    void AddPattern(const std::string& pattern) { patterns.push_back(pattern); }
    int GetPatternCount() const { return static_cast<int>(patterns.size()); }
    std::string GetPattern(int index) const; // empty out of range

private:
    std::vector<std::string> paths;
    std::vector<std::string> patterns;
};

class TBuilderAutoDetect {
public:
    void AddPath(const std::string& path) { paths.push_back(path); }
    int GetPathCount() const { return static_cast<int>(paths.size()); }
    std::string GetPath(int index) const; // empty out of range
    // A registry reference: key path and value name joined by '|'.
    void AddReg(const std::string& reg) { regs.push_back(reg); }
    int GetRegCount() const { return static_cast<int>(regs.size()); }
    std::string GetReg(int index) const; // empty out of range

private:
    std::vector<std::string> paths;
    std::vector<std::string> regs;
};
