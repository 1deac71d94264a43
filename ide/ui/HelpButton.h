#pragma once
// The help button of a dialog. Every dialog opens its topic through one hook, which the start-up wiring sets
// and clears, so the dialogs need not know the help subsystem.
#include <functional>

class QHBoxLayout;
class QToolButton;
class QWidget;

extern std::function<void(int context)> DialogHelp;

// A button named "HelpSpeedButton" on DIALOG that shows the help topic CONTEXT; does nothing while no help is wired.
QToolButton* MakeHelpButton(QWidget* dialog, int context);
// The bottom row of a dialog whose buttons sit in one widget (a button box): the help button at the left, as in
// every dialog, then the buttons.
QHBoxLayout* HelpButtonRow(QToolButton* help, QWidget* buttons);
