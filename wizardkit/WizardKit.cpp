/*
 * Shows the New Project dialog and passes its result back through C buffers owned by the caller.
 * The location and history buffers first fill the dialog, then receive the answer. Results are
 * gathered in strings and checked together before any copying.
 */
#include "WizardKit.h"

#include <climits>
#include <cstring>
#include <memory>

#include "NewProjectFolder.h"
#include "NewProjectForm.h"
#include "PromptService.h"
#include "QtPromptService.h"

namespace {

constexpr size_t LocationBytes = PATH_MAX;
constexpr size_t HistoryBytes = 10 * static_cast<size_t>(PATH_MAX);

// The strict comparison leaves room for the terminating NUL: with 4096 bytes, 4095 characters fit
// and 4096 do not. An embedded NUL is refused because a C caller would see the text cut short
// there.
bool Fits(const std::string& text, size_t bytes) {
    return text.size() < bytes && text.find('\0') == std::string::npos;
}

} // namespace

int NewProjectUtil(QWidget* owner, const char* rootDir, char* location, char* locationHistory, char* projectFile) {
    // The library's message boxes are Qt's, whatever the calling program shows.
    TQtPromptService prompts;
    // Declared before the dialog, so it is destroyed after it.
    TPromptServiceScope scope(prompts);
    auto dialog = std::make_unique<TNewProjectForm>(owner, rootDir ? rootDir : "");
    NewProjectForm = dialog.get();
    dialog->SetLocation(location);
    dialog->SetLocationHistory(locationHistory);
    dialog->combox_LocationChange();
    if (dialog->Execute() != QDialog::Accepted)
        return 0;
    const std::string chosen = dialog->GetLocation();
    const std::string history = dialog->GetLocationHistory();
    const std::string file =
        NewProjectFolder(dialog->ProjectFolder(), dialog->DocumentsFolder) + dialog->ProjectName() + ".qvp";
    if (!Fits(chosen, LocationBytes) || !Fits(history, HistoryBytes) || !Fits(file, LocationBytes) || !location ||
        !locationHistory || !projectFile)
        return 0;
    // The extra byte copies the terminating NUL.
    std::memcpy(location, chosen.c_str(), chosen.size() + 1);
    std::memcpy(locationHistory, history.c_str(), history.size() + 1);
    std::memcpy(projectFile, file.c_str(), file.size() + 1);
    return 1;
}
