#pragma once
// A scratch folder for one test, removed with everything in it when the test ends.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class TTempDir {
public:
    // under: the folder to make it in (by default the system's temporary folder).
    explicit TTempDir(const std::filesystem::path& under = std::filesystem::temp_directory_path()) {
        std::string pattern = (under / "qvtest-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            path = made;
    }
    ~TTempDir() {
        std::error_code ec;
        if (!path.empty()) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                         ec);
            std::filesystem::remove_all(path, ec);
        }
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    // Full path of a name inside the folder.
    std::string operator/(const std::string& name) const { return (path / name).string(); }

    // Writes a file inside the folder (creating sub-folders) and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::filesystem::path p = path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    std::filesystem::path path;
};

// Takes every write permission bit off, which is how "read-only" reads on this platform, even for root.
inline void MakeReadOnly(const std::string& path) {
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

inline std::string ReadAllBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
