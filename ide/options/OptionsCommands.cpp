/*
 * Binds two always enabled commands to their dialogs and places them in the Tools menu. The
 * handlers keep references to environment and editors, so both must outlive the commands.
 */
#include "OptionsCommands.h"

#include "CommandRegistry.h"
#include "EditorPropertiesForm.h"
#include "EnvOptionsForm.h"

void RegisterOptionsCommands(TCommandRegistry& commands, QWidget* owner, TEnvOptionsHost& environment,
                             TFileCommands& editors, std::function<std::string()> installDir) {
    const auto always = [] { return true; };
    commands.Bind(
        "act_EnvOptions", [owner, &environment] { ShowEnvironmentOptions(owner, environment); }, always);
    commands.Bind(
        "act_EditorProp",
        [owner, &editors, installDir = std::move(installDir)] { ShowEditorProperties(owner, editors, installDir()); },
        always);
    // Place names the commands bound just above.
    commands.Place("menu_Tools", 1, {"act_EnvOptions", "act_EditorProp"});
}
