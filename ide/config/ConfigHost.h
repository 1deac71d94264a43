#pragma once
// What the configuration pages and dialogs ask of the program: the installation folder, loading a
// configuration file the way the build loads them (with its one memory of the last failure), making a
// configuration the global one, the main window's configuration box and run parameters, and the filters of the
// file dialogs. The build subsystem provides it; tests and the test driver provide stand-ins.
#include <memory>
#include <string>

class TBuilderFile;

class TConfigHost {
public:
    virtual ~TConfigHost() = default;

    virtual std::string InstallDir() = 0;
    // 1 loaded into slot; 0 failed: reported (76022-76024) unless the same file failed last time, and slot is
    // then left as it was.
    virtual int LoadBuilderFile(std::unique_ptr<TBuilderFile>& slot, const std::string& path) = 0;
    // Makes config/<name>.cfg the global configuration; 0 when it cannot be loaded.
    virtual int SetGlobalBuildConfig(const std::string& name) = 0;
    // The main window's configuration box is filled again.
    virtual void FillBuildConfigCombo() = 0;
    // The run parameters of the global configuration.
    virtual std::string GetParameters() = 0;
    // The filters of the Add Library and build-log dialogs ("description|patterns|...").
    virtual std::string LibraryFilter() = 0;
    virtual std::string LogFilter() = 0;
    // The settings store that <Reg> rules read.
    virtual std::string SettingsStoreFile() = 0;
};

// Loads path into slot; a refused load (the same file failed last time) empties slot too, so that nothing
// from before is shown, applied or copied.
int LoadConfigInto(TConfigHost& host, std::unique_ptr<TBuilderFile>& slot, const std::string& path);
