// symparse_driver LIBRARY SCRIPT...: runs each script against the library and prints the answers; with
// --update, writes them beside each script as its ".golden" file instead.
#include "DriverScript.h"
#include "Path.h"
#include "TextFile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    bool update = argc > 1 && std::string(argv[1]) == "--update";
    int first = update ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: symparse_driver [--update] LIBRARY SCRIPT...\n");
        return 2;
    }
    int failures = 0;
    for (int i = first + 1; i < argc; ++i) {
        std::string output, error;
        if (!RunDriverScript(argv[first], argv[i], output, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            ++failures;
            continue;
        }
        if (update) {
            std::string golden = ChangeFileExt(argv[i], ".golden");
            if (!WriteFileAtomic(golden, output, &error)) {
                std::fprintf(stderr, "%s: %s\n", golden.c_str(), error.c_str());
                ++failures;
            }
        } else {
            std::fwrite(output.data(), 1, output.size(), stdout);
        }
    }
    return failures ? 1 : 0;
}
