// qvcheck autodetect ROOT: the folders Auto-detect appends with ROOT as the one chosen installation folder and
// the patterns of the shipped GCC template: "inc PATH", "lib PATH", "exe PATH" lines in the order of the
// Directories page's lists. ROOT not a folder: a message, exit 1.
//
// qvcheck newconfig TEMPLATE NAME OUTDIR: OK of the New Configuration dialog with the save flag, OUTDIR as the
// config folder (its configurations are the list's entries): the written path. A refusal prints its English
// message, a template the reader refuses "error N"; exit 1 for both.
//
// qvcheck options CONFIG PAGE: what the Compiler, Linker or Others page shows of CONFIG in its compiler
// options' mode, one line per control: "TICKED|UNTICKED|VALUE  CAPTION  SWITCH" (line breaks as \n).
#include "QvCheck.h"

#include <cstdio>

#include "BuilderFile.h"
#include "CompilerAutoDetect.h"
#include "CompilerPageModel.h"
#include "ConfigHost.h"
#include "Helperfunctions.h"
#include "LinkerPageModel.h"
#include "NewConfigModel.h"
#include "OthersPageModel.h"
#include "Path.h"
#include "PromptService.h"

namespace {

int CheckAutoDetect(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qvcheck autodetect ROOT\n");
        return 64;
    }
    if (!DirectoryExists(args[0])) {
        std::printf("not a folder: %s\n", args[0].c_str());
        return 1;
    }
    TBuilderFile rules;
    if (!rules.LoadFromFile(std::string(QV_DATA_DIR) + "/gcc.bdr")) {
        std::printf("error %d\n", rules.GetLastError());
        return 1;
    }
    TBuilderPaths inc, lib, exe;
    for (auto [from, to] : {std::pair{&rules.GetIncPaths(), &inc}, std::pair{&rules.GetLibPaths(), &lib},
                            std::pair{&rules.GetExePaths(), &exe}})
        for (int i = 0; i < from->GetPatternCount(); ++i)
            to->AddPattern(from->GetPattern(i));
    AppendMatchingFolders({args[0]}, inc, lib, exe);
    for (auto [kind, paths] : {std::pair{"inc", &inc}, std::pair{"lib", &lib}, std::pair{"exe", &exe}})
        for (int i = 0; i < paths->GetPathCount(); ++i)
            std::printf("%s %s\n", kind, paths->GetPath(i).c_str());
    return 0;
}
QV_CHECK_COMMAND("autodetect", "ROOT", CheckAutoDetect);

// Loads as the program does, remembering the reader's code instead of showing it.
class TDriverHost : public TConfigHost {
public:
    explicit TDriverHost(std::string installDir) : installDir(std::move(installDir)) {}
    std::string InstallDir() override { return installDir; }
    int LoadBuilderFile(std::unique_ptr<TBuilderFile>& slot, const std::string& path) override {
        slot = std::make_unique<TBuilderFile>();
        if (slot->LoadFromFile(path))
            return 1;
        Error = slot->GetLastError();
        slot.reset();
        return 0;
    }
    int SetGlobalBuildConfig(const std::string&) override { return 0; }
    void FillBuildConfigCombo() override {}
    std::string GetParameters() override { return std::string(); }
    std::string LibraryFilter() override { return std::string(); }
    std::string LogFilter() override { return std::string(); }
    std::string SettingsStoreFile() override { return std::string(); }
    int Error = 0;

private:
    std::string installDir;
};

int CheckNewConfig(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: qvcheck newconfig TEMPLATE NAME OUTDIR\n");
        return 64;
    }
    TScriptedPromptService prompts;
    TPromptServiceScope scope(prompts);
    TDriverHost host(ExtractFileDir(ExtractFileDir(args[0])));
    std::vector<std::string> entries, paths;
    ScanConfigFiles(entries, paths, args[2], false);
    TNewConfigModel model(host, true, entries);
    model.ConfigFolder = args[2];
    model.UseTemplate(args[0]);
    if (!model.Template) {
        std::printf("error %d\n", host.Error);
        return 1;
    }
    if (model.Accept(args[1]) != 0) {
        for (const auto& shown : prompts.shown)
            std::printf("%s\n", shown.text.c_str());
        return 1;
    }
    std::printf("%s\n", model.WrittenPath.c_str());
    return 0;
}
QV_CHECK_COMMAND("newconfig", "TEMPLATE NAME OUTDIR", CheckNewConfig);

std::string Escaped(const std::string& text) {
    std::string r;
    for (char c : text) {
        if (c == '\n')
            r += "\\n";
        else if (c != '\r')
            r += c;
    }
    return r;
}

void Line(const char* state, const std::string& caption, const std::string& value) {
    std::printf("%s  %s  %s\n", state, caption.c_str(), Escaped(value).c_str());
}

int CheckOptions(const std::vector<std::string>& args) {
    if (args.size() != 2 || (args[1] != "Compiler" && args[1] != "Linker" && args[1] != "Others")) {
        std::fprintf(stderr, "usage: qvcheck options CONFIG Compiler|Linker|Others\n");
        return 64;
    }
    TBuilderFile config;
    if (!config.LoadFromFile(args[0])) {
        std::printf("error %d\n", config.GetLastError());
        return 1;
    }
    // The pages show the compiler options' mode: the host switches both option sets together.
    config.GetLinkerOptions().SetBuildMode(config.GetCompilerOptions().GetBuildMode());
    if (args[1] == "Compiler") {
        TCompilerPageModel page;
        page.SetOptions(&config.GetCompilerOptions());
        for (int c = 0; c < static_cast<int>(page.Categories.size()); ++c) {
            page.ChooseCategory(c);
            for (const TCompilerPageModel::TItem& item : page.Items)
                Line(item.Ticked ? "TICKED" : "UNTICKED", item.Desc, item.Option->GetValue());
        }
        Line("VALUE", "Raw Options", page.RawOptions);
    } else if (args[1] == "Linker") {
        TLinkerPageModel page;
        page.SetOptions(&config.GetLinkerOptions());
        for (const std::string& library : page.Libraries)
            Line("VALUE", "Link Libraries", library);
        Line("VALUE", "Linker Options", page.RawOptions);
    } else {
        TOthersPageModel page;
        page.SetConfig(&config);
        Line("VALUE", "Library extension", page.LibExt);
        Line("VALUE", "Object file extension", page.ObjExt);
        Line("VALUE", "Resource object file prefix", page.ResExt);
        std::printf("%s  Save Build Log\n", page.SaveBuildLog ? "TICKED" : "UNTICKED");
        Line("VALUE", "Log File", page.BuildLogFile);
    }
    return 0;
}
QV_CHECK_COMMAND("options", "CONFIG Compiler|Linker|Others", CheckOptions);

} // namespace
