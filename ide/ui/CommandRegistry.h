#pragma once
// The main window's commands by name. The registry makes them from the command table; each subsystem binds the
// execution and update of its own in its controller's RegisterCommands and places them in the menus and tool
// bars there, and the shell takes their texts from here. A name the table lacks is a programming fault: it stops
// the start with a message that names it, rather than leaving a command unbound and greyed.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Action.h"

class QMenu;
class QObject;
class QWidget;
class TLanguage;

class TUnknownCommand : public std::logic_error {
public:
    // container: the name was given as a menu or tool bar to place commands in.
    explicit TUnknownCommand(std::string_view name, bool container = false);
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

    // Where the commands go. The window's menus, submenus and tool bars, and the menu entries of its own (not
    // commands of the table), are known to the placements by their object names.
    void AddPart(QObject& part);
    // Puts names (commands, or submenus and entries known as parts) into a menu or tool bar. The groups of a
    // container follow in the order of their keys with a separator between them; within a group the names
    // follow their order keys (order, order + 1, ...), so that subsystems sharing a group interleave.
    void Place(std::string_view container, int group, std::vector<std::string_view> names, int order = 0);
    // A tool bar's button for the command opens menu from its arrow.
    void DropDown(std::string_view command, QMenu& menu);
    // Work that needs the laid-out menus (entries that follow the placed items); runs at the end of LayOut.
    void AfterLayout(std::function<void()> step);
    // Fills the containers with what was placed since the last layout, then runs the waiting steps. An unknown
    // container or name throws TUnknownCommand.
    void LayOut();

    TActionList& Actions() { return actions; }
    const TActionList& Actions() const { return actions; }

    // The interface texts from the language: every group of the text table in its order, the commands and the
    // menu items and menu-bar buttons of window that the table names.
    void Translate(const TLanguage& language, QWidget& window) const;

private:
    struct TPlacement {
        std::string Container;
        int Group;
        int Order;
        std::string Name;
    };
    QObject* Part(std::string_view name) const;

    TActionList actions;
    std::map<std::string, QObject*, std::less<>> parts;
    std::vector<TPlacement> placements;
    std::vector<std::pair<TAction*, QMenu*>> dropDowns;
    std::vector<std::function<void()>> afterLayout;
    // Each container's last group laid out: a later layout goes on after it.
    std::map<std::string, int, std::less<>> lastGroup;
};
