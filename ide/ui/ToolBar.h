#pragma once
// Tool bars of a window: a named bar of actions, with separators where the list holds none, and the command that
// shows or hides a bar.
#include <string_view>
#include <vector>

#include <QString>
#include <QToolButton>

class QAction;
class QMainWindow;
class QToolBar;
class TAction;
class TCommandRegistry;

// Adds a bar named name (its objectName; title is what the user sees) to the window's top area, with the
// actions in order; a null entry is a separator. Icons are shown at 16 pixels, as the class library's were.
QToolBar* AddActionToolBar(QMainWindow* window, const QString& name, const QString& title,
                           const std::vector<QAction*>& actions);

// Binds command to show or hide bar; its check mark follows whether the bar shows.
TAction& BindBarToggle(TCommandRegistry& commands, std::string_view command, QWidget& bar);

// A button of a menu bar made of a tool bar: its menu drops down on a press and it shows no menu arrow. (Drawn
// as the style draws a tool button without a menu; a style sheet hiding the arrow would route every paint and
// size question of the button through the style sheet machinery.)
class TMenuBarButton : public QToolButton {
    Q_OBJECT
public:
    explicit TMenuBarButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
