/*
 * Answers the program's prompts with modal Qt dialogs. MessageBox translates Windows style flags
 * and button ids into a QMessageBox and the pressed button back into its id, while BrowseForFolder
 * and OpenFile return the chosen path, or nothing when the user cancels. Each dialog takes its
 * parent from DialogParent at the moment it opens.
 */
#include "QtPromptService.h"

#include "FileFilters.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Null while no window of the program is active; the dialog then opens without a parent.
QWidget* DialogParent() {
    return QApplication::activeWindow();
}

QMessageBox::StandardButton StandardButtonOf(int id) {
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconOf(int flags) {
    // The mask keeps the icon's bits and drops those for the buttons and the default: with the
    // Windows values, 0x24 (question icon, Yes and No) becomes 0x20.
    switch (flags & 0xF0) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Escape presses Cancel where the box has one, and the only button of a one-button box; a Yes/No box, like
// on Windows, cannot be escaped.
int EscapeButton(const std::vector<int>& buttons) {
    for (int b : buttons)
        if (b == IDCANCEL)
            return b;
    // 0 stands for no escape button.
    return buttons.size() == 1 ? buttons.front() : 0;
}

} // namespace

int TQtPromptService::MessageBox(const std::string& text, const std::string& caption, int flags) {
    std::vector<int> buttons = MessageBoxButtons(flags);
    QMessageBox box(IconOf(flags), QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::NoButton,
                    DialogParent());
    // The box reports the pressed button as a pointer; these pairs lead from it back to the id.
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (int id : buttons)
        made.emplace_back(box.addButton(StandardButtonOf(id)), id);
    int defaultId = MessageBoxDefaultButton(flags);
    int escapeId = EscapeButton(buttons);
    for (auto& [button, id] : made) {
        // addButton with a standard button returns a QPushButton, so the cast only restores the
        // type that the pairs widened.
        if (id == defaultId)
            box.setDefaultButton(static_cast<QPushButton*>(button));
        if (id == escapeId && escapeId != 0)
            box.setEscapeButton(button);
    }
    box.exec();
    for (auto& [button, id] : made)
        if (box.clickedButton() == button)
            return id;
    // Closed through the window manager: the escape answer, else the last (most cautious) button.
    return escapeId != 0 ? escapeId : buttons.back();
}

std::optional<std::string> TQtPromptService::BrowseForFolder(const std::string& startFolder) {
    QString chosen = QFileDialog::getExistingDirectory(DialogParent(), QString(), QString::fromStdString(startFolder),
                                                       QFileDialog::ShowDirsOnly);
    // Qt reports a cancelled dialog as an empty path.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

std::optional<std::string> TQtPromptService::OpenFile(const TFileDialogRequest& request) {
    QString start = QString::fromStdString(request.initialFolder);
    // A proposed file is preselected in its folder: "/src" and "a.txt" give "/src/a.txt". Without
    // one the dialog just starts in the folder.
    if (!request.proposedFile.empty())
        start = QString::fromStdString(
            request.initialFolder.empty() ? request.proposedFile : request.initialFolder + "/" + request.proposedFile);
    QString chosen = QFileDialog::getOpenFileName(DialogParent(), QString::fromStdString(request.title), start,
                                                  QtNameFilter(request.filter));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}
