#pragma once
// The configuration dialogs as the main window's commands open them: each is created, shown modally and
// freed by the caller.
#include <functional>
#include <string>

class QWidget;
class TCommandRegistry;
class TConfigHost;
class TProject;

// "Build Options...": the global configurations, configFile shown first.
void ShowBuildOptions(QWidget* owner, TConfigHost& host, const std::string& configFile);
// "Settings...": the configurations of project.
void ShowProjectSettings(QWidget* owner, TConfigHost& host, TProject& project);
// Build Options...: execution and update; globalConfigFile names the file it shows first when it runs.
void RegisterConfigCommands(TCommandRegistry& commands, QWidget* owner, TConfigHost& host,
                            std::function<std::string()> globalConfigFile);
