#pragma once
// One user tool: a program the user registered once and starts from the Tools menu or by its shortcut.
#include <array>
#include <string>

class TTool {
public:
    explicit TTool(std::string name) : Name(std::move(name)) {}

    // Indexes of the control flags.
    enum { SaveAllFiles = 0, SaveActiveFile = 1, PauseWhenDone = 2, BeepWhenDone = 3 };

    const std::string& GetName() const { return Name; }
    void SetName(const std::string& v) { Name = v; }
    const std::string& GetProgram() const { return Program; }
    void SetProgram(const std::string& v) { Program = v; }
    const std::string& GetParameters() const { return Parameters; }
    void SetParameters(const std::string& v) { Parameters = v; }
    const std::string& GetWorkingDir() const { return WorkingDir; }
    void SetWorkingDir(const std::string& v) { WorkingDir = v; }
    int GetShortcut() const { return Shortcut; }
    void SetShortcut(int v) { Shortcut = v; }
    bool GetCaptureOutput() const { return CaptureOutput; }
    void SetCaptureOutput(bool v) { CaptureOutput = v; }
    int GetOutputMode() const { return OutputMode; }
    void SetOutputMode(int v) { OutputMode = v; }
    bool GetControlOption(int index) const { return index >= 0 && index < 4 && ControlOption[index]; }
    void SetControlOption(int index, bool on) {
        if (index >= 0 && index < 4)
            ControlOption[index] = on;
    }
    // The four flags as the file stores them: bit i is flag i.
    int GetControlBits() const;
    void SetControlBits(int bits);

    std::string Name;
    std::string Program;
    std::string Parameters;
    std::string WorkingDir;
    int Shortcut = 0;
    bool CaptureOutput = true;
    int OutputMode = 0; // 0 the message window, 1 a new file, 2 the active file
    std::array<bool, 4> ControlOption{false, true, true, true};
};
