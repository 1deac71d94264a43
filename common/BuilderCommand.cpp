/*
 * Stores the commands of a build configuration and finds them by name or index. The list owns each
 * command and hands out plain pointers, which the steps of actions keep. Nothing here removes a
 * command, so those pointers hold until the list is destroyed.
 */
#include "BuilderCommand.h"

// The extensions come before the target in the parameters but after it among the members; both are
// strings, so swapped arguments would still compile.
TBuilderCommand::TBuilderCommand(const std::string& name, const std::string& program, const std::string& parameter,
                                 const std::string& fileExt, const std::string& target, bool programEnabled,
                                 bool parameterEnabled, bool fileExtEnabled, const std::string& msgId, bool io,
                                 const std::string& targetType, const std::string& currentDir)
    : TCommandObject(name), program(program), parameter(parameter), target(target), fileExt(fileExt),
      programEnabled(programEnabled), parameterEnabled(parameterEnabled), fileExtEnabled(fileExtEnabled), msgId(msgId),
      io(io), targetType(targetType), currentDir(currentDir) {}

TBuilderCommand* TBuilderCommands::AddCommand(const std::string& name, const std::string& program,
                                              const std::string& parameter, const std::string& fileExt,
                                              const std::string& target, bool programEnabled, bool parameterEnabled,
                                              bool fileExtEnabled, const std::string& msgId, bool io,
                                              const std::string& targetType, const std::string& currentDir) {
    // Each command is allocated separately, so growth of the vector moves only the owning pointers
    // and not the commands.
    commands.push_back(std::make_unique<TBuilderCommand>(name, program, parameter, fileExt, target, programEnabled,
                                                         parameterEnabled, fileExtEnabled, msgId, io, targetType,
                                                         currentDir));
    return commands.back().get();
}

TBuilderCommand* TBuilderCommands::FindCommand(const std::string& name) const {
    // Scans in order of insertion, so of two commands with one name the earlier is found.
    for (const auto& command : commands)
        if (command->GetName() == name)
            return command.get();
    return nullptr;
}

TBuilderCommand* TBuilderCommands::GetCommand(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return commands[static_cast<size_t>(index)].get();
}
