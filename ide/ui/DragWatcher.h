#pragma once
// Turns a mouse drag on any widget (a caption strip that is not ours to change) into drag callbacks in
// screen coordinates: press, move past the drag distance, release.
#include <functional>

#include <QObject>
#include <QPoint>

class QWidget;

class TDragWatcher : public QObject {
    Q_OBJECT
public:
    explicit TDragWatcher(QWidget* handle);

    std::function<void(QPoint globalPos)> OnDragMove;
    std::function<void(QPoint globalPos)> OnDragEnd;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint pressPos;
    bool pressed = false;
    bool dragging = false;
};
