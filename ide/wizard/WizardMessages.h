#pragma once
// How the wizard's checks and Finish report: one call per message box, with the message's id in section
// "msg_info", its text in the current language (English without one) already formatted, and the box's flags.
// The dialogs show it; the test driver prints it.
#include <functional>
#include <string>

using TWizardMessages = std::function<void(int id, const std::string& text, int flags)>;

// The text of message id ("msg_info"), english standing in; "%s" in it replaced by arg when arg is given.
std::string WizardMessageText(int id, const std::string& english, const std::string* arg = nullptr);
// The sink that shows every message as a message box through the prompt service.
TWizardMessages MessageBoxes();
