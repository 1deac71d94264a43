#pragma once
// The models' road to the main window. A model posts or sends a window message (number and two integers) to
// one process-wide sink; the IDE installs a sink that delivers them as queued events or calls, while the
// converter plug-ins, the wizard library and the tests leave it empty or install a recorder.
#include <cstdint>

// Posted by a project whose modified state was set (wParam 0, lParam 0).
constexpr unsigned WM_QV_PROJECTCHANGED = 0x046E;
// Sent by the project reader before each root element: wParam the index, lParam the number of root
// elements; (0, 0) when the read stops early.
constexpr unsigned WM_QV_PROGRESS = 0x046F;

class TMessageSink {
public:
    // Queued: the sink returns at once, the receiver sees the message later.
    virtual void PostMessage(unsigned message, intptr_t wParam, intptr_t lParam) = 0;
    // Synchronous: the receiver has handled the message when the call returns.
    virtual intptr_t SendMessage(unsigned message, intptr_t wParam, intptr_t lParam) = 0;

protected:
    ~TMessageSink() = default;
};

// The main window's sink, or null (the default): messages to a missing sink are dropped.
TMessageSink* MainMessageSink();
// Installs sink (not owned; null removes it) and returns the one it replaces.
TMessageSink* SetMainMessageSink(TMessageSink* sink);

void PostMainMessage(unsigned message, intptr_t wParam, intptr_t lParam);
intptr_t SendMainMessage(unsigned message, intptr_t wParam, intptr_t lParam);
