/*
 * Opens the two configuration dialogs, each a local object that lives until RunConfigDialog
 * returns, and binds the first of them to a menu command.
 */
#include "ConfigCommands.h"

#include "BuildOptionsForm.h"
#include "CommandRegistry.h"
#include "ConfigControls.h"
#include "ProjectSettingsForm.h"

void ShowBuildOptions(QWidget* owner, TConfigHost& host, const std::string& configFile) {
    TBuildOptionsForm form(owner, host, configFile);
    RunConfigDialog(form);
}

void ShowProjectSettings(QWidget* owner, TConfigHost& host, TProject& project) {
    TProjectSettingsForm form(owner, host, project);
    RunConfigDialog(form);
}

void RegisterConfigCommands(TCommandRegistry& commands, QWidget* owner, TConfigHost& host,
                            std::function<std::string()> globalConfigFile) {
    // The command keeps owner and a reference to host, so both must outlive it. file() is called
    // at each execution, not at registration, so the dialog gets the name valid at that moment.
    commands.Bind(
        "act_BuildOptions",
        [owner, &host, file = std::move(globalConfigFile)] { ShowBuildOptions(owner, host, file()); },
        [] { return true; });
    commands.Place("menu_Build", 5, {"act_BuildOptions"}, 1); // after Parameters
}
