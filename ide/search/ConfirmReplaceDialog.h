#pragma once
// "Confirm replace": asked before each replacement of a prompted run, placed beside the occurrence.
#include <string>

#include <QDialog>
#include <QRect>
#include <QSize>

class QLabel;

// Where the dialog's frame goes: below the occurrence's line, above it in the editor's lower third, and on the other
// side when the screen has no room for it on that one, so that it never covers the line; centred over an editor
// narrower than the dialog, else at x and kept inside the editor's right edge.
QRect PlaceConfirmDialog(const QRect& editorRect, const QRect& screen, int x, int lineTop, int lineBottom,
                         const QSize& frame);

class TConfirmReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TConfirmReplaceDialog(QWidget* owner);
    void PrepareShow(const QRect& editorRect, int x, int lineTop, int lineBottom, const std::string& prompt);

    // The answers: 6 Yes, 7 No, 2 Cancel, 10 Yes to all.
    QLabel* lblConfirmation = nullptr;
};
