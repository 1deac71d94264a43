/*
 * Prepares one scratch folder of per-user folders and settings for the benchmarked program and
 * starts the program from it. The constructor checks the installation, fills the environment, lets
 * a first start write the settings store and keeps a copy of that as the defaults. A later start
 * first resets the state folder and the store, then hands the command line and the shared
 * environment to the window watch, whose figures come back unchanged.
 */
#include "InstalledBramble.h"

#include <fstream>

#include "InstallationFolder.h"

namespace fs = std::filesystem;

TInstalledBramble::TInstalledBramble(fs::path program, const fs::path& scratch, TWindowWatch& watch)
    : program(std::move(program)), watch(watch) {
    // The parameter of the same name has been moved from, so the member is meant here, and
    // InstallDir reads it too.
    if (error = InstallationMissing(InstallDir(), this->program); !error.empty())
        return;
    std::error_code ec;
    fs::create_directories(scratch / "rt", ec);
    // The XDG base directory rules want the runtime folder to be open to its owner alone.
    fs::permissions(scratch / "rt", fs::perms::owner_all, ec);
    fs::create_directories(scratch / "config/gtk-3.0", ec);
    std::ofstream(scratch / "config/gtk-3.0/settings.ini")
        << "[Settings]\ngtk-enable-animations=false\ngtk-cursor-blink=false\n";
    store = (scratch / "registry.reg").string();
    cache = scratch / "cache";
    state = scratch / "state";
    environment = {{"QUARVEL_REGISTRY", store},
                   {"XDG_RUNTIME_DIR", (scratch / "rt").string()},
                   {"XDG_DATA_HOME", (scratch / "data").string()},
                   {"XDG_STATE_HOME", state.string()},
                   {"XDG_CONFIG_HOME", (scratch / "config").string()},
                   {"XDG_CACHE_HOME", cache.string()}};
    // The first start, ended as the watch ends every program (SIGTERM, on which Bramble stores its settings).
    if (TWindowFigures first = Start({}); !first.Ok) {
        error = "the first start of Bramble failed: " + first.Error;
        return;
    }
    defaults = (scratch / "defaults.reg").string();
    // Start puts a settings file over the store, so the first start's result has to be kept under
    // another name.
    fs::copy_file(store, defaults, fs::copy_options::overwrite_existing, ec);
    if (ec)
        error = "cannot keep the stored settings: " + ec.message();
}

void TInstalledBramble::UseSettings(const std::string& settings) {
    std::error_code ec;
    fs::remove_all(state, ec);
    // During the constructor's first start both are empty, so nothing is copied over the store.
    const std::string& from = settings.empty() ? defaults : settings;
    if (!from.empty())
        fs::copy_file(from, store, fs::copy_options::overwrite_existing, ec);
}

TWindowFigures TInstalledBramble::Start(const std::vector<std::string>& arguments, const std::string& settings,
                                        const std::string& typeAtFirstPaint) {
    UseSettings(settings);
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return watch.Run({argv, environment, "Quarvel", typeAtFirstPaint});
}

void TInstalledBramble::ForgetPictures() {
    std::error_code ec;
    fs::remove_all(cache / "quarvel", ec);
}
