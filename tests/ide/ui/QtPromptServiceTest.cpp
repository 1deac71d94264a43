#include "QtPromptService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

TEST(QtPromptService, ConvertsWindowsFilters) {
    EXPECT_EQ(ConvertDialogFilter("Executable files (*.exe,*.com,*.bat)|*.EXE;*.COM;*.BAT").toStdString(),
              "Executable files (*.EXE *.COM *.BAT)");
    EXPECT_EQ(ConvertDialogFilter("C/C++ files|*.c;*.cpp|All files (*.*)|*.*").toStdString(),
              "C/C++ files (*.c *.cpp);;All files (*)");
    EXPECT_EQ(ConvertDialogFilter("").toStdString(), "");
    EXPECT_EQ(ConvertDialogFilter("Lonely description").toStdString(), "");
}

namespace {

// Acts on the message box that the next event-loop turn shows.
template <typename Act> void WhenBoxShows(Act act) {
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                act(box);
    });
}

} // namespace

TEST(QtPromptService, AnswersWithWindowsButtonIds) {
    TQtPromptService service;
    WhenBoxShows([](QMessageBox* box) { box->defaultButton()->click(); });
    EXPECT_EQ(service.MessageBox("Save?", "Quarvel", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    WhenBoxShows([](QMessageBox* box) { box->defaultButton()->click(); });
    EXPECT_EQ(service.MessageBox("Done", "Quarvel", MB_OK | MB_ICONINFORMATION), IDOK);
    WhenBoxShows([](QMessageBox* box) { box->close(); });
    EXPECT_EQ(service.MessageBox("Go on?", "Quarvel", MB_OKCANCEL), IDCANCEL);
    WhenBoxShows([](QMessageBox* box) { box->close(); });
    EXPECT_EQ(service.MessageBox("Sure?", "Quarvel", MB_YESNO), IDNO);
}
