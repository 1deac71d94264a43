#pragma once
// The Tools menu's option dialogs as commands: Environment Options and Editor Properties.
#include <functional>
#include <string>

class QWidget;
class TCommandRegistry;
class TEnvOptionsHost;
class TFileCommands;

// Execution and update of both; installDir is asked when Editor Properties runs.
void RegisterOptionsCommands(TCommandRegistry& commands, QWidget* owner, TEnvOptionsHost& environment,
                             TFileCommands& editors, std::function<std::string()> installDir);
