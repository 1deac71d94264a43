#pragma once
// A stand-in for the program behind the configuration pages and dialogs: a scratch installation folder, loads
// that remember the last failure as the build's loader does, and a record of what the dialogs asked.
#include <memory>
#include <string>
#include <vector>

#include "BuilderFile.h"
#include "ConfigHost.h"
#include "Helperfunctions.h"
#include "Path.h"
#include "PromptService.h"

class TStubConfigHost : public TConfigHost {
public:
    explicit TStubConfigHost(std::string installDir) : installDir(std::move(installDir)) {}

    std::string InstallDir() override { return installDir; }
    int LoadBuilderFile(std::unique_ptr<TBuilderFile>& slot, const std::string& path) override {
        if (!failedPath.empty() && !PathsDiffer(path, failedPath))
            return 0;
        slot.reset();
        auto config = std::make_unique<TBuilderFile>();
        if (config->LoadFromFile(path)) {
            failedPath.clear();
            slot = std::move(config);
            return 1;
        }
        failedPath = path;
        ShowInfoMessage("load failed " + std::to_string(config->GetLastError()), 76024, MB_OK | MB_ICONERROR);
        return 0;
    }
    int SetGlobalBuildConfig(const std::string& name) override {
        GlobalName = name;
        return LoadBuilderFile(Global, JoinPath(installDir, "config/" + name + ".cfg"));
    }
    void FillBuildConfigCombo() override { ++ComboFills; }
    std::string GetParameters() override { return Parameters; }
    std::string LibraryFilter() override { return "Libraries|*.a;*.so"; }
    std::string LogFilter() override { return "Log files|*.log"; }
    std::string SettingsStoreFile() override { return StoreFile; }

    std::string GlobalName;
    std::unique_ptr<TBuilderFile> Global;
    int ComboFills = 0;
    std::string Parameters = "--global-args";
    std::string StoreFile;

private:
    std::string installDir;
    std::string failedPath;
};
