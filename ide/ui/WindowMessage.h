#pragma once
// Window messages between the IDE's parts, with their names and numbers kept. A post becomes a queued event
// to the receiving object, a send from another thread a blocking queued call, a send on the receiver's own
// thread a direct call. A message carries copies of its data, never a pointer into the sender's objects;
// an object handed over to the receiver travels as a shared pointer that the receiver takes.
#include <cstdint>
#include <memory>
#include <string>

#include <QEvent>
#include <QObject>

#include "MessageSink.h"

constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_COPYDATA = 0x004A;
constexpr uint32_t WM_DROPFILES = 0x0233;
constexpr uint32_t WM_QV_DEBUGSTATE = WM_USER + 100; // 0x0464
// WM_QV_PROJECTCHANGED (0x046E) and WM_QV_PROGRESS (0x046F) come with the models' message sink.
constexpr uint32_t WM_QV_STATUSTEXT = WM_USER + 256; // 0x0500
constexpr uint32_t WM_QV_FILEPARSED = WM_USER + 310; // 0x0536
constexpr uint32_t WM_QV_CONSOLEOUTPUT = 0x07E9;
constexpr uint32_t WM_QV_DEBUGREQUEST = 0x2B1A;
constexpr uint32_t WM_QV_TOOLDONE = 0x2B1B;
constexpr uint32_t WM_EDITOR_REBUILDSYMBOLTREE = 1234;
constexpr uint32_t WM_EDITOR_SYMBOLFILTERCHANGED = 1235;
constexpr uint32_t WM_EDITOR_RELOADSCOPES = 1236;

struct TWindowMessage {
    uint32_t Msg = 0;
    int64_t WParam = 0;
    int64_t LParam = 0;
    // A text the message carries (a file name, a status text, a copied WM_COPYDATA payload), owned by the
    // message. HasText tells a text from "no text" (wParam 0 of WM_QV_STATUSTEXT).
    std::string Text;
    bool HasText = false;
    // An object handed to the receiver (a debug request, a finished tool thread).
    std::shared_ptr<void> Object;
    int64_t Result = 0;
};

// A window that answers messages: its Dispatch is the message map.
class TMessageTarget {
public:
    virtual ~TMessageTarget() = default;
    virtual void Dispatch(TWindowMessage& message) = 0;
};

// The event that carries a posted message.
class TWindowMessageEvent : public QEvent {
public:
    static QEvent::Type EventType();
    explicit TWindowMessageEvent(TWindowMessage message) : QEvent(EventType()), message(std::move(message)) {}
    TWindowMessage message;
};

// Queues the message for the receiver's thread. The receiver's event() must hand TWindowMessageEvent to its
// Dispatch (DeliverPostedMessage does that). False when there is no receiver.
bool PostWindowMessage(QObject* receiver, TWindowMessage message);
// Delivers the message and waits until the receiver has handled it; returns the message's result.
int64_t SendWindowMessage(QObject* receiver, TWindowMessage message);
// For a receiver's event(): true when the event was a posted message and it has been dispatched.
bool DeliverPostedMessage(TMessageTarget& target, QEvent* event);

// The models' messages (project changed, reader progress) delivered to one receiver, usually the main window;
// installed as the process-wide sink while it lives.
class TWindowMessageSink : public TMessageSink {
public:
    explicit TWindowMessageSink(QObject* receiver);
    ~TWindowMessageSink();
    TWindowMessageSink(const TWindowMessageSink&) = delete;
    TWindowMessageSink& operator=(const TWindowMessageSink&) = delete;
    void PostMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;
    intptr_t SendMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;

private:
    QObject* receiver;
    TMessageSink* previous;
};
