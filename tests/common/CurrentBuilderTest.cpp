// The configuration in force and its include folders.
#include <memory>

#include "BuilderFile.h"
#include "BuilderPaths.h"
#include "CurrentBuilder.h"
#include "Project.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TBuilderFile> Config(const std::string& name) {
    auto config = std::make_unique<TBuilderFile>();
    config->SetName(name);
    return config;
}

// The project's version is decided first: the 1.0 project has a Debug configuration that DefConfig
// names, and it still gets the global builder. Only an empty DefConfig falls back to the first
// configuration; a name that matches none gives null, neither the global builder nor the first
// one.
TEST(CurrentBuilderTest, ChoosesTheConfigurationInForce) {
    TBuilderFile global;
    struct TCase {
        const char* name;
        const char* version;
        std::vector<std::string> configs;
        const char* defConfig;
        const char* expected; // name of the result; "global"; nullptr for none
    };
    const TCase cases[] = {
        {"old project builds globally", "1.0", {"Debug"}, "Debug", "global"},
        {"no configurations builds globally", "2.0", {}, "Debug", "global"},
        {"DefConfig names one", "2.0", {"Debug", "Release"}, "Release", "Release"},
        {"DefConfig names none of them", "2.0", {"Debug"}, "Gone", nullptr},
        {"empty DefConfig takes the first", "2.0", {"Debug", "Release"}, "", "Debug"},
    };
    // Without a project the global pointer comes back as it is, null included.
    EXPECT_EQ(GetCurrentBuilder(nullptr, &global), &global);
    EXPECT_EQ(GetCurrentBuilder(nullptr, nullptr), nullptr);
    for (const TCase& c : cases) {
        TProject project("p", "/tmp/p.qvp", c.version, false);
        for (const std::string& n : c.configs) {
            auto config = Config(n);
            ASSERT_TRUE(project.AddConfig(config)) << c.name;
        }
        project.SetDefConfig(c.defConfig);
        TBuilderFile* result = GetCurrentBuilder(&project, &global);
        // Null has to be tested first, because building a std::string from a null pointer is
        // undefined.
        if (!c.expected)
            EXPECT_EQ(result, nullptr) << c.name;
        else if (std::string(c.expected) == "global")
            EXPECT_EQ(result, &global) << c.name;
        else
            EXPECT_EQ(result ? result->GetName() : "(none)", c.expected) << c.name;
    }
}

TEST(CurrentBuilderTest, IncludePathPutsInTheInstallationOnce) {
    TBuilderPaths paths;
    // Only the first $(QVRoot) gives way to /opt/q; the second stays in the result as plain text.
    paths.AddPath("$(QVRoot)/include/$(QVRoot)");
    paths.AddPath("/usr/include");
    EXPECT_EQ(GetIncludePath(paths, 0, "/opt/q"), "/opt/q/include/$(QVRoot)");
    EXPECT_EQ(GetIncludePath(paths, 1, "/opt/q"), "/usr/include");
    // With two paths the valid indexes are 0 and 1; an index on either side gives an empty text.
    EXPECT_EQ(GetIncludePath(paths, 2, "/opt/q"), "");
    EXPECT_EQ(GetIncludePath(paths, -1, "/opt/q"), "");
}

} // namespace
