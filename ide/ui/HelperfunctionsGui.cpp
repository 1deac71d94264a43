#include "HelperfunctionsGui.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>

void SetDefaultGuiFont(QFont& font) {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

void UseGuiFont(QWidget* form) {
    QFont font = form->font();
    SetDefaultGuiFont(font);
    form->setFont(font);
}
