#pragma once
// The "Search Text" dialog (and, derived, "Replace Text"): the search text with its history and the
// regular-expression hint menu, the options and the direction. Its OK compiles a regular expression and refuses
// to close while the library or the pattern fails.
#include <string>
#include <vector>

#include <QDialog>

#include "SearchValues.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QMenu;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
class THistoryField;

// The hint menu's items: caption, language id (0: not translated), inserted text, caret offset.
struct THintItem {
    const char* Name;
    const char* Caption;
    int Id;
    const char* Text;
    int Caret;
};
// The regular-expression building blocks of the Search and Replace dialogs, in menu order (nullptr names:
// separators).
const std::vector<THintItem>& SearchHintItems();
// The Find in Files dialog's: the same without "End of Line ($)".
const std::vector<THintItem>& FindInFilesHintItems();
// Fills a hint menu that inserts into a field and ticks the regular-expression box.
void FillHintMenu(QMenu* menu, const std::vector<THintItem>& items, THistoryField* field, QCheckBox* regexBox);
// The ">" button beside a field, and the hint menu of the items that it pops up.
QToolButton* MakeHintButton(QWidget* dialog, const char* name);
QMenu* AddHintMenu(QToolButton* button, const char* name, const std::vector<THintItem>& items, THistoryField* field,
                   QCheckBox* regexBox);
// The OK and Cancel buttons of the search dialogs, named, accepting and rejecting the dialog.
QDialogButtonBox* MakeOkCancel(QDialog* dialog, const char* okName, const char* cancelName);

class TSearchTextForm : public QDialog {
    Q_OBJECT
public:
    TSearchTextForm(QWidget* owner, const std::string& installDir);

    void SetValues(const TSearchDialogValues& values);
    // The values after OK (the check has filled the pattern and the histories).
    const TSearchDialogValues& Values() const { return values; }

    THistoryField* cbSearchText = nullptr;
    QCheckBox* cbSearchCaseSensitive = nullptr;
    QCheckBox* cbSearchWholeWords = nullptr;
    QCheckBox* cbRegularExpressions = nullptr;
    QCheckBox* cbSearchFromCursor = nullptr;
    QCheckBox* cbSearchSelectedOnly = nullptr;
    QRadioButton* rbForward = nullptr;
    QRadioButton* rbBackward = nullptr;
    QMenu* popmenu_SearchHint = nullptr;
    QToolButton* HelpSpeedButton = nullptr;

    void accept() override;

protected:
    TSearchTextForm(QWidget* owner, const std::string& installDir, bool replace);
    void showEvent(QShowEvent* event) override;
    // The Replace dialog's typed replace text; empty here.
    virtual std::string TypedReplaceText() const { return {}; }
    virtual void SetReplaceFields(const TSearchDialogValues&) {}
    QVBoxLayout* Rows() const { return rows; }

    TSearchDialogValues values;
    bool replace;

private:
    void Build();
    void ApplyLanguage();

    std::string installDir;
    QVBoxLayout* rows = nullptr;
};

class TReplaceTextForm : public TSearchTextForm {
    Q_OBJECT
public:
    TReplaceTextForm(QWidget* owner, const std::string& installDir);

    THistoryField* cbReplaceText = nullptr;
    QMenu* popmenu_ReplaceHint = nullptr;
    // The replace text as shown: line breaks and tabs escaped.
    void SetReplaceText(const std::string& text);

protected:
    std::string TypedReplaceText() const override;
    void SetReplaceFields(const TSearchDialogValues& v) override;
};
