#include "Action.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>

TAction::TAction(const QString& name, QObject* parent) : QAction(parent) {
    setObjectName(name);
    connect(this, &QAction::triggered, this, [this] {
        // Qt turns a checkable action's check over before it tells of the trigger; the mark is the command's
        // own, so the turn is taken back and Execute sees what a direct call sees.
        if (isCheckable())
            setChecked(!isChecked());
        Execute();
    });
}

void TAction::Execute() {
    if (OnExecute)
        OnExecute(*this);
    // The check mark shows the state the execution left, not the turn of a click.
    if (isCheckable())
        Update();
}

void TAction::Update() {
    if (OnUpdate)
        OnUpdate(*this);
}

void TActionList::Add(TAction* action) {
    items.push_back(action);
    // The first of two actions of one name is the one found.
    if (!byName.contains(action->objectName()))
        byName.insert(action->objectName(), action);
}

TAction* TActionList::Find(const QString& name) const {
    return byName.value(name, nullptr);
}

void TActionList::UpdateAll() {
    for (TAction* a : items)
        a->Update();
}

TIdleUpdater::TIdleUpdater(std::function<void()> pass, QObject* parent) : QObject(parent), pass(std::move(pass)) {}

void TIdleUpdater::RequestUpdate() {
    if (pending)
        return;
    pending = true;
    // A zero timer fires once the events queued so far have been served: the class library's idle moment.
    QTimer::singleShot(0, this, [this] {
        pending = false;
        UpdateNow();
    });
}

void TIdleUpdater::UpdateNow() {
    if (running)
        return;
    running = true;
    ++passes;
    pass();
    running = false;
}

void TIdleUpdater::WatchApplication() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void TIdleUpdater::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateNow(); });
}

bool TIdleUpdater::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::Show:
    case QEvent::Hide:
        RequestUpdate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
