#include "ApplicationPrompts.h"

#include "PromptService.h"
#include "QtPromptService.h"

TApplicationPrompts::TApplicationPrompts()
    : service(std::make_unique<TQtPromptService>()), scope(std::make_unique<TPromptServiceScope>(*service)) {}

TApplicationPrompts::~TApplicationPrompts() = default;

void TApplicationPrompts::SetTitle(const std::string& title) {
    // Only the prompts' captions take it: as the toolkit's display name it would be appended to every window
    // title ("Quarvel 4.0 : App — Quarvel 4.0").
    SetApplicationTitle(title);
}
