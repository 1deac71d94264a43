#pragma once
// The Commands page without widgets: the commands (program, command line, extensions) and the actions (pre-
// and post-action commands, the post-action's condition) of the bound configuration.
#include <string>
#include <vector>

class TBuilderAction;
class TBuilderActions;
class TBuilderCommand;
class TBuilderCommands;

class TCommandsPageModel {
public:
    TBuilderCommands* Commands = nullptr;
    TBuilderActions* Actions = nullptr;
    TBuilderCommand* CurrentCommand = nullptr;
    TBuilderAction* CurrentAction = nullptr;
    bool Modified = false;

    std::vector<std::string> CommandNames, ActionNames;
    int CommandIndex = -1, ActionIndex = -1;
    // The shown texts; CommandLine as typed, line breaks kept.
    std::string ProgramFile, CommandLine, FileExt, PreAction, PostAction;
    bool PostActionCondition = false;

    void SetCommands(TBuilderCommands* commands, TBuilderActions* actions);
    // Showing re-stores the shown values into the command (action) and marks the page, as the boxes' handlers
    // run for text the page puts there.
    void SelectCommand(int index);
    void SelectAction(int index);
    void SetProgramFile(const std::string& text);
    void SetCommandLine(const std::string& text);
    void SetFileExt(const std::string& text);
    void SetPreAction(const std::string& text);
    void SetPostAction(const std::string& text);
    void SetPostActionCondition(bool ticked);
    bool ConditionEnabled() const { return CurrentAction && !PostAction.empty(); }
    void Clear();
};

// A command line as stored: every CR and LF removed.
std::string JoinedCommandLine(const std::string& text);
