#pragma once
// Every message box, folder picker and file picker goes through one injectable service, so that tests can
// answer them. Message boxes keep the Windows flag and button-id numbers, which every caller speaks.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Buttons (flags & 0x0F).
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_ABORTRETRYIGNORE = 0x2;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_RETRYCANCEL = 0x5;
// Icons (flags & 0xF0).
constexpr int MB_ICONHAND = 0x10;
constexpr int MB_ICONERROR = MB_ICONHAND;
constexpr int MB_ICONSTOP = MB_ICONHAND;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr int MB_ICONASTERISK = 0x40;
constexpr int MB_ICONINFORMATION = MB_ICONASTERISK;
// Default button (flags & 0xF00).
constexpr int MB_DEFBUTTON1 = 0x000;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;
// Pressed-button ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The button ids a flag word offers, in order.
std::vector<int> MessageBoxButtons(int flags);
// The button pressed when the user just confirms the box (its default button).
int MessageBoxDefaultButton(int flags);

struct TFileDialogRequest {
    std::string title;
    // Windows form: description|patterns|description|patterns, patterns separated by ';'.
    std::string filter;
    std::string initialFolder;
    std::string proposedFile;
};

class TPromptService {
public:
    virtual ~TPromptService() = default;
    // Shows a message box and returns the id of the pressed button.
    virtual int MessageBox(const std::string& text, const std::string& caption, int flags) = 0;
    // Lets the user pick a folder, starting at startFolder; empty when cancelled.
    virtual std::optional<std::string> BrowseForFolder(const std::string& startFolder) = 0;
    // Lets the user pick an existing file; empty when cancelled.
    virtual std::optional<std::string> OpenFile(const TFileDialogRequest& request) = 0;
};

// The service in use. Until one is installed, a headless one writes each message to standard error and
// answers with the box's default button, and cancels every picker.
TPromptService& PromptService();
// Installs a service (not owned; nullptr restores the headless one). Returns the one it replaces.
TPromptService* SetPromptService(TPromptService* service);

// The application title: the caption of every message box.
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& title);

// Answers prompts from a script, for tests. Every prompt is recorded; a prompt without a scripted answer is
// recorded as unexpected and answered like the headless service does.
class TScriptedPromptService : public TPromptService {
public:
    struct TShown {
        std::string text;
        std::string caption;
        int flags = 0;
    };

    TScriptedPromptService& Answer(int buttonId);
    TScriptedPromptService& AnswerFolder(std::optional<std::string> folder);
    TScriptedPromptService& AnswerFile(std::optional<std::string> file);

    int MessageBox(const std::string& text, const std::string& caption, int flags) override;
    std::optional<std::string> BrowseForFolder(const std::string& startFolder) override;
    std::optional<std::string> OpenFile(const TFileDialogRequest& request) override;

    std::vector<TShown> shown;
    std::vector<std::string> folderStarts;
    std::vector<TFileDialogRequest> fileRequests;
    int unexpected = 0;

private:
    std::deque<int> answers;
    std::deque<std::optional<std::string>> folderAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
};

// Installs a service for the lifetime of the object and puts the previous one back afterwards.
class TPromptServiceScope {
public:
    explicit TPromptServiceScope(TPromptService& service) : previous(SetPromptService(&service)) {}
    ~TPromptServiceScope() { SetPromptService(previous); }
    TPromptServiceScope(const TPromptServiceScope&) = delete;
    TPromptServiceScope& operator=(const TPromptServiceScope&) = delete;

private:
    TPromptService* previous;
};
