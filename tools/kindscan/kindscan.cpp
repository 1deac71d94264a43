// kindscan "SOURCE": answers with its exit code which kind of program the C or C++ source is the entry of:
// 0 console, 1 GUI, 2 DLL, -1 (255) none, no argument, or the file cannot be read.
#include "SourceKindScanner.h"
#include "TextFile.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return SOURCE_KIND_NONE;
    try {
        std::string bytes;
        if (ReadFileBytes(argv[1], bytes) != TFileReadResult::Ok) {
            std::fprintf(stderr, "could not open %s\n", argv[1]);
            return SOURCE_KIND_NONE;
        }
        return SourceKindOf(ScanSource(ReadAsTextMode(bytes)));
    } catch (const std::exception& e) {
        // Whatever went wrong inside, the IDE must not take the file for a DLL: it reads this as "none".
        std::fprintf(stderr, "kindscan: %s\n", e.what());
        return SOURCE_KIND_NONE;
    }
}
