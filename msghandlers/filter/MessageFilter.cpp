#include "MessageFilter.h"

#include <cstdint>
#include <cstring>

#include <sys/mman.h>

namespace {

// Cuts a byte count back so that it does not end inside a UTF-8 sequence.
size_t Utf8Boundary(std::string_view text, size_t length) {
    if (length >= text.size())
        return text.size();
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

// The plug-in's own copy of the output. A large copy lands in fresh memory, and faulting that in page by page
// costs more than all the filtering; huge pages take most of that cost away.
std::string CopyOutput(const char* output) {
    std::string copy;
    if (!output)
        return copy;
    size_t length = std::strlen(output);
    constexpr size_t hugePage = size_t(2) << 20;
    if (length >= 4 * hugePage) {
        copy.reserve(length);
        uintptr_t begin = (reinterpret_cast<uintptr_t>(copy.data()) + hugePage - 1) & ~(hugePage - 1);
        uintptr_t end = (reinterpret_cast<uintptr_t>(copy.data()) + length) & ~(hugePage - 1);
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    copy.assign(output, length);
    return copy;
}

} // namespace

void TLineEmitter::Emit(std::string_view prefix, std::string_view text) {
    buffer.assign(prefix.substr(0, HandlerTextLimit));
    size_t room = HandlerTextLimit - buffer.size();
    buffer.append(text.substr(0, Utf8Boundary(text, room)));
    emitLine(buffer.c_str());
    ++emitted;
}

bool FindCommandKind(const char* commandName, TCommandKind& kind) {
    static constexpr const char* names[CommandKindCount] = {
        "C Compiler",  "C++ Compiler",   "Resource Compiler", "Linker(CUI)",
        "Linker(GUI)", "Linker for DLL", "Linker for Lib",
    };
    if (!commandName)
        return false;
    for (int i = 0; i < CommandKindCount; ++i) {
        if (std::strcmp(commandName, names[i]) == 0) {
            kind = static_cast<TCommandKind>(i);
            return true;
        }
    }
    return false;
}

int32_t RunHandleMessage(const TFilterTable& table, const char* output, const char* commandName, TEmitLineProc emitLine,
                         int32_t* errorCount, int32_t* warningCount, const TFilterOptions& options) {
    TCommandKind kind;
    if (!emitLine || !errorCount || !warningCount || !FindCommandKind(commandName, kind))
        return 0;
    int32_t errorsBefore = *errorCount;
    int32_t warningsBefore = *warningCount;
    TLineEmitter emitter(emitLine);
    try {
        // The IDE overwrites the text behind output with every line we emit, so we work on a copy of our own.
        std::string copy = CopyOutput(output);
        table.routines[static_cast<int>(kind)](copy, emitter, *errorCount, *warningCount, options);
        return 1;
    } catch (...) {
        // Out of memory: what was emitted or counted stands; with nothing done the IDE shows the raw output.
        bool touched = emitter.Emitted() > 0 || *errorCount != errorsBefore || *warningCount != warningsBefore;
        return touched ? 1 : 0;
    }
}
