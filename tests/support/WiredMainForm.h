#pragma once
// The main window with every subsystem wired, opened and closed as the program does it, for the tests that
// drive it offscreen.
#include <memory>

#include <QApplication>

#include "MainForm.h"
#include "SingleWindows.h"
#include "Wiring.h"

inline std::unique_ptr<TMainForm> OpenWiredMainForm(const TMainForm::TOptions& options) {
    auto form = std::make_unique<TMainForm>(WireSubsystems, options);
    MainForm = form.get();
    CreateSingleWindows(form.get());
    form->SingleWindowsCreated();
    form->show();
    QApplication::processEvents();
    return form;
}

// Does nothing when no window is open.
inline void CloseWiredMainForm(std::unique_ptr<TMainForm>& form) {
    if (!form)
        return;
    form->hide();
    FreeSingleWindows();
    MainForm = nullptr;
    form.reset();
}
