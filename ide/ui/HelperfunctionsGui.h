#pragma once
// The helpers that need the GUI toolkit: the default font of forms, and naming the controls a form makes.
class QFont;
class QWidget;

// Gives font the platform's default interface font.
void SetDefaultGuiFont(QFont& font);

// A form and its controls take the platform's default interface font.
void UseGuiFont(QWidget* form);

// The control, given its object name (the name tests and the language files find it by).
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}
