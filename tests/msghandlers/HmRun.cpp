// hm-run PLUGIN COMMAND: feeds standard input to a message-handler plug-in as one command's output, prints
// every line it emits and then "errors=N warnings=M result=R". A PLUGIN without '/' is taken from the build's
// plug-in folder ("Heron.so", "Heron.dll").
#include "DynamicLibrary.h"
#include "MessageHandlerInterface.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> capture;

void EmitLine(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    // As the IDE does: the line is copied over the buffer the plug-in was given.
    size_t length = std::min(std::strlen(line), HandlerTextLimit);
    std::memcpy(capture.data(), line, length);
    capture[length] = '\0';
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hm-run PLUGIN COMMAND < output\n");
        return 2;
    }
    std::string file = argv[1];
    if (file.find('/') == std::string::npos)
        file = std::string(QV_MSGHANDLER_DIR) + "/" + PlatformLibraryName(file);
    TDynamicLibrary library;
    if (!library.Load(file)) {
        std::fprintf(stderr, "hm-run: %s\n", library.Error().c_str());
        return 2;
    }
    auto handleMessage = library.Function<THandleMessageProc>("HandleMessage");
    if (!handleMessage) {
        std::fprintf(stderr, "hm-run: %s\n", library.Error().c_str());
        return 2;
    }
    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    capture.assign(std::max(HandlerBufferSize, input.size() + 1), '\0');
    std::memcpy(capture.data(), input.c_str(), input.size() + 1);
    int32_t errors = 0;
    int32_t warnings = 0;
    int32_t result = handleMessage(capture.data(), argv[2], &EmitLine, &errors, &warnings);
    std::printf("errors=%d warnings=%d result=%d\n", errors, warnings, result);
    return 0;
}
