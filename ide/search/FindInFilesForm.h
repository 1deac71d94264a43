#pragma once
// The "Find In Files" dialog: the text with its history and hint menu, the file types, where to search (open
// files, the project's files, a folder with or without subfolders), the options and the output tab. Its OK checks
// the text, the folder and a regular expression, and refuses to close while one fails.
#include <string>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class THistoryField;

class TFindInFilesForm : public QDialog {
    Q_OBJECT
public:
    TFindInFilesForm(QWidget* owner, const std::string& searchText, const std::string& fileTypes, int scope,
                     bool projectOpen, const std::string& folder, bool wholeWords, bool caseSensitive,
                     bool regularExpression, bool subFolders, const std::string& installDir);

    void SetSearchHistory(const std::string& text);
    void SetFileTypesHistory(const std::string& text);
    void SetFolderHistory(const std::string& text);
    std::string GetSearchHistory() const;
    std::string GetFileTypesHistory() const;
    std::string GetFolderHistory() const;
    int Scope() const;
    // The compiled form of a regular-expression text, after OK.
    const std::string& Pattern() const { return pattern; }

    void accept() override;

    THistoryField* cbSearchText = nullptr;
    THistoryField* cmbox_FileTypes = nullptr;
    THistoryField* cmbox_SearchFolder = nullptr;
    QRadioButton* rbtn_Search1 = nullptr;
    QRadioButton* rbtn_Search2 = nullptr;
    QRadioButton* rbtn_Search3 = nullptr;
    QPushButton* btn_Browse = nullptr;
    QCheckBox* ckbox_SubDir = nullptr;
    QCheckBox* ckbox_RegExpr = nullptr;
    QCheckBox* ckbox_CaseSensitive = nullptr;
    QCheckBox* ckbox_WholeWordsOnly = nullptr;
    QCheckBox* ckbox_Output = nullptr;
    QMenu* popmenu_SearchHint = nullptr;
    QToolButton* HelpSpeedButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScopeChanged();
    void ApplyLanguage();

    std::string installDir;
    std::string pattern;
};
