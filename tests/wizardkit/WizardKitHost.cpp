// A Qt Widgets program that loads the wizard library by name, as another program would, and calls
// NewProjectUtil, answering the dialogs through the exported dialog pointers and the widgets' names.
// Usage: wizardkit-host LIBRARY ROOTDIR ACTION LOCATION HISTORY; ACTION is "cancel" or "ok:NAME"; the history's
// entries are separated by '|'. Prints the result and the three buffers (CR LF shown as '|').
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "DynamicLibrary.h"

namespace {

using TNewProjectUtil = int (*)(QWidget*, const char*, char*, char*, char*);

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

QDialog* Visible(void* const* pointer) {
    auto* dialog = static_cast<QDialog*>(*pointer);
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: wizardkit-host LIBRARY ROOTDIR cancel|ok:NAME LOCATION HISTORY\n");
        return 64;
    }
    QApplication app(argc, argv);
    TDynamicLibrary library;
    if (!library.Load(argv[1])) {
        std::fprintf(stderr, "%s\n", library.Error().c_str());
        return 1;
    }
    auto newProjectUtil = library.Function<TNewProjectUtil>("NewProjectUtil");
    auto* newProjectForm = static_cast<void* const*>(library.Symbol("_NewProjectForm"));
    auto* createProjectForm = static_cast<void* const*>(library.Symbol("_CreateProjectForm"));
    if (!newProjectUtil || !newProjectForm || !createProjectForm) {
        std::fprintf(stderr, "missing export\n");
        return 1;
    }
    const std::string action = argv[3];
    std::vector<char> location(PATH_MAX), history(10 * PATH_MAX), projectFile(PATH_MAX);
    std::snprintf(location.data(), location.size(), "%s", argv[4]);
    std::snprintf(history.data(), history.size(), "%s", Replace(argv[5], "|", "\r\n").c_str());
    std::snprintf(projectFile.data(), projectFile.size(), "%s", "untouched");

    // The user: types the name and presses OK once, then goes through the wizard to Finish; or cancels.
    bool okPressed = false;
    int idleTicks = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (QDialog* wizard = Visible(createProjectForm)) {
            auto* finish = wizard->findChild<QPushButton*>("btn_Finish");
            auto* next = wizard->findChild<QPushButton*>("btn_Next");
            (finish->isEnabled() ? finish : next)->click();
            return;
        }
        QDialog* dialog = Visible(newProjectForm);
        if (!dialog)
            return;
        if (action == "cancel" || okPressed || ++idleTicks > 20) {
            dialog->findChild<QPushButton*>("btn_Cancel")->click();
            return;
        }
        if (action.rfind("ok:", 0) == 0) {
            auto* name = dialog->findChild<QLineEdit*>("edit_ProjectName");
            name->setText(QString::fromStdString(action.substr(3)));
            emit name->textEdited(name->text());
            auto* ok = dialog->findChild<QPushButton*>("btn_Ok");
            if (ok->isEnabled()) {
                okPressed = true;
                ok->click();
            }
        }
    });
    user.start(10);
    const int result = newProjectUtil(nullptr, argv[2], location.data(), history.data(), projectFile.data());
    std::printf("result %d\nlocation %s\nhistory %s\nprojectFile %s\n", result, location.data(),
                Replace(history.data(), "\r\n", "|").c_str(), projectFile.data());
    std::printf("dialogs %s\n", *newProjectForm || *createProjectForm ? "left" : "cleared");
    return 0;
}
