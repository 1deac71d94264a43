#include "ConfigCommands.h"

#include "BuildOptionsForm.h"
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
