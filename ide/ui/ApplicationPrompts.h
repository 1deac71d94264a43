#pragma once
// The prompt service of a running program: message boxes and pickers as Qt dialogs, installed for the
// lifetime of the object, with the application title as every box's caption.
#include <memory>
#include <string>

class TQtPromptService;
class TPromptServiceScope;

class TApplicationPrompts {
public:
    TApplicationPrompts();
    ~TApplicationPrompts();
    TApplicationPrompts(const TApplicationPrompts&) = delete;
    TApplicationPrompts& operator=(const TApplicationPrompts&) = delete;

    // Sets the title that captions the boxes.
    static void SetTitle(const std::string& title);

private:
    std::unique_ptr<TQtPromptService> service;
    std::unique_ptr<TPromptServiceScope> scope;
};
