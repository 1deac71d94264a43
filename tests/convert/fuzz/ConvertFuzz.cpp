// libFuzzer target over one converter: each input is written as a source file of the converter's format and
// converted with the shipped GCC template. Built by scripts/fuzz-converters; the crash is the finding.
#include "TempDir.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int Convert(const char* sourcePath, char* outputPath, const char* builderPath);

namespace {

const std::filesystem::path& WorkDir() {
    static const TTempDir dir;
    return dir.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path source = WorkDir() / ("input" QV_FUZZ_EXTENSION);
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    char output[260];
    Convert(source.c_str(), output, QV_GCC_TEMPLATE);
    // What a conversion wrote is removed, so that every input starts from the same folder.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(WorkDir(), error))
        if (entry.path() != source)
            std::filesystem::remove_all(entry.path(), error);
    return 0;
}
