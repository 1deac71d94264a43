#pragma once
// The tools of a build configuration: each command names a program, its parameter template and the source
// extensions it takes; the list also names the compiler-message handler plug-in a build loads.
#include <memory>
#include <string>
#include <vector>

// The common base of a command and an action, so that an action's step can refer to either. The kind tells
// them apart: 0 command, 1 action.
class TCommandObject {
public:
    explicit TCommandObject(const std::string& name) : name(name) {}
    TCommandObject(const TCommandObject&) = delete;
    TCommandObject& operator=(const TCommandObject&) = delete;

    int GetKind() const { return kind; }
    void SetKind(int value) { kind = value; }
    const std::string& GetName() const { return name; }

protected:
    // Never deleted through the base: the owning lists hold the derived types.
    ~TCommandObject() = default;

private:
    int kind = 1;
    std::string name;
};

class TBuilderCommand : public TCommandObject {
public:
    TBuilderCommand(const std::string& name, const std::string& program, const std::string& parameter,
                    const std::string& fileExt, const std::string& target, bool programEnabled, bool parameterEnabled,
                    bool fileExtEnabled, const std::string& msgId, bool io, const std::string& targetType,
                    const std::string& currentDir);

    const std::string& GetProgram() const { return program; }
    const std::string& GetParameter() const { return parameter; }
    const std::string& GetTarget() const { return target; }
    const std::string& GetFileExt() const { return fileExt; }
    const std::string& GetMsgID() const { return msgId; }
    const std::string& GetTargetType() const { return targetType; }
    const std::string& GetCurrentDir() const { return currentDir; }
    bool IsProgramEnabled() const { return programEnabled; }
    bool IsParameterEnabled() const { return parameterEnabled; }
    bool IsFileExtEnabled() const { return fileExtEnabled; }
    bool GetIo() const { return io; }

    void SetProgram(const std::string& text) { program = text; }
    void SetParameter(const std::string& text) { parameter = text; }
    void SetFileExt(const std::string& text) { fileExt = text; }

private:
    std::string program;
    std::string parameter;
    std::string target;
    std::string fileExt; // ';'-separated source extensions
    bool programEnabled;
    bool parameterEnabled;
    bool fileExtEnabled;
    std::string msgId;
    bool io; // output captured and handed to the message handler
    std::string targetType;
    std::string currentDir;
};

class TBuilderCommands {
public:
    TBuilderCommands() = default;
    TBuilderCommands(const TBuilderCommands&) = delete;
    TBuilderCommands& operator=(const TBuilderCommands&) = delete;

    // Appends a new command and returns it; its kind is still 1 until the caller sets it.
    TBuilderCommand* AddCommand(const std::string& name, const std::string& program, const std::string& parameter,
                                const std::string& fileExt, const std::string& target, bool programEnabled,
                                bool parameterEnabled, bool fileExtEnabled, const std::string& msgId, bool io,
                                const std::string& targetType, const std::string& currentDir);
    TBuilderCommand* FindCommand(const std::string& name) const; // byte for byte; null when none
    TBuilderCommand* GetCommand(int index) const;                // null out of range
    int GetCount() const { return static_cast<int>(commands.size()); }
    const std::string& GetMsgHandler() const { return msghandler; }
    void SetMsgHandler(const std::string& text) { msghandler = text; }

private:
    std::vector<std::unique_ptr<TBuilderCommand>> commands;
    std::string msghandler;
};
