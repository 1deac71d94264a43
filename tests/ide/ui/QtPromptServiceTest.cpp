/*
 * Checks the conversion of Windows file filters to Qt name filters with a table, then the message
 * box answers. A filter alternates descriptions and patterns between bars, and a description
 * without patterns yields nothing. MessageBox blocks until it is answered, so each answer is
 * queued before the call and runs inside the box's own event loop.
 */
#include "QtPromptService.h"
#include "FileFilters.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

TEST(QtNameFilter, TheTextShowsThePatternsThatApplyOnce) {
    struct TCase {
        const char* windows;
        const char* qt;
    } cases[] = {
        // The texts as the main window's filters hold them: their own list gives way to the real one.
        {"All Files(*.*)|*.*", "All Files (*)"},
        {"C/C++ Files(*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp", "C/C++ Files (*.c *.cpp *.h *.hpp)"},
        {"Executable files (*.exe,*.com,*.bat)|*.EXE;*.COM;*.BAT", "Executable files (*.EXE *.COM *.BAT)"},
        {"C/C++ files|*.c;*.cpp|All files (*.*)|*.*", "C/C++ files (*.c *.cpp);;All files (*)"},
        // Brackets inside the description are part of it.
        {"Notes (drafts) and more|*.txt", "Notes (drafts) and more (*.txt)"},
        {"Header Files(*.h)|*.h; *.hpp ;", "Header Files (*.h *.hpp)"},
        {"", ""},
        {"Lonely description", ""},
        {"No patterns|", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(QtNameFilter(c.windows).toStdString(), c.qt) << c.windows;
}

namespace {

// Acts on the message box that the next event-loop turn shows.
template <typename Act> void WhenBoxShows(Act act) {
    // The timer fires after this function has returned, so `act` is captured by copy.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                act(box);
    });
}

} // namespace

TEST(QtPromptService, AnswersWithWindowsButtonIds) {
    TQtPromptService service;
    // MB_DEFBUTTON2 makes the second of Yes, No and Cancel the default, hence IDNO.
    WhenBoxShows([](QMessageBox* box) { box->defaultButton()->click(); });
    EXPECT_EQ(service.MessageBox("Save?", "Quarvel", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    WhenBoxShows([](QMessageBox* box) { box->defaultButton()->click(); });
    EXPECT_EQ(service.MessageBox("Done", "Quarvel", MB_OK | MB_ICONINFORMATION), IDOK);
    WhenBoxShows([](QMessageBox* box) { box->close(); });
    EXPECT_EQ(service.MessageBox("Go on?", "Quarvel", MB_OKCANCEL), IDCANCEL);
    // There is no Cancel button to stand for closing the box, so closing it counts as No.
    WhenBoxShows([](QMessageBox* box) { box->close(); });
    EXPECT_EQ(service.MessageBox("Sure?", "Quarvel", MB_YESNO), IDNO);
}
