/*
 * Gives forms the platform's font, brings windows forward and puts the language's texts on
 * controls, converting between QString and the std::string that the language functions take.
 */
#include "HelperfunctionsGui.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "Language.h"

void SetDefaultGuiFont(QFont& font) {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

void UseGuiFont(QWidget* form) {
    // This is only a starting value: SetDefaultGuiFont replaces the whole font, so a size or
    // weight set on the form earlier is lost.
    QFont font = form->font();
    SetDefaultGuiFont(font);
    form->setFont(font);
}

void BringWindowToFront(QWidget& window) {
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

QString UiText(const char* section, int id, const char* english) {
    return QString::fromStdString(LanguageText(section, id, english));
}

void TranslateControl(QWidget* control, const char* section, int id) {
    auto text = [section, id](const QString& shown) {
        return QString::fromStdString(LanguageControlText(section, id, shown.toStdString()));
    };
    // The casts are tried in turn; a control of another kind, or a null one, matches none and
    // nothing happens.
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(text(b->text()));
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text(l->text()));
    else if (auto* g = qobject_cast<QGroupBox*>(control))
        g->setTitle(text(g->title()));
}
