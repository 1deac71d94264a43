// Test driver: loads a converter plug-in, calls its Convert once the way the IDE does, and prints the result.
//   qv-convert PLUGIN SOURCE TEMPLATE   ->   rc=N out=PATH
#include "DynamicLibrary.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: qv-convert PLUGIN SOURCE TEMPLATE\n");
        return 2;
    }
    TDynamicLibrary plugin;
    if (!plugin.Load(argv[1])) {
        std::fprintf(stderr, "qv-convert: %s\n", plugin.Error().c_str());
        return 2;
    }
    auto convert = plugin.Function<int (*)(const char*, char*, const char*)>("Convert");
    if (!convert) {
        std::fprintf(stderr, "qv-convert: %s has no Convert\n", argv[1]);
        return 2;
    }
    // The IDE's buffer: 260 bytes, not cleared before the call.
    char output[260];
    std::memset(output, 0, sizeof output);
    int rc = convert(argv[2], output, argv[3]);
    output[sizeof output - 1] = '\0';
    std::printf("rc=%d out=%s\n", rc, output);
    return 0;
}
