#pragma once
// The caption strip of a dockable window or a tab host: it shows the caption, carries a close button while
// the window is docked, and turns a mouse drag into the dock layer's drag (press, move past the drag
// distance, release), reported in screen coordinates.
#include <functional>

#include <QLabel>
#include <QPoint>

class QToolButton;

class TDockGrip : public QWidget {
    Q_OBJECT
public:
    explicit TDockGrip(QWidget* parent);

    void SetCaption(const QString& caption);
    QString Caption() const;
    void SetCloseVisible(bool visible);

    std::function<void(QPoint globalPos, QPoint grabOffset)> OnDragStart;
    std::function<void(QPoint globalPos)> OnDragMove;
    std::function<void(QPoint globalPos)> OnDragEnd;
    std::function<void()> OnDragCancel;
    std::function<void()> OnCloseClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* label = nullptr;
    QToolButton* closeButton = nullptr;
    QPoint pressPos;
    bool pressed = false;
    bool dragging = false;
};
