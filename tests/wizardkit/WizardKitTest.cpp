// The wizard library through a host program that loads it by name: Cancel leaves the caller's buffers, OK fills
// them; a relative location goes under the Documents folder; no templates: nothing can be created.
#include "Path.h"
#include "Process.h"
#include "TextFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// A throwaway install root with one compiler config and one template, plus an empty home, made
// anew for each test. dir must stay declared before root, whose initializer uses it.
struct THost {
    TTempDir dir;
    std::string root;
    THost() : root(dir / "install") {
        dir.Write("install/config/GCC.cfg", ReadAllBytes(std::string(QV_DATA_DIR) + "/config/GCC.cfg"));
        dir.Write("install/templates/ConsoleC.cpt", ReadAllBytes(std::string(QV_DATA_DIR) + "/templates/ConsoleC.cpt"));
        std::filesystem::create_directories(dir / "home");
    }
    // Runs the host program once and gives its report lines in printed order, then the exit code;
    // a failed start gives the single line "not started".
    std::vector<std::string> Run(const std::string& rootDir, const std::string& action, const std::string& location,
                                 const std::string& history) {
        TProcess process;
        TProcessOptions options;
        // The temporary HOME keeps the user's own Documents folder out of the test, and the
        // offscreen platform lets Qt run without a display.
        options.environment = {{"HOME", dir / "home"}, {"QT_QPA_PLATFORM", "offscreen"}};
        if (!process.Start({QV_WIZARDKIT_HOST, QV_WIZARDKIT, rootDir, action, location, history}, "", options))
            return {"not started"};
        process.Wait();
        std::vector<std::string> lines;
        // Only the host's own report; Qt may add notes of its own.
        for (const std::string& line : SplitLines(process.TakeOutput()))
            for (const char* key : {"result ", "location ", "history ", "projectFile ", "dialogs "})
                if (line.rfind(key, 0) == 0)
                    lines.push_back(line);
        // A host that fails before reporting leaves just this line, so the comparison still shows
        // its code.
        lines.push_back("exit " + std::to_string(process.ExitCode()));
        return lines;
    }
};

} // namespace

TEST(WizardKit, CancelLeavesTheBuffers) {
    THost host;
    // The host turns '|' into CR LF before the call and back when printing, so "/a|/b" is two
    // history entries; "untouched" is what it put into the project file buffer beforehand.
    EXPECT_EQ(host.Run(host.root, "cancel", "/somewhere", "/a|/b"),
              (std::vector<std::string>{"result 0", "location /somewhere", "history /a|/b", "projectFile untouched",
                                        "dialogs cleared", "exit 0"}));
}

TEST(WizardKit, OkFillsTheBuffersWithTheCreatedProject) {
    THost host;
    const std::string location = host.dir / "work";
    EXPECT_EQ(host.Run(host.root, "ok:demo", location, ""),
              (std::vector<std::string>{"result 1", "location " + location, "history " + location,
                                        "projectFile " + location + "/demo/demo.qvp", "dialogs cleared", "exit 0"}));
    EXPECT_TRUE(FileExists(location + "/demo/demo.qvp"));
    EXPECT_TRUE(FileExists(location + "/demo/demo.c"));

    // A relative location: under the Documents folder, which becomes the location.
    const std::string documents = host.dir / "home/Documents";
    std::filesystem::create_directories(documents);
    // "projects" stays in the project file's path, but the location returned is Documents alone,
    // which also goes ahead of the two older history entries.
    EXPECT_EQ(
        host.Run(host.root, "ok:rel", "projects", "/old|" + location),
        (std::vector<std::string>{"result 1", "location " + documents, "history " + documents + "|/old|" + location,
                                  "projectFile " + documents + "/projects/rel/rel.qvp", "dialogs cleared", "exit 0"}));
    EXPECT_TRUE(FileExists(documents + "/projects/rel/rel.qvp"));
}

TEST(WizardKit, WithoutTemplatesNothingIsCreated) {
    THost host;
    // The "empty" folder is never created, so this root has no templates. If OK stays disabled,
    // the host presses Cancel after 20 tries, so the run still ends.
    const std::vector<std::string> out = host.Run(host.dir / "empty", "ok:demo", host.dir / "work", "");
    EXPECT_EQ(out, (std::vector<std::string>{"result 0", "location " + host.dir / "work", "history ",
                                             "projectFile untouched", "dialogs cleared", "exit 0"}));
}
