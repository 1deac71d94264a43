// libFuzzer target over one model file format: each input is stored as a file of the format, read as the IDE
// reads it, written as the IDE writes it and read back. A model that comes back different is a finding: the
// difference is printed and the run aborts, so that libFuzzer keeps the input. Built by scripts/fuzz-models.
#include "ModelRoundTrip.h"
#include "TempDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TTempDir dir;
    const std::string failure =
        CheckRoundTrip(QV_FUZZ_FORMAT, std::string_view(reinterpret_cast<const char*>(data), size), dir.path.string());
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
