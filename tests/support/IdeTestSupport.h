#pragma once
// Shared set-up of the main-window tests: a settings store with the installation's defaults in a scratch
// folder, and links whose answers a test sets and whose calls it reads.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Links.h"
#include "MainForm.h"
#include "MainSettings.h"
#include "PromptService.h"
#include "Registry.h"
#include "TempDir.h"

#include <gtest/gtest.h>

// Scripted prompts for tests that make a project current: the build commands' idle update then asks whether a
// project without configurations may build with the global one. That question has its own tests; here it is
// declined and left out of the record.
class TProjectPrompts : public TScriptedPromptService {
public:
    int MessageBox(const std::string& text, const std::string& caption, int flags) override {
        if (text.rfind("The project does not contain any Build Configuration", 0) == 0)
            return IDCANCEL;
        return TScriptedPromptService::MessageBox(text, caption, flags);
    }
};

inline std::string MakeDefaultStore(const TTempDir& dir, const std::function<void(TRegistry&)>& edit = {}) {
    std::string file = dir / "registry.reg";
    TRegistry reg(file);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.ImportRegFile(std::string(QV_DATA_DIR) + "/settings.reg")) << reg.LastError();
    EXPECT_TRUE(reg.OpenKey(SettingsKey, false));
    reg.WriteString("InstallDir", dir / "install");
#ifdef QV_SYMPARSE_LIB
    // The scratch installation carries the source parser, as an installed one does.
    std::filesystem::create_directories(dir / "install");
    std::filesystem::copy_file(QV_SYMPARSE_LIB, dir / "install/symparse.so",
                               std::filesystem::copy_options::overwrite_existing);
#endif
    // Empty tool and help lists, as a fresh installation has lists of its own (a missing one is reported).
    std::filesystem::create_directories(dir / "install");
    for (const char* name : {"Tools", "Helps"})
        if (!std::filesystem::exists(dir / ("install/" + std::string(name) + ".dat")))
            std::ofstream(dir / ("install/" + std::string(name) + ".dat"), std::ios::binary)
                << "<" << name << " version=\"1.0\">\r\n</" << name << ">\r\n";
    // The scratch installation has no global configuration; a test that builds names one itself.
    reg.WriteString("BuildConfigName", "");
    if (edit)
        edit(reg);
    EXPECT_TRUE(reg.CloseKey());
    return file;
}

// Every subsystem's door in one object, whose answers a test sets and whose calls it reads.
class TFakeLinks : public TEditorLink,
                   public TProjectLink,
                   public TBuildLink,
                   public TDebugLink,
                   public TCodeIntelLink,
                   public TToolsLink,
                   public THelpLink {
public:
    std::vector<std::string>& calls;
    explicit TFakeLinks(std::vector<std::string>& calls) : calls(calls) {}

    TLinks Links() { return {this, this, this, this, this, this, this}; }
    // The wiring that links this object as every subsystem.
    TWiring Wiring() {
        return [this](TMainForm&, TLinks& links) {
            links = Links();
            return nullptr;
        };
    }

    bool buildRunning = false, debugger = false, tools = false, editorStays = false, group = false,
         groupCancels = false, project = false, projectModified = false, parser = false, openSucceeds = true;
    std::string projectName = "hello", projectFile;
    std::optional<TEditorStatus> editor;

    bool BuildThreadRunning() override { return buildRunning; }
    void StopBuildAndWait() override { calls.push_back("StopBuild"); }
    bool HasDebugger() override { return debugger; }
    void StopAndFreeDebugger() override { calls.push_back("FreeDebugger"); }
    bool HasRunningTools() override { return tools; }
    void StopRunningTools() override { calls.push_back("StopTools"); }
    bool CloseAllEditors() override {
        calls.push_back("CloseAllEditors");
        return editorStays;
    }
    bool HasActiveEditor() override { return editor.has_value(); }
    std::optional<TEditorStatus> ActiveEditorStatus() override { return editor; }
    bool HasProjectGroup() override { return group; }
    bool CloseProjectGroupOnExit() override {
        calls.push_back("CloseProjectGroup");
        return groupCancels;
    }
    bool HasCurrentProject() override { return project; }
    std::string CurrentProjectName() override { return projectName; }
    bool CurrentProjectModified() override { return projectModified; }
    std::string CurrentProjectFileName() override { return projectFile; }
    bool HasParserThread() override { return parser; }
    void StopParserThreadAndWait() override { calls.push_back("StopParser"); }
    void FreeHighlighters() override { calls.push_back("FreeHighlighters"); }
    bool OpenFile(const std::string& path) override {
        calls.push_back("OpenFile " + path);
        return openSucceeds;
    }
    TProject* OpenProjectInGroup(const std::string& path, bool quiet) override {
        calls.push_back("OpenProject " + path + (quiet ? " quiet" : ""));
        return nullptr;
    }
    void OpenProjectGroup(const std::string& path) override { calls.push_back("OpenGroup " + path); }
    void ShowOpenedFile(const std::string& path) override { calls.push_back("ShowOpenedFile " + path); }
    void ProjectCaptionsChanged() override { calls.push_back("ProjectCaptionsChanged"); }
    std::string SaveEditorOptions() override {
        calls.push_back("WriteOtherSettings");
        return {};
    }
};
