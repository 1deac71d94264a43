#pragma once
// The prompt service rendered with Qt dialogs, parented to the active window.
#include "PromptService.h"

#include <QString>

class TQtPromptService : public TPromptService {
public:
    int MessageBox(const std::string& text, const std::string& caption, int flags) override;
    std::optional<std::string> BrowseForFolder(const std::string& startFolder) override;
    std::optional<std::string> OpenFile(const TFileDialogRequest& request) override;
};
