#pragma once
// Commands as the class library knows them: an action with an Execute handler and an Update handler that
// enables (and checks) it. An action list keeps them in their fixed order; the idle updater runs every
// Update handler in one coalesced pass when the application turns idle and before a menu shows.
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QHash>
#include <QObject>

class QMenu;

class TAction : public QAction {
    Q_OBJECT
public:
    TAction(const QString& name, QObject* parent);

    // Runs the Execute handler, and the Update handler after it when the action is checkable: the check mark
    // comes from the update, never from the trigger's turn. Handlers must stay safe when called without a
    // preceding update.
    void Execute();
    // Runs the Update handler; an action without one keeps its state.
    void Update();

    std::function<void(TAction&)> OnExecute;
    std::function<void(TAction&)> OnUpdate;
    std::string Category;
    int Tag = 0;
};

class TActionList {
public:
    // The list does not own the actions (their QObject parent does).
    void Add(TAction* action);
    TAction* Find(const QString& name) const;
    const std::vector<TAction*>& Items() const { return items; }
    int Count() const { return static_cast<int>(items.size()); }
    void UpdateAll();

private:
    std::vector<TAction*> items;
    // By the name each action had when it was added; names do not change.
    QHash<QString, TAction*> byName;
};

// Coalesces update requests into one pass on idle. A pass that is asked for while one runs is not nested.
class TIdleUpdater : public QObject {
    Q_OBJECT
public:
    explicit TIdleUpdater(std::function<void()> pass, QObject* parent = nullptr);

    // Schedules one pass for when the event queue has been served; further requests before it runs add none.
    void RequestUpdate();
    // Runs the pass now (for example before a menu shows), unless one is already running.
    void UpdateNow();
    // Requests a pass after every user input to the application.
    void WatchApplication();
    // Runs the pass before menu shows.
    void WatchMenu(QMenu* menu);

    bool Pending() const { return pending; }
    int PassCount() const { return passes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> pass;
    bool pending = false;
    bool running = false;
    int passes = 0;
};
