#pragma once
// Help opens with the desktop's opener (xdg-open), which may return at once or run a viewer (a browser, an editor)
// until the user closes it: the owner's thread never waits for it, a thread of its own does. An opener that fails
// is reported later, on the owner's thread from its event loop, at most once and never once the owner has gone;
// one still running when the owner goes, or when the program ends, is left running.
#include <functional>
#include <string>

class QObject;

using TOpenerFailed = std::function<void(const std::string& why)>;

// Starts the opener for url and returns at once: false, with why, when it cannot start. failed runs when the
// opener ends with an error or by a signal.
bool StartUrlOpener(QObject* owner, const std::string& url, TOpenerFailed failed, std::string& why);

// For an opener that a library starts and waits for: open runs on a thread of its own and this returns at once,
// false with why when that thread cannot start. failed runs when open returns false, with the why it gave. open
// holds what it uses (shared ownership of a library it calls into): it may still run after the owner has gone,
// until the program ends, which does not wait for it.
bool StartOpenerCall(QObject* owner, std::function<bool(std::string& why)> open, TOpenerFailed failed,
                     std::string& why);
