#pragma once
// Web addresses open with the desktop's opener (xdg-open), which may return at once or run a browser until the
// user closes it: nothing waits for it. An opener that ends with an error is reported later, on the owner's
// thread from its event loop; one still running when the owner goes is left running.
#include <functional>
#include <string>

class QObject;

using TOpenerFailed = std::function<void(const std::string& why)>;

// Starts the opener for url and returns at once: false, with why, when it cannot start. failed runs at most once,
// when the opener ends with an error or by a signal, and never once owner has gone.
bool StartUrlOpener(QObject* owner, const std::string& url, TOpenerFailed failed, std::string& why);
