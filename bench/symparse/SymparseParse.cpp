// symparse_parse LIBRARY FILE: the parser library's side of symparse_bench as a whole process, as ctags is one.
// Loads the library, parses the file (no #include files) and writes the file's symbol text to stdout, as
// ctags writes its tags.
#include "DynamicLibrary.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: symparse_parse LIBRARY FILE\n");
        return 2;
    }
    TDynamicLibrary lib;
    if (!lib.Load(argv[1])) {
        std::fprintf(stderr, "%s\n", lib.Error().c_str());
        return 1;
    }
    auto init = lib.Function<void (*)(int*, intptr_t)>("InitSymParseDll");
    auto parse = lib.Function<int (*)(const char*, int, int)>("Parse");
    auto newOption = lib.Function<int (*)()>("NewOption");
    auto entries = lib.Function<const char* (*)(int, int)>("GetSerializedEntries");
    auto destroy = lib.Function<void (*)()>("DestroySymParseDll");
    if (!init || !parse || !newOption || !entries || !destroy) {
        std::fprintf(stderr, "the library lacks an export\n");
        return 1;
    }
    int stop = 0;
    init(&stop, 0);
    int handle = parse(argv[2], newOption(), 1);
    if (handle <= 0) {
        std::fprintf(stderr, "cannot parse %s\n", argv[2]);
        return 1;
    }
    const char* text = entries(handle, 0);
    std::fwrite(text, 1, std::strlen(text), stdout);
    destroy();
    return 0;
}
