#pragma once
// The wired main window over a scratch installation with the C/C++ highlighter, for the tests that drive its editors
// offscreen: a test makes the window without the tool windows (CreateMainForm), opens files and runs commands. Its
// test program defines QV_DATA_DIR and QV_CPPHGL.
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>

#include "Action.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "WiredMainForm.h"

class TEditorWindowsTest : public TWiredMainFormTest {
protected:
    TFileCommands* files = nullptr;

    void SetUp() override {
        TWiredMainFormTest::SetUp();
        std::filesystem::create_directories(Install() + "/hgl");
        std::filesystem::create_directories(Install() + "/temp");
        std::filesystem::copy_file(std::string(QV_DATA_DIR) + "/hgl/cpp.hgl", Install() + "/hgl/cpp.hgl");
        std::filesystem::copy_file(QV_CPPHGL, Install() + "/hgl/cpp.so");
    }
    void CreateMainForm() {
        form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
        files = Subsystems(*form).Editors;
        ASSERT_NE(files, nullptr);
    }
    void ShowMainForm() {
        form->show();
        QApplication::processEvents();
    }
    // The file's editor, active.
    TEditorForm* Open(const std::string& path) {
        EXPECT_TRUE(files->OpenFile(path)) << path;
        QApplication::processEvents();
        return files->ActiveEditor();
    }
    // Whether the command is enabled after its update.
    bool Enabled(const char* action) {
        TAction* a = form->Action(action);
        a->Update();
        return a->isEnabled();
    }
};
