#pragma once
// A field that takes a key instead of text: each key pressed (Shift, Ctrl and Alt alone excepted) replaces
// the text with the shortcut's name, so Backspace is a shortcut too; only a Clear button empties it.
#include <QLineEdit>

class TShortcutEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TShortcutEdit(QWidget* parent);

protected:
    // Every key comes here, also one that a command of the main window holds.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
