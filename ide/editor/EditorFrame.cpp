#include "EditorFrame.h"

TEditorFrame::TEditorFrame(QWidget* editor, QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(editor);
}

bool TEditorFrame::focusNextPrevChild(bool next) {
    // Asked while the frame is hidden, the move comes from the hiding itself, not from a key of the user's.
    if (isHidden())
        return true;
    return QMdiSubWindow::focusNextPrevChild(next);
}
