/*
 * Keeps the MDI area's size hints between requests and lists its sub-windows in creation order.
 * Two checks guard the kept hints: events that may change them empty them through ForgetHints, and
 * each request compares a fresh snapshot from CurrentInputs with the last one. The toolkit
 * calculates a hint again only when either check has emptied it.
 */
#include "MdiArea.h"

#include <algorithm>

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScreen>

namespace {

// The events after which the area's or a sub-window's size hints may differ: a sub-window added, removed,
// shown, hidden, resized, retitled, its state or layout changed; the style or font changed.
bool MayChangeHints(QEvent::Type type) {
    // An event listed without need costs one more calculation; one left out leaves a stale hint
    // unless CurrentInputs shows the change.
    switch (type) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Resize:
    case QEvent::WindowTitleChange:
    case QEvent::ModifiedChange:
    case QEvent::WindowIconChange:
    case QEvent::WindowStateChange:
    case QEvent::LayoutRequest:
    case QEvent::ContentsRectChange:
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ScreenChangeInternal:
        return true;
    default:
        return false;
    }
}

} // namespace

TMdiArea::TMdiArea(QWidget* parent) : QMdiArea(parent) {
    setObjectName("MdiArea");
}

QList<QMdiSubWindow*> TMdiArea::ChildrenFirstToLast() const {
    return subWindowList(QMdiArea::CreationOrder);
}

QList<QMdiSubWindow*> TMdiArea::ChildrenLastToFirst() const {
    QList<QMdiSubWindow*> list = subWindowList(QMdiArea::CreationOrder);
    std::reverse(list.begin(), list.end());
    return list;
}

TMdiArea::TInputs TMdiArea::CurrentInputs() const {
    TInputs inputs;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        inputs.Screen = screen->virtualSize();
    // isHidden tells whether the menu bar itself was hidden, whereas isVisible would also be false
    // while the main window is not yet shown.
    if (const auto* main = qobject_cast<const QMainWindow*>(window()))
        inputs.MenuBarShown = main->menuWidget() && !main->menuWidget()->isHidden();
    for (const QMdiSubWindow* child : subWindowList(QMdiArea::CreationOrder)) {
        // The three hints start as invalid sizes and stay so for a sub-window without a widget or
        // layout, so gaining or losing one shows up in the comparison.
        TChildInputs c{child, child->size(), {}, {}, {}, child->windowState(), child->windowFlags(), child->isHidden()};
        if (const QWidget* widget = child->widget()) {
            c.WidgetHint = widget->sizeHint();
            c.WidgetMinimum = widget->minimumSizeHint();
        }
        if (const QLayout* layout = child->layout())
            c.LayoutMinimum = layout->minimumSize();
        inputs.Children.push_back(c);
    }
    return inputs;
}

bool TMdiArea::KeptHintsValid() const {
    TInputs now = CurrentInputs();
    if (now == keptInputs)
        return true;
    // Both hints belong to one snapshot, so a difference drops both. If sizeHint finds the change,
    // minimumSizeHint then sees equal inputs but an empty keptMinimum, and calculates it.
    keptInputs = std::move(now);
    keptHint.reset();
    keptMinimum.reset();
    return false;
}

QSize TMdiArea::sizeHint() const {
    // KeptHintsValid must run first, since it may empty keptHint; equal inputs alone do not mean
    // that a hint is kept.
    if (!KeptHintsValid() || !keptHint)
        keptHint = QMdiArea::sizeHint();
    return *keptHint;
}

QSize TMdiArea::minimumSizeHint() const {
    if (!KeptHintsValid() || !keptMinimum)
        keptMinimum = QMdiArea::minimumSizeHint();
    return *keptMinimum;
}

void TMdiArea::ForgetHints() {
    // keptInputs may stay as it is: the empty hints are enough to force a calculation.
    keptHint.reset();
    keptMinimum.reset();
}

bool TMdiArea::event(QEvent* event) {
    // Dropped before the base class acts, so a hint asked for while it handles the event is not
    // the old one.
    if (MayChangeHints(event->type()))
        ForgetHints();
    return QMdiArea::event(event);
}

bool TMdiArea::viewportEvent(QEvent* event) {
    if (MayChangeHints(event->type()))
        ForgetHints();
    return QMdiArea::viewportEvent(event);
}

bool TMdiArea::eventFilter(QObject* watched, QEvent* event) {
    // The area filters its sub-windows' events (and, once shown, the application's): those of a sub-window or
    // of the widget it holds count.
    if (MayChangeHints(event->type()) && watched) {
        // Sub-windows are children of the viewport and their widgets grandchildren. A button
        // inside an editor's form lies deeper and is passed over; its effect shows in the form's
        // hints, which CurrentInputs compares.
        const QObject* parent = watched->parent();
        if (parent == viewport() || (parent && parent->parent() == viewport()))
            ForgetHints();
    }
    return QMdiArea::eventFilter(watched, event);
}
