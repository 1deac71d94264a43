#pragma once
// The installation that scripts/run makes (BUILD/install), which the benchmarks measure: whole programs start its
// Bramble, and those that run the IDE's parts in their own process use its folder, so that the parser library,
// the tools and help configurations and every other installed file are found as in a real session.
#include <filesystem>
#include <string>

// Empty when folder holds an installation of the IDE's files (and program, when given, exists), else why not.
inline std::string InstallationMissing(const std::filesystem::path& folder, const std::filesystem::path& program = {}) {
    const bool programMissing = !program.empty() && !std::filesystem::exists(program);
    if (!programMissing && std::filesystem::exists(folder / "settings.reg"))
        return {};
    return (programMissing ? "no installed Bramble at " + program.string() : "no installation in " + folder.string()) +
           ": install it first (scripts/run, or cmake --install BUILD --prefix BUILD/install)";
}
