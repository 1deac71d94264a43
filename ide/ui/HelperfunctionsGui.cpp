#include "HelperfunctionsGui.h"

#include <QFont>
#include <QFontDatabase>

void SetDefaultGuiFont(QFont& font) {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}
