/*
 * Settles what a program start does: run, hand over to a running instance, quit or fail, and which
 * file an argument means and how it is opened. The functions keep no state between calls; the
 * choice of start depends on its parameters alone, while CommandLinePath also looks at the disk.
 */
#include "StartUp.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <fnmatch.h>

#include "AsciiText.h"
#include "Path.h"

TStartAction DecideStart(TInstanceLock::TState lock, bool keyOpened, int32_t handle, bool allowMultiple,
                         bool hasArguments) {
    if (lock == TInstanceLock::TState::Failed)
        return TStartAction::StartUpFail;
    if (lock == TInstanceLock::TState::Acquired || !keyOpened)
        return TStartAction::NormalStart;
    // With the lock held elsewhere, the key opened and handle 7, an argument gives HandOff and
    // none gives Exit. Handle 0 names no receiver, so the start is normal.
    if (handle != 0 && !allowMultiple)
        return hasArguments ? TStartAction::HandOff : TStartAction::Exit;
    return TStartAction::NormalStart;
}

// An argument names a file of this system, where a backslash is a letter of a name, not a separator.
std::string HandOffPath(const std::string& argument, const std::string& currentFolder) {
    // Made absolute before sending, as the receiver may have another current folder.
    return MakeAbsoluteNativePath(currentFolder, argument);
}

std::string CommandLinePath(const std::string& argument, const std::string& currentFolder) {
    if (argument.empty())
        return {};
    std::string path = MakeAbsoluteNativePath(currentFolder, argument);
    std::string name = ExtractFileName(path);
    if (name.find_first_of("*?") != std::string::npos) {
        std::string folder = ExtractFileDir(path);
        std::vector<std::string> matches;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            std::string candidate = entry.path().filename().string();
            // FNM_PERIOD stops a wildcard from matching a leading dot, so *.c passes over .a.c.
            if (fnmatch(name.c_str(), candidate.c_str(), FNM_PERIOD) == 0 && entry.is_regular_file(ec))
                matches.push_back(candidate);
        }
        if (matches.empty())
            return {};
        // Directory order is unspecified; sorted, *.c takes a.c before b.c whatever order they
        // came in.
        std::sort(matches.begin(), matches.end());
        path = JoinPath(folder, matches.front());
    }
    return FileExists(path) ? path : std::string();
}

TOpenKind OpenKindOf(const std::string& path) {
    std::string ext = ExtractFileExt(path);
    if (SameText(ext, ".qvp"))
        return TOpenKind::Project;
    if (SameText(ext, ".qvpg"))
        return TOpenKind::ProjectGroup;
    return TOpenKind::SourceFile;
}
