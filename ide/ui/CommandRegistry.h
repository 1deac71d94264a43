#pragma once
// The main window's commands by name. The registry makes them from the command table; each subsystem binds the
// execution and update of its own in its controller's RegisterCommands, and the shell takes the commands of its
// menus and tool bars and their texts from here. A name the table lacks is a programming fault: it stops the
// start with a message that names it, rather than leaving a command unbound and greyed.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Action.h"

class QObject;
class QWidget;
class TLanguage;

class TUnknownCommand : public std::logic_error {
public:
    explicit TUnknownCommand(std::string_view name);
};

class TCommandRegistry {
public:
    // Makes every command of the table as an action of owner, with its keys, disabled until a subsystem binds it.
    explicit TCommandRegistry(QObject* owner);

    // The command of that name; TUnknownCommand when the table has none.
    TAction& Command(std::string_view name) const;
    // The commands of a menu or tool bar in order; "-" stands for a separator and gives null.
    std::vector<QAction*> Commands(const std::vector<std::string_view>& names) const;

    // Binds a command: execute runs it, enabled decides its state on every idle pass.
    TAction& Bind(std::string_view name, std::function<void()> execute, std::function<bool()> enabled);
    // Binds handlers that see the action, for commands that carry a check mark.
    TAction& BindAction(std::string_view name, std::function<void(TAction&)> execute,
                        std::function<void(TAction&)> update);
    // Every command loses its handlers: the subsystems that bound them go.
    void UnbindAll();

    TActionList& Actions() { return actions; }
    const TActionList& Actions() const { return actions; }

    // The interface texts from the language: every group of the text table in its order, the commands and the
    // menu items and menu-bar buttons of window that the table names.
    void Translate(const TLanguage& language, QWidget& window) const;

private:
    TActionList actions;
};
