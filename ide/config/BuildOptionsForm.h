#pragma once
// The "Build Options" dialog: the global configurations of the installation's "config" folder, one shown at a
// time on the five option pages; switch, New, Save As, Remove, Debug/Release, and Apply, which writes the shown
// configuration and makes it the global one.
#include <string>
#include <vector>

#include "ConfigDialog.h"

class TConfigHost;

class TBuildOptionsForm : public TConfigDialog {
    Q_OBJECT
public:
    // configFile: the file of the configuration shown first.
    TBuildOptionsForm(QWidget* owner, TConfigHost& host, const std::string& configFile);
    ~TBuildOptionsForm() override;

    std::string ConfigFile;
    std::vector<std::string> ConfigFiles;

    bool LoadConfig(const std::string& path);
    void FillConfigList(const std::string& path);
    std::string GetConfigName() const;
    void ApplyLanguage();

    void FormShow() override;
    void combox_BuildConfigChange() override;
    void menu_NewConfigClick() override;
    void menu_SaveConfigAsClick() override;
    void menu_RemoveConfigClick() override;
    void act_ApplyBtnExecute() override;

protected:
    void done(int result) override;
    void MarkShownMode() override;

private:
    void AddEntryAndShow(const std::string& path, const std::string& name);
    TConfigHost& host;
};

extern TBuildOptionsForm* BuildOptionsForm;
