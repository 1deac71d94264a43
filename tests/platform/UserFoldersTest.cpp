// The Documents folder: the environment, then xdg-user-dirs' file, then ~/Documents, then the home folder, each
// taken only when it is an existing folder.
#include "UserFolders.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

// Sets a variable for the test's life (unset when value is null) and restores it afterwards.
class TEnvVar {
public:
    TEnvVar(const char* name, const char* value) : name(name), had(std::getenv(name) != nullptr) {
        if (had)
            saved = std::getenv(name);
        Set(value);
    }
    ~TEnvVar() { Set(had ? saved.c_str() : nullptr); }
    void Set(const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    bool had;
    std::string saved;
};

} // namespace

TEST(UserFolders, DocumentsFolderFallsBackToAnExistingFolder) {
    TTempDir dir;
    const std::string home = dir / "home";
    std::filesystem::create_directories(dir / "home/Papers");
    std::filesystem::create_directories(dir / "elsewhere");
    TEnvVar homeVar("HOME", home.c_str()), config("XDG_CONFIG_HOME", nullptr), docs("XDG_DOCUMENTS_DIR", nullptr);

    // Nothing named and no ~/Documents: the home folder, never the file-system root.
    EXPECT_EQ(UserDocumentsFolder(), home);
    std::filesystem::create_directories(dir / "home/Documents");
    EXPECT_EQ(UserDocumentsFolder(), home + "/Documents");

    // The file of xdg-user-dirs, "$HOME" expanded; a named folder that does not exist counts for nothing.
    dir.Write("home/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                             "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ(UserDocumentsFolder(), home + "/Papers");
    dir.Write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n");
    EXPECT_EQ(UserDocumentsFolder(), home + "/Documents");
    dir.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + (dir / "elsewhere") + "/\"\n");
    config.Set((dir / "cfg").c_str());
    EXPECT_EQ(UserDocumentsFolder(), dir / "elsewhere");

    // The environment comes first.
    docs.Set((home + "/Papers").c_str());
    EXPECT_EQ(UserDocumentsFolder(), home + "/Papers");
    docs.Set("relative/Papers");
    EXPECT_EQ(UserDocumentsFolder(), dir / "elsewhere");
}
