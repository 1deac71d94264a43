#pragma once
// The frame of an editor window in the editors' area. The area hides a frame for a moment each time it changes its
// state (maximised, restored), as it does when another editor comes to the front; the toolkit then hands the keys to
// the next control in the same window, the scope bar's combo, and gives them back to that control the next time the
// editor is activated. This frame keeps them where they are instead.
#include <QMdiSubWindow>

class TEditorFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // A frame around the editor in the area whose viewport is the parent.
    TEditorFrame(QWidget* editor, QWidget* parent);

protected:
    bool focusNextPrevChild(bool next) override;
};
