#pragma once
// The helpers that need the GUI toolkit: the default font of forms, naming the controls a form makes, and the
// language's texts as Qt strings.
#include <QString>

class QFont;
class QWidget;

// Gives font the platform's default interface font.
void SetDefaultGuiFont(QFont& font);

// A form and its controls take the platform's default interface font.
void UseGuiFont(QWidget* form);

// A window the user should see now: out of its minimised state (maximised or full screen as before), raised and
// activated, as far as the window manager allows.
void BringWindowToFront(QWidget& window);

// The control, given its object name (the name tests and the language files find it by).
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// The language's text of id in section (english when it has none), for a control.
QString UiText(const char* section, int id, const char* english);
// A button's or label's text or a group box's title becomes the language's text of id in section, the shown one
// the default; a backslash-n stays as written.
void TranslateControl(QWidget* control, const char* section, int id);
