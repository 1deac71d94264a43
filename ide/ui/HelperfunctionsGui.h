#pragma once
// The helper that needs the GUI toolkit: the default font of forms.
class QFont;

// Gives font the platform's default interface font.
void SetDefaultGuiFont(QFont& font);
