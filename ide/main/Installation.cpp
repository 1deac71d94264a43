/*
 * Prepares the settings store and the folder the IDE works in. The first start imports the
 * defaults, chooses between the installed folder and a per-user copy, and records the choice as
 * InstallDir. The template step reads that value back and fills gaps in the copy from the
 * installed folder, leaving files already there alone.
 */
#include "Installation.h"

#include <cstdlib>
#include <filesystem>

#include "MainSettings.h"
#include "Path.h"
#include "Registry.h"

std::string InstallDirBesideProgram(const std::string& programDir) {
    return CleanPath(JoinPath(programDir, "../share/quarvel"));
}

std::string UserInstallCopyDir() {
    std::string base;
    // An empty variable counts as unset. With neither variable usable the result is empty, and the
    // first start then records the installed folder even if it is read-only.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = JoinPath(home, ".local/share");
    return base.empty() ? std::string() : JoinPath(base, "quarvel");
}

TInstallResult EnsureFirstStartSettings(TRegistry& reg, const std::string& installDir, const std::string& userCopyDir) {
    TInstallResult result;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.KeyExists(SettingsKey))
        return result;
    result.FirstStart = true;
    std::string defaults = JoinPath(installDir, DefaultSettingsFileName);
    if (!reg.ImportRegFile(defaults)) {
        result.Ok = false;
        result.Error = reg.LastError();
        return result;
    }
    std::string folder = installDir;
    // The temp subfolder stands for the whole installation here: if it is writable, the installed
    // folder is used directly.
    if (!IsWritablePath(JoinPath(installDir, "temp")) && !userCopyDir.empty()) {
        std::error_code ec;
        // A copy that already exists is taken as it is, so files the user changed in it survive
        // another first start.
        if (!DirectoryExists(userCopyDir)) {
            std::filesystem::create_directories(userCopyDir, ec);
            std::filesystem::copy(
                installDir, userCopyDir,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing, ec);
            // The copy must be writable even when the installed files were not.
            for (auto it = std::filesystem::recursive_directory_iterator(userCopyDir, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add, ec);
        }
        folder = userCopyDir;
    }
    if (!reg.OpenKey(SettingsKey, false) || !reg.WriteString("InstallDir", folder) || !reg.CloseKey()) {
        result.Ok = false;
        result.Error = reg.LastError();
        return result;
    }
    result.InstallDir = folder;
    return result;
}

void AddMissingTemplates(TRegistry& reg, const std::string& installedDir) {
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(SettingsKey))
        return;
    // A missing value becomes an empty string, which turns off both copying steps below.
    const std::string installDir = reg.ReadString("InstallDir").value_or("");
    reg.CloseKey();
    const std::string from = JoinPath(installedDir, "templates");
    const std::string to = JoinPath(installDir, "templates");
    std::error_code ec;
    // The key maps, the tool and help lists, the help and print libraries and the help pages that came later:
    // copied in where the copy lacks them; a file the copy has (the user's own) is never replaced.
    if (!installDir.empty() && !SameFile(installDir, installedDir) && DirectoryExists(installDir))
        for (const char* name :
             {"keys.dat", "default_keys.dat", "Tools.dat", "Helps.dat", "libhelplink.so", "libprintlink.so", "help"}) {
            const std::string source = JoinPath(installedDir, name);
            const std::string target = JoinPath(installDir, name);
            // Each name is judged by itself, so a copy holding only keys.dat can still receive the
            // other six. The recursive option matters where the name is a folder.
            if (std::filesystem::exists(source, ec) && !std::filesystem::exists(target, ec)) {
                std::filesystem::copy(source, target, std::filesystem::copy_options::recursive, ec);
                std::filesystem::permissions(target, std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add, ec);
            }
        }
    // Templates are judged as a whole: a single entry in the target folder stops the copy, so
    // templates the user deleted do not return while another remains.
    if (installDir.empty() || SameFile(installDir, installedDir) || !DirectoryExists(from) ||
        std::filesystem::is_empty(from, ec) || (DirectoryExists(to) && !std::filesystem::is_empty(to, ec)))
        return;
    std::filesystem::create_directories(to, ec);
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing, ec);
    // Only the owner's write bit is added and the other permissions stay, so a file copied as 0444
    // becomes 0644.
    for (auto it = std::filesystem::recursive_directory_iterator(to, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ec);
}
