/*
 * Hands prompt calls to the service installed through an atomic pointer, and to a headless object
 * while that pointer is null. The scripted service stores each request, then takes the front of
 * the matching answer queue, so message boxes, folders and files are scripted independently of
 * each other. The application title is shared by all threads and is copied in and out under its
 * own mutex.
 */
#include "PromptService.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

class THeadlessPromptService : public TPromptService {
public:
    int MessageBox(const std::string& text, const std::string& caption, int flags) override {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return MessageBoxDefaultButton(flags);
    }
    std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
    std::optional<std::string> OpenFile(const TFileDialogRequest&) override { return std::nullopt; }
};

THeadlessPromptService headless;
std::atomic<TPromptService*> installed{nullptr};

std::mutex titleMutex;
// Hands out a bare reference, so a caller must hold titleMutex for as long as it uses it.
std::string& TitleStorage() {
    static std::string title = "Quarvel";
    return title;
}

} // namespace

std::vector<int> MessageBoxButtons(int flags) {
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int MessageBoxDefaultButton(int flags) {
    std::vector<int> buttons = MessageBoxButtons(flags);
    // Bits 8 to 11 are the button's position: MB_YESNO with MB_DEFBUTTON2 is 0x104, giving index 1
    // and IDNO. A position past the end, such as MB_DEFBUTTON3 on a two-button box, falls back to
    // the first button.
    size_t index = static_cast<size_t>((flags & 0xF00) >> 8);
    return index < buttons.size() ? buttons[index] : buttons.front();
}

TPromptService& PromptService() {
    TPromptService* service = installed.load();
    return service ? *service : headless;
}

TPromptService* SetPromptService(TPromptService* service) {
    // Swapping in one step means two concurrent installs cannot both get the same old pointer. The
    // result is nullptr when the headless service was in use, and passing that back restores it.
    return installed.exchange(service);
}

std::string ApplicationTitle() {
    std::lock_guard<std::mutex> lock(titleMutex);
    return TitleStorage();
}

void SetApplicationTitle(const std::string& title) {
    std::lock_guard<std::mutex> lock(titleMutex);
    TitleStorage() = title;
}

TScriptedPromptService& TScriptedPromptService::Answer(int buttonId) {
    answers.push_back(buttonId);
    return *this;
}

// Queuing nullopt scripts a cancelled picker. That differs from an empty queue, which also cancels
// but counts as unexpected.
TScriptedPromptService& TScriptedPromptService::AnswerFolder(std::optional<std::string> folder) {
    folderAnswers.push_back(std::move(folder));
    return *this;
}

TScriptedPromptService& TScriptedPromptService::AnswerFile(std::optional<std::string> file) {
    fileAnswers.push_back(std::move(file));
    return *this;
}

int TScriptedPromptService::MessageBox(const std::string& text, const std::string& caption, int flags) {
    shown.push_back({text, caption, flags});
    if (answers.empty()) {
        ++unexpected;
        return MessageBoxDefaultButton(flags);
    }
    int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> TScriptedPromptService::BrowseForFolder(const std::string& startFolder) {
    folderStarts.push_back(startFolder);
    if (folderAnswers.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    std::optional<std::string> answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

std::optional<std::string> TScriptedPromptService::OpenFile(const TFileDialogRequest& request) {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}
