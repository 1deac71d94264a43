#pragma once
// The main window with every subsystem wired, opened and closed as the program does it, for the tests that
// drive it offscreen.
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "IdeTestSupport.h"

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

// A test of the wired main window over a store of the installation's defaults in a scratch folder, its prompts
// scripted. A test adds its installation files in its own SetUp (after this one's) and then opens the window.
class TWiredMainFormTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string store;
    TScriptedPromptService prompts;
    std::unique_ptr<TPromptServiceScope> scope;
    std::unique_ptr<TMainForm> form;

    std::string Install() const { return dir / "install"; }
    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        store = MakeDefaultStore(dir);
        std::filesystem::create_directories(dir / "rt");
    }
    void Open() { form = OpenWiredMainForm({store, dir / "rt"}); }
    void Close() { CloseWiredMainForm(form); }
    void TearDown() override { Close(); }
    // A menu's items as texts, "-" for a separator.
    static std::vector<std::string> Texts(QMenu* menu) {
        std::vector<std::string> texts;
        for (QAction* a : menu->actions())
            texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        return texts;
    }
};
