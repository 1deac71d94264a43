// libFuzzer target over one message handler's HandleMessage: the first byte of an input picks the command name
// (one of the seven, or one the handler does not know), the rest is the captured output, cut as the IDE cuts
// it (at the first NUL, at most HandlerTextLimit bytes). Every emitted line is copied over the start of the
// buffer the handler was given, as the IDE does. A broken rule of the contract aborts, which is the finding.
#include "FuzzCheck.h"
#include "MessageHandlerInterface.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int32_t HandleMessage(const char* output, const char* commandName, TEmitLineProc emitLine,
                                 int32_t* errorCount, int32_t* warningCount);

namespace {

struct TCall {
    int32_t result = 0;
    int32_t errors = 0;
    int32_t warnings = 0;
    int32_t errorLines = 0;
    int32_t warningLines = 0;
    std::vector<std::string> lines;
};

std::vector<char> capture(HandlerBufferSize);
TCall* current = nullptr;

void EmitLine(const char* line) {
    FuzzCheck(line != nullptr);
    size_t length = strnlen(line, HandlerBufferSize);
    FuzzCheck(length <= HandlerTextLimit); // the line and its NUL fit the IDE's buffer
    current->lines.emplace_back(line, length);
    current->errorLines += std::strncmp(line, "[Error] ", 8) == 0;
    current->warningLines += std::strncmp(line, "[Warning] ", 10) == 0;
    std::memcpy(capture.data(), line, length);
    capture[length] = '\0';
}

TCall Run(const std::string& output, const char* name) {
    TCall call;
    std::fill(capture.begin(), capture.end(), '\0');
    std::memcpy(capture.data(), output.data(), output.size());
    current = &call;
    call.result = HandleMessage(capture.data(), name, EmitLine, &call.errors, &call.warnings);
    current = nullptr;
    return call;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"C Compiler",  "C++ Compiler",   "Resource Compiler", "Linker(CUI)",
                                        "Linker(GUI)", "Linker for DLL", "Linker for Lib",    "c compiler"};
    if (size == 0)
        return 0;
    const int selector = data[0] % 8;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::string output(text, strnlen(text, std::min(size - 1, HandlerTextLimit)));

    TCall call = Run(output, names[selector]);
    FuzzCheck(call.result == (selector < 7 ? 1 : 0));
    if (call.result == 0)
        FuzzCheck(call.lines.empty() && call.errors == 0 && call.warnings == 0);
    FuzzCheck(call.errors >= 0 && call.warnings >= 0);
    FuzzCheck(call.errors + call.warnings <= static_cast<int32_t>(call.lines.size()));
#ifdef QV_FUZZ_COUNTS_ARE_TAGGED_LINES
    // Unless the tool's own text holds a tag, which an untagged line then shows as it is.
    if (output.find("[Error] ") == std::string::npos && output.find("[Warning] ") == std::string::npos)
        FuzzCheck(call.errors == call.errorLines && call.warnings == call.warningLines);
#endif
    // Nothing is kept from one call to the next.
    TCall again = Run(output, names[selector]);
    FuzzCheck(again.lines == call.lines && again.errors == call.errors && again.warnings == call.warnings);
    return 0;
}
