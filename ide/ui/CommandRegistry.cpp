/*
 * Builds one action for each row of the command table and connects it to the rest of the window by
 * name. Subsystems bind handlers and queue placements in any order; nothing reaches a menu or tool
 * bar until LayOut sorts the queue and fills the containers. Parts and drop-downs therefore have
 * to be registered before the LayOut that uses them. Translate later replaces the design texts and
 * reads the current ones as defaults.
 */
#include "CommandRegistry.h"

#include <algorithm>
#include <tuple>

#include <QKeySequence>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "CommandTable.h"
#include "Language.h"
#include "LanguageTranslators.h"

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

TUnknownCommand::TUnknownCommand(std::string_view name, bool container)
    : std::logic_error(container ? "Unknown menu or tool bar \"" + std::string(name) +
                                       "\": the window has no menu or tool bar of that name."
                                 : "Unknown command \"" + std::string(name) +
                                       "\": the command table has no command of that name.") {}

TCommandRegistry::TCommandRegistry(QObject* owner) {
    QSet<QKeySequence> usedKeys;
    for (const TCommandSpec& spec : CommandSpecs()) {
        auto* action = new TAction(Q(spec.Name), owner);
        action->setText(Q(spec.Caption));
        // The tool tip falls back to the caption but the status tip stays empty, which lets
        // Translate tell a real hint from a borrowed caption.
        action->setToolTip(spec.Hint.empty() ? Q(spec.Caption) : Q(spec.Hint));
        action->setStatusTip(Q(spec.Hint));
        QList<QKeySequence> keys;
        // PortableText reads names such as Ctrl+Shift+S the same way in every locale.
        for (const std::string& k : spec.Shortcuts)
            keys << QKeySequence(Q(k), QKeySequence::PortableText);
        action->setShortcuts(keys);
        // Two enabled actions on one key make Qt fire neither: a later holder of a key (the menu bar's close
        // button shares Alt+X with Close) keeps it on record but answers it only where it has the focus.
        bool shared = false;
        // The context belongs to the action, so one key already taken makes all of its keys answer
        // only with focus.
        for (const QKeySequence& k : keys)
            shared = shared || usedKeys.contains(k);
        action->setShortcutContext(shared ? Qt::WidgetShortcut : Qt::ApplicationShortcut);
        for (const QKeySequence& k : keys)
            usedKeys.insert(k);
        action->Category = spec.Category;
        action->Tag = spec.Tag;
        // A command stays disabled until the subsystem that executes it binds it.
        action->setEnabled(false);
        action->OnUpdate = [](TAction& a) { a.setEnabled(false); };
        // Qt fires a shortcut, even an application-wide one, only for an action that has been
        // added to a widget.
        if (auto* window = qobject_cast<QWidget*>(owner))
            window->addAction(action);
        actions.Add(action);
    }
}

TAction& TCommandRegistry::Command(std::string_view name) const {
    TAction* action = actions.Find(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (!action)
        throw TUnknownCommand(name);
    return *action;
}

std::vector<QAction*> TCommandRegistry::Commands(const std::vector<std::string_view>& names) const {
    std::vector<QAction*> list;
    for (std::string_view n : names)
        list.push_back(n == "-" ? nullptr : &Command(n));
    return list;
}

// Both functions are called without a test, so an empty one throws std::bad_function_call at its
// first use.
TAction& TCommandRegistry::Bind(std::string_view name, std::function<void()> execute, std::function<bool()> enabled) {
    return BindAction(
        name, [execute = std::move(execute)](TAction&) { execute(); },
        [enabled = std::move(enabled)](TAction& a) { a.setEnabled(enabled()); });
}

// Replaces both handlers, including the one from the constructor that keeps the command disabled;
// a second binding of the same name wins over the first.
TAction& TCommandRegistry::BindAction(std::string_view name, std::function<void(TAction&)> execute,
                                      std::function<void(TAction&)> update) {
    TAction& action = Command(name);
    action.OnExecute = std::move(execute);
    action.OnUpdate = std::move(update);
    return action;
}

// Enabled states stay as they were; just the handlers go, with whatever they captured.
void TCommandRegistry::UnbindAll() {
    for (TAction* action : actions.Items()) {
        action->OnUpdate = nullptr;
        action->OnExecute = nullptr;
    }
}

// The object name is read once, here, so it must be set before; a second part of the same name
// replaces the first. The pointer is not owned.
void TCommandRegistry::AddPart(QObject& part) {
    parts[part.objectName().toStdString()] = &part;
}

QObject* TCommandRegistry::Part(std::string_view name) const {
    const auto at = parts.find(name);
    return at == parts.end() ? nullptr : at->second;
}

// Placing {a, b} with order 10 gives a 10 and b 11. Names are first checked in LayOut.
void TCommandRegistry::Place(std::string_view container, int group, std::vector<std::string_view> names, int order) {
    for (std::string_view name : names)
        placements.push_back({std::string(container), group, order++, std::string(name)});
}

void TCommandRegistry::DropDown(std::string_view command, QMenu& menu) {
    dropDowns.emplace_back(&Command(command), &menu);
}

void TCommandRegistry::AfterLayout(std::function<void()> step) {
    afterLayout.push_back(std::move(step));
}

void TCommandRegistry::LayOut() {
    // Stable, so equal keys keep the order of the Place calls.
    std::stable_sort(placements.begin(), placements.end(), [](const TPlacement& a, const TPlacement& b) {
        return std::tie(a.Container, a.Group, a.Order) < std::tie(b.Container, b.Group, b.Order);
    });
    for (const TPlacement& p : placements) {
        QObject* part = Part(p.Container);
        auto* menu = qobject_cast<QMenu*>(part);
        auto* bar = qobject_cast<QToolBar*>(part);
        if (!menu && !bar)
            throw TUnknownCommand(p.Container, true);
        QAction* item = nullptr;
        // A part wins over a command of the same name; a part that is neither menu nor action
        // falls through to Command.
        if (QObject* own = Part(p.Name)) {
            auto* sub = qobject_cast<QMenu*>(own);
            item = sub ? sub->menuAction() : qobject_cast<QAction*>(own);
        }
        if (!item)
            item = &Command(p.Name);
        // A separator parts this group from the one laid out before it in the container.
        const auto last = lastGroup.find(p.Container);
        // With group 2 laid out last, a further group 2 item follows directly and a group 3 item
        // gets a separator first, also across layouts.
        if (last != lastGroup.end() && last->second != p.Group)
            menu ? menu->addSeparator() : bar->addSeparator();
        lastGroup[p.Container] = p.Group;
        if (menu) {
            menu->addAction(item);
            continue;
        }
        bar->addAction(item);
        // The bar makes its button inside addAction, so the menu can be attached only now.
        for (const auto& [command, dropDown] : dropDowns)
            if (command == item)
                if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(item))) {
                    button->setMenu(dropDown);
                    button->setPopupMode(QToolButton::MenuButtonPopup);
                }
    }
    placements.clear();
    // Moved out first, because a step may call AfterLayout itself; such a step waits for the next
    // LayOut.
    std::vector<std::function<void()>> steps = std::move(afterLayout);
    afterLayout.clear();
    for (const std::function<void()>& step : steps)
        step();
}

// A missing button or menu is skipped, while a missing command throws.
void TCommandRegistry::Translate(const TLanguage& language, QWidget& window) const {
    for (const TTextGroup& group : CommandTextGroups()) {
        const std::string& captions = group.Section;
        const std::string hints = group.Section + "_hint";
        for (const TTextRow& row : group.Rows) {
            const QString target = Q(row.Target);
            switch (row.Kind) {
            case TTextKind::ToolButton:
                if (auto* b = window.findChild<QToolButton*>(target))
                    TranslateToolButton(language, captions, row.Id, b);
                break;
            case TTextKind::Action:
                TranslateAction(language, captions, row.Id, &Command(row.Target));
                break;
            case TTextKind::MenuItem:
                if (QMenu* m = window.findChild<QMenu*>(target))
                    TranslateMenuItem(language, captions, row.Id, m->menuAction());
                break;
            case TTextKind::ActionNumbered: {
                // The entry is the format for the number; an entry without a conversion is shown as it is, and
                // without an entry the current caption stands (it holds no conversion).
                TAction& a = Command(row.Target);
                std::string format;
                language.ReadText(captions, row.Id, a.text().toStdString(), format);
                a.setText(Q(FormatWithNumber(format, row.Number)));
                break;
            }
            case TTextKind::ActionHint: {
                // The design hint is the default; an action without one keeps an empty hint.
                TAction& a = Command(row.Target);
                std::string hint;
                language.ReadText(hints, row.Id, a.statusTip().toStdString(), hint);
                a.setStatusTip(Q(hint));
                // Falls back to the caption, so a command's Action row has to come before its
                // ActionHint row.
                a.setToolTip(hint.empty() ? a.text() : Q(hint));
                break;
            }
            case TTextKind::MenuHint:
                if (QMenu* m = window.findChild<QMenu*>(target))
                    TranslateMenuHint(language, hints, row.Id, m->menuAction());
                break;
            }
        }
    }
}
