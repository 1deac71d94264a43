#pragma once
// Calls a message-handler plug-in the way the IDE does: the output sits in a capture buffer of the IDE's size,
// and every emitted line is copied over the start of that same buffer before the call returns.
#include "DynamicLibrary.h"
#include "MessageHandlerInterface.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct TPluginResult {
    int32_t result = -1;
    int32_t errors = 0;
    int32_t warnings = 0;
    std::vector<std::string> lines;
};

class TPluginCall {
public:
    // name: "Heron.so" (or "Heron.dll"), found in the build's plug-in folder.
    explicit TPluginCall(const std::string& name) {
        library.Load(std::string(QV_MSGHANDLER_DIR) + "/" + PlatformLibraryName(name));
        handleMessage = library.Function<THandleMessageProc>("HandleMessage");
    }
    bool Ready() const { return handleMessage != nullptr; }
    std::string Error() const { return library.Error(); }

    TPluginResult Run(const std::string& output, const char* commandName, int32_t errors = 0, int32_t warnings = 0) {
        TPluginResult r;
        r.errors = errors;
        r.warnings = warnings;
        capture.assign(std::max(HandlerBufferSize, output.size() + 1), '\0');
        std::memcpy(capture.data(), output.c_str(), output.size() + 1);
        current = this;
        lines = &r.lines;
        r.result = handleMessage(capture.data(), commandName, &EmitLine, &r.errors, &r.warnings);
        current = nullptr;
        return r;
    }

private:
    static void EmitLine(const char* line) {
        size_t length = std::strlen(line);
        current->lines->push_back(line);
        // What the IDE does with the line: it lands in the buffer the plug-in was given.
        length = std::min(length, HandlerTextLimit);
        std::memcpy(current->capture.data(), line, length);
        current->capture[length] = '\0';
    }

    static inline TPluginCall* current = nullptr;
    TDynamicLibrary library;
    THandleMessageProc handleMessage = nullptr;
    std::vector<char> capture;
    std::vector<std::string>* lines = nullptr;
};
