#include "HelperfunctionsGui.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>

#include "Language.h"

void SetDefaultGuiFont(QFont& font) {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

void UseGuiFont(QWidget* form) {
    QFont font = form->font();
    SetDefaultGuiFont(font);
    form->setFont(font);
}

QString UiText(const char* section, int id, const char* english) {
    return QString::fromStdString(LanguageText(section, id, english));
}
