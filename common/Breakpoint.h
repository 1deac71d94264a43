#pragma once
// One breakpoint of a project: the file and line, the debugger's number for it and its condition.
#include <string>

class TBreakpoint {
public:
    TBreakpoint() = default;
    TBreakpoint(const std::string& fileName, int line) : fileName(fileName), line(line) {}
    TBreakpoint(const TBreakpoint&) = default;
    TBreakpoint& operator=(const TBreakpoint&) = default;

    int GetNumber() const { return number; } // 0 while the debugger has none
    void SetNumber(int value) { number = value; }
    const std::string& GetFileName() const { return fileName; }
    void SetFileName(const std::string& value) { fileName = value; }
    int GetLine() const { return line; }
    void SetLine(int value) { line = value; }
    const std::string& GetCondition() const { return condition; }
    void SetCondition(const std::string& value) { condition = value; }
    std::string GetEncodedCondition() const; // entity-encoded

private:
    int number = 0;
    std::string fileName; // compared byte for byte
    int line = 0;
    std::string condition;
};
