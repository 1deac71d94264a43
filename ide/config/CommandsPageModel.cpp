/*
 * Keeps the selection and the shown texts of the commands page and writes changes through to the
 * bound configuration objects. SetCommands collects the names and selects the first entry of each
 * list; selecting loads an entry's values through the same setters that the edits use. The model
 * owns none of the objects it points to, so Clear only forgets them.
 */
#include "CommandsPageModel.h"

#include "BuilderAction.h"
#include "BuilderCommand.h"

// Nothing is put in place of a break: "-c\r\n-O2" becomes "-c-O2", so a blank between two
// arguments has to be typed.
std::string JoinedCommandLine(const std::string& text) {
    std::string r;
    for (char c : text)
        if (c != '\r' && c != '\n')
            r += c;
    return r;
}

void TCommandsPageModel::SetCommands(TBuilderCommands* commands, TBuilderActions* actions) {
    // The old pointers are dropped first, so that no setter called below can write into the
    // previous configuration.
    Clear();
    Commands = commands;
    Actions = actions;
    if (commands)
        for (int i = 0; i < commands->GetCount(); ++i)
            if (TBuilderCommand* c = commands->GetCommand(i))
                CommandNames.push_back(c->GetName());
    if (actions)
        for (int i = 0; i < actions->GetCount(); ++i)
            if (TBuilderAction* a = actions->GetAction(i))
                ActionNames.push_back(a->GetName());
    if (!CommandNames.empty())
        SelectCommand(0);
    if (!ActionNames.empty())
        SelectAction(0);
}

void TCommandsPageModel::SelectCommand(int index) {
    if (!Commands || index < 0 || index >= static_cast<int>(CommandNames.size()))
        return;
    CommandIndex = index;
    CurrentCommand = Commands->GetCommand(index);
    if (!CurrentCommand)
        return;
    // The values are copied before the first setter runs, since the setters write into the very
    // command they are read from.
    const std::string program = CurrentCommand->GetProgram(), parameter = CurrentCommand->GetParameter(),
                      ext = CurrentCommand->GetFileExt();
    SetProgramFile(program);
    SetCommandLine(parameter);
    SetFileExt(ext);
}

void TCommandsPageModel::SelectAction(int index) {
    // A bad index drops the current action, whereas SelectCommand keeps the current command.
    if (!Actions || index < 0 || index >= static_cast<int>(ActionNames.size())) {
        CurrentAction = nullptr;
        return;
    }
    ActionIndex = index;
    CurrentAction = Actions->GetAction(index);
    if (!CurrentAction)
        return;
    const std::string pre = CurrentAction->GetPreAction(), post = CurrentAction->GetPostAction();
    const bool con = CurrentAction->GetPostActionCon() != 0;
    SetPreAction(pre);
    SetPostAction(post);
    SetPostActionCondition(con);
}

void TCommandsPageModel::SetProgramFile(const std::string& text) {
    ProgramFile = text;
    // An emptied box keeps the command's program.
    if (CurrentCommand && !text.empty())
        CurrentCommand->SetProgram(text);
    Modified = true;
}

void TCommandsPageModel::SetCommandLine(const std::string& text) {
    CommandLine = text;
    if (CurrentCommand)
        CurrentCommand->SetParameter(JoinedCommandLine(text));
    Modified = true;
}

void TCommandsPageModel::SetFileExt(const std::string& text) {
    FileExt = text;
    // As with the program, an emptied box changes only the shown text; the command keeps its
    // extensions.
    if (CurrentCommand && !text.empty())
        CurrentCommand->SetFileExt(text);
    Modified = true;
}

void TCommandsPageModel::SetPreAction(const std::string& text) {
    PreAction = text;
    // Without a current action only the shown text changes, and the page is not marked as
    // modified.
    if (!CurrentAction)
        return;
    CurrentAction->SetPreAction(text);
    Modified = true;
}

void TCommandsPageModel::SetPostAction(const std::string& text) {
    PostAction = text;
    if (!CurrentAction)
        return;
    CurrentAction->SetPostAction(text);
    Modified = true;
}

void TCommandsPageModel::SetPostActionCondition(bool ticked) {
    PostActionCondition = ticked;
    if (!CurrentAction)
        return;
    CurrentAction->SetPostActionCon(ticked ? 1 : 0);
    Modified = true;
}

// Modified is left alone, so clearing the page does not discard the mark of an earlier edit.
void TCommandsPageModel::Clear() {
    Commands = nullptr;
    Actions = nullptr;
    CurrentCommand = nullptr;
    CurrentAction = nullptr;
    CommandNames.clear();
    ActionNames.clear();
    CommandIndex = ActionIndex = -1;
    ProgramFile.clear();
    CommandLine.clear();
    FileExt.clear();
    PreAction.clear();
    PostAction.clear();
    PostActionCondition = false;
}
