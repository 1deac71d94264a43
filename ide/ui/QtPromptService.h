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

// A Windows dialog filter ("Desc (*.c;*.h)|*.c;*.h|All|*.*") in Qt's form ("Desc (*.c *.h);;All (*)").
// Qt reads the patterns from the parentheses, so a description's own bracketed pattern text is replaced.
QString ConvertDialogFilter(const std::string& windowsFilter);
