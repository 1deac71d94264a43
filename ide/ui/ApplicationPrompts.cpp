#include "ApplicationPrompts.h"

#include <QGuiApplication>

#include "PromptService.h"
#include "QtPromptService.h"

TApplicationPrompts::TApplicationPrompts()
    : service(std::make_unique<TQtPromptService>()), scope(std::make_unique<TPromptServiceScope>(*service)) {}

TApplicationPrompts::~TApplicationPrompts() = default;

void TApplicationPrompts::SetTitle(const std::string& title) {
    SetApplicationTitle(title);
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
}
