#pragma once
// A settings store as a user's first start writes it for the installation that scripts/run makes, for benchmarks that
// run the IDE's parts in their own process: the parser library, the highlighters, the tools and the global build
// configuration then take part as in a real session.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Installation.h"
#include "InstallationFolder.h"
#include "Registry.h"

// Writes the store; empty on success, else why not (no installation, or the first start's settings failed).
inline std::string WriteFirstStartStore(const std::string& store, const std::filesystem::path& install,
                                        const std::filesystem::path& data) {
    TRegistry reg(store);
    const TInstallResult first = EnsureFirstStartSettings(reg, install.string(), data.string());
    if (std::string missing = InstallationMissing(install); !missing.empty())
        return missing;
    return first.Ok ? std::string() : first.Error;
}

// For a main window of the benchmark's own in the folder work: the runtime folder "rt" made and the store
// "registry.reg" written for the installation. The store's path; empty, the reason on standard error, when it cannot be
// written.
inline std::string FirstStartStoreIn(const std::filesystem::path& work, const std::filesystem::path& install) {
    std::filesystem::create_directories(work / "rt");
    const std::string store = (work / "registry.reg").string();
    if (const std::string error = WriteFirstStartStore(store, install, work / "data"); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return {};
    }
    return store;
}
