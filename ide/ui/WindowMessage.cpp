/*
 * Carries window messages over Qt's event system: a post wraps the message in an event, and a send
 * runs Dispatch on the receiver and returns the result. TWindowMessageSink routes the models'
 * messages through the same two functions.
 */
#include "WindowMessage.h"

#include <QCoreApplication>

#include "MainThreadCalls.h"

QEvent::Type TWindowMessageEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostWindowMessage(QObject* receiver, TWindowMessage message) {
    if (!receiver)
        return false;
    // The event queue owns the event from here on and deletes it after delivery.
    QCoreApplication::postEvent(receiver, new TWindowMessageEvent(std::move(message)));
    return true;
}

int64_t SendWindowMessage(QObject* receiver, TWindowMessage message) {
    // A null receiver, or one that is no TMessageTarget, gives 0 without a call.
    auto* target = dynamic_cast<TMessageTarget*>(receiver);
    if (!target)
        return 0;
    // The message is captured by reference so that Dispatch can fill in Result; this relies on the
    // call returning only after Dispatch has.
    CallOnMainThread(receiver, [target, &message] { target->Dispatch(message); });
    return message.Result;
}

bool DeliverPostedMessage(TMessageTarget& target, QEvent* event) {
    if (event->type() != TWindowMessageEvent::EventType())
        return false;
    target.Dispatch(static_cast<TWindowMessageEvent*>(event)->message);
    return true;
}

TWindowMessageSink::TWindowMessageSink(QObject* receiver) : receiver(receiver), previous(SetMainMessageSink(this)) {}

TWindowMessageSink::~TWindowMessageSink() {
    // Puts back the sink found at construction, so nested sinks must go in reverse order.
    SetMainMessageSink(previous);
}

static TWindowMessage PlainMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    TWindowMessage plain;
    plain.Msg = message;
    plain.WParam = wParam;
    plain.LParam = lParam;
    return plain;
}

void TWindowMessageSink::PostMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    PostWindowMessage(receiver, PlainMessage(message, wParam, lParam));
}

intptr_t TWindowMessageSink::SendMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    return static_cast<intptr_t>(SendWindowMessage(receiver, PlainMessage(message, wParam, lParam)));
}
