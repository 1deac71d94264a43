#pragma once
// What the model tests share: a message sink that records what the models post and send to the main window.
#include "MessageSink.h"

#include <string>
#include <vector>

struct TRecordedMessage {
    unsigned message;
    intptr_t wParam;
    intptr_t lParam;
    bool sent; // SendMessage, else PostMessage
};

// Installed for its lifetime as the main window's sink.
class TRecordingSink final : public TMessageSink {
public:
    TRecordingSink() : previous(SetMainMessageSink(this)) {}
    ~TRecordingSink() { SetMainMessageSink(previous); }
    TRecordingSink(const TRecordingSink&) = delete;
    TRecordingSink& operator=(const TRecordingSink&) = delete;

    void PostMessage(unsigned message, intptr_t wParam, intptr_t lParam) override {
        messages.push_back({message, wParam, lParam, false});
    }
    intptr_t SendMessage(unsigned message, intptr_t wParam, intptr_t lParam) override {
        messages.push_back({message, wParam, lParam, true});
        return 0;
    }

    int Count(unsigned message) const {
        int n = 0;
        for (const TRecordedMessage& m : messages)
            n += m.message == message;
        return n;
    }
    // "w,l" of every message of that number, joined by blanks.
    std::string Params(unsigned message) const {
        std::string s;
        for (const TRecordedMessage& m : messages) {
            if (m.message != message)
                continue;
            if (!s.empty())
                s += ' ';
            s += std::to_string(m.wParam) + "," + std::to_string(m.lParam);
        }
        return s;
    }

    std::vector<TRecordedMessage> messages;

private:
    TMessageSink* previous;
};
