#pragma once
// The editors' area: the MDI children in creation order. "From the last MDI child to the first" in the
// commands means reverse creation order, and every command takes it from here.
#include <optional>
#include <vector>

#include <QList>
#include <QMdiArea>

class TMdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit TMdiArea(QWidget* parent = nullptr);
    QList<QMdiSubWindow*> ChildrenFirstToLast() const;
    QList<QMdiSubWindow*> ChildrenLastToFirst() const;

    // The toolkit's own answers, kept: a sub-window elides its title each time its size hints are asked, and the
    // splitters around the area ask dozens of times in one layout.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the answers depend on that changes without an event reaching the area or a sub-window: a form's
    // hints change as soon as its layout is invalidated, the screen's size with the screen, the title bar of a
    // maximized sub-window with the main window's menu bar.
    struct TChildInputs {
        const QMdiSubWindow* Window;
        QSize Size, WidgetHint, WidgetMinimum, LayoutMinimum;
        Qt::WindowStates State;
        Qt::WindowFlags Flags;
        bool Hidden;
        bool operator==(const TChildInputs&) const = default;
    };
    struct TInputs {
        QSize Screen;
        bool MenuBarShown = false;
        std::vector<TChildInputs> Children;
        bool operator==(const TInputs&) const = default;
    };
    TInputs CurrentInputs() const;
    bool KeptHintsValid() const;
    void ForgetHints();

    mutable TInputs keptInputs;
    mutable std::optional<QSize> keptHint, keptMinimum;
};
