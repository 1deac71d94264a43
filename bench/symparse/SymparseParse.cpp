// symparse_parse: the parser library's side of symparse_bench as a whole process, as ctags is one.
//   symparse_parse LIBRARY FILE
//     parses the file (no #include files) and writes its symbol text to stdout, as ctags writes its tags;
//   symparse_parse LIBRARY -L LIST -o OUTPUT [-I FOLDER]
//     parses every file named in LIST (one a line) into the index as the IDE's parser thread parses a file
//     without an editor (#include files followed four levels deep, FOLDER as the include folder), and writes
//     each file's symbol text to OUTPUT, as "ctags -L LIST -o OUTPUT" writes its tags file.
#include "DynamicLibrary.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

struct TLibrary {
    void (*init)(int*, intptr_t) = nullptr;
    int (*parse)(const char*, int, int) = nullptr;
    int (*newOption)() = nullptr;
    void (*deleteOption)(int) = nullptr;
    void (*setOption)(int, int, int) = nullptr;
    void (*addPath)(int, const char*) = nullptr;
    const char* (*entries)(int, int) = nullptr;
    void (*destroy)() = nullptr;

    bool Bind(TDynamicLibrary& lib) {
        init = lib.Function<decltype(init)>("InitSymParseDll");
        parse = lib.Function<decltype(parse)>("Parse");
        newOption = lib.Function<decltype(newOption)>("NewOption");
        deleteOption = lib.Function<decltype(deleteOption)>("DeleteOption");
        setOption = lib.Function<decltype(setOption)>("SetOption");
        addPath = lib.Function<decltype(addPath)>("AddPath");
        entries = lib.Function<decltype(entries)>("GetSerializedEntries");
        destroy = lib.Function<decltype(destroy)>("DestroySymParseDll");
        return init && parse && newOption && deleteOption && setOption && addPath && entries && destroy;
    }
};

int ParseOne(TLibrary& lib, const char* file) {
    int handle = lib.parse(file, lib.newOption(), 1);
    if (handle <= 0) {
        std::fprintf(stderr, "cannot parse %s\n", file);
        return 1;
    }
    const char* text = lib.entries(handle, 0);
    std::fwrite(text, 1, std::strlen(text), stdout);
    return 0;
}

// A file that cannot be read is passed over, as ctags passes it over.
int ParseList(TLibrary& lib, const char* list, const char* output, const std::string& folder) {
    std::ifstream names(list);
    std::FILE* out = std::fopen(output, "w");
    if (!names || !out) {
        std::fprintf(stderr, "cannot open %s or %s\n", list, output);
        if (out)
            std::fclose(out);
        return 1;
    }
    std::string file;
    while (std::getline(names, file)) {
        if (file.empty())
            continue;
        int option = lib.newOption();
        lib.setOption(option, 0, 4); // include depth
        lib.setOption(option, 1, 1); // no editor: the file itself, never a snapshot
        if (!folder.empty())
            lib.addPath(option, (folder + "/").c_str());
        int handle = lib.parse(file.c_str(), option, 1);
        lib.deleteOption(option);
        if (handle <= 0)
            continue;
        const char* text = lib.entries(handle, 0);
        std::fwrite(text, 1, std::strlen(text), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool tree = argc >= 6 && std::strcmp(argv[2], "-L") == 0 && std::strcmp(argv[4], "-o") == 0;
    if (!(argc == 3 || (tree && (argc == 6 || (argc == 8 && std::strcmp(argv[6], "-I") == 0))))) {
        std::fprintf(stderr, "usage: symparse_parse LIBRARY FILE | LIBRARY -L LIST -o OUTPUT [-I FOLDER]\n");
        return 2;
    }
    TDynamicLibrary library;
    if (!library.Load(argv[1])) {
        std::fprintf(stderr, "%s\n", library.Error().c_str());
        return 1;
    }
    TLibrary lib;
    if (!lib.Bind(library)) {
        std::fprintf(stderr, "the library lacks an export\n");
        return 1;
    }
    int stop = 0;
    lib.init(&stop, 0);
    int rc = tree ? ParseList(lib, argv[3], argv[5], argc == 8 ? argv[7] : "") : ParseOne(lib, argv[2]);
    lib.destroy();
    return rc;
}
