#pragma once
// The contract between the build and a message-handler plug-in: the plug-in's one export, the line callback
// the build hands it, and the size of the buffer they share. Header only, so that the plug-ins, the IDE and
// the test harnesses all compile against the same declaration.
#include <cstddef>
#include <cstdint>

extern "C" {
// Called by the plug-in for every classified line. The line is valid only during the call; the IDE copies it.
using TEmitLineProc = void (*)(const char* line);
// The plug-in's export: classifies one command's output, emits its lines and adds to the counters. 1 when
// the command name is one the plug-in knows, 0 otherwise.
using THandleMessageProc = int32_t (*)(const char* output, const char* commandName, TEmitLineProc emitLine,
                                       int32_t* errorCount, int32_t* warningCount);
}

// The IDE's capture buffer: a command's output goes to the plug-in in it, and every emitted line is copied
// back into it with its NUL.
inline constexpr size_t HandlerBufferSize = 102400;
// The most characters of output, or of one emitted line, that the buffer holds with the NUL.
inline constexpr size_t HandlerTextLimit = HandlerBufferSize - 1;
