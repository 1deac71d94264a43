// Writes the key map of the designed shortcuts (default_keys.dat, and the first keys.dat of an installation).
#include "CommandTable.h"
#include "KeyMap.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qv_makekeys FILE...\n");
        return 2;
    }
    std::vector<std::vector<std::string>> shortcuts;
    for (const TCommandSpec& spec : CommandSpecs())
        shortcuts.push_back(spec.Shortcuts);
    const std::vector<int32_t> table = DesignedKeyMap(shortcuts);
    for (int i = 1; i < argc; ++i) {
        std::string error;
        if (!SaveKeyMapFile(argv[i], table, &error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            return 1;
        }
    }
    return 0;
}
