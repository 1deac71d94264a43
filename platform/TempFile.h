#pragma once
// The IDE's own temporary files: they live in the installation's "temp" folder, never beside the user's files,
// under names no other file has.
#include <string>
#include <string_view>

// The installation's folder for temporary files (installDir + "/temp"), made when it is missing. "" with the
// reason in error when it cannot be made.
std::string TempFolderOf(const std::string& installDir, std::string* error = nullptr);

// A file made under a name of its own (prefix + six random characters + suffix) in a folder, readable and
// writable by its owner only, and removed when the object ends.
class TTempFile {
public:
    TTempFile() = default;
    ~TTempFile();
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    // Makes the file with bytes as its contents. False with the reason in error when that fails (nothing is
    // left behind then).
    bool Create(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string_view bytes,
                std::string* error = nullptr);
    const std::string& Path() const { return path; }

private:
    std::string path;
};

// An open file without a name in folder (it goes when its descriptor is closed, also after a crash), for data
// too large to keep in memory. -1 with the reason in error when it cannot be made.
int OpenUnnamedTempFile(const std::string& folder, std::string* error = nullptr);
