#include "ShortcutEdit.h"

#include <QKeyEvent>

#include "VirtualKeys.h"

TShortcutEdit::TShortcutEdit(QWidget* parent) : QLineEdit(parent) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

bool TShortcutEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TShortcutEdit::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
        key == Qt::Key_AltGr)
        return;
    // A key without a code of its own (a media key, say) cannot be a shortcut and leaves the field alone.
    if (const TShortCut shortCut = QtKeyToShortCut(key, event->modifiers()); shortCut != 0)
        setText(QString::fromStdString(ShortCutToText(shortCut)));
}
