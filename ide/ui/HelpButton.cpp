/*
 * Builds a dialog's help button and the row it stands in; a click reaches the help subsystem only
 * through the DialogHelp hook.
 */
#include "HelpButton.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

std::function<void(int context)> DialogHelp;

QToolButton* MakeHelpButton(QWidget* dialog, int context) {
    auto* button = new QToolButton(dialog);
    button->setObjectName("HelpSpeedButton");
    button->setIcon(dialog->style()->standardIcon(QStyle::SP_DialogHelpButton));
    QObject::connect(button, &QToolButton::clicked, button, [context] {
        // The hook is read at the click, so a button made before it is set still works.
        if (DialogHelp)
            DialogHelp(context);
    });
    return button;
}

QHBoxLayout* HelpButtonRow(QToolButton* help, QWidget* buttons) {
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addWidget(buttons, 1);
    return row;
}
