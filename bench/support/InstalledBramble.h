#pragma once
// The installed Bramble as the benchmarks start it, beside its peers on one display: every program gets the same
// fresh per-user folders under a scratch folder (GTK without animations and without a blinking caret, which only
// repaint a window at rest and would keep it from a quiet time longer than the blink). The
// first start imports the installation's defaults and stores them; every later start begins from a copy of that
// stored file, as a user's every start after the first.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "WindowWatch.h"

class TInstalledBramble {
public:
    // program: bin/Bramble of an installation; its installation folder is share/quarvel beside bin.
    TInstalledBramble(std::filesystem::path program, const std::filesystem::path& scratch, TWindowWatch& watch);

    // Empty when the program is installed and its first start went well, else why not.
    const std::string& Error() const { return error; }
    std::filesystem::path InstallDir() const { return program.parent_path().parent_path() / "share/quarvel"; }
    // The settings the first start stored.
    const std::string& Defaults() const { return defaults; }
    // The per-user folders, for the peers as well.
    const std::vector<std::pair<std::string, std::string>>& Environment() const { return environment; }

    const std::filesystem::path& Program() const { return program; }
    // Puts a copy of the settings file given (the defaults when empty) where the next start reads its settings, for
    // a benchmark that starts the program itself.
    void UseSettings(const std::string& settings = {});
    // Starts the program with the arguments from a copy of the settings file given (the defaults when empty), typing
    // typeAtFirstPaint when given (TProgramStart::TypeAtFirstPaint). Each start begins with an empty state folder:
    // the watch ends every program by SIGTERM, which keeps a typed key's text for the next start to offer, and that
    // question would take the next run's key.
    TWindowFigures Start(const std::vector<std::string>& arguments, const std::string& settings = {},
                         const std::string& typeAtFirstPaint = {});
    // Removes the pictures that earlier starts kept, so that the next start is a user's first one for them.
    void ForgetPictures();

private:
    std::filesystem::path program;
    TWindowWatch& watch;
    std::filesystem::path cache;
    std::filesystem::path state;
    std::string store;
    std::string defaults;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string error;
};
