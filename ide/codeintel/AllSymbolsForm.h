#pragma once
// The "Go to Scope" dialog, also "All Symbols" over the scopes of every parsed file: a filter box over the list
// of scopes and the selected scope's text below it.
#include <functional>
#include <vector>

#include <QDialog>

#include "ScopeModel.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TAllSymbolsForm : public QDialog {
    Q_OBJECT
public:
    explicit TAllSymbolsForm(QWidget* owner);
    ~TAllSymbolsForm() override;

    // The caption for one file ("Go to Scope") or for all files.
    void SetTitle(bool allFiles);
    void SetEntries(const std::vector<TScopeItem>& entries);
    // The parser's display text of an entry (null: the text box keeps its text).
    std::function<const char*(intptr_t entry)> EntryText;
    // The selected row's entry, 0 without a selection.
    intptr_t SelectedEntry() const;
    // Whether the entries may be chosen now (unset: always). A choice made while they may not keeps the dialog open
    // until ReplaceEntries brings ones that may, and is then made again there if they still hold its scope.
    std::function<bool()> EntriesCurrent;
    // The entries anew, under the filter typed, the chosen scope still selected where they hold it.
    void ReplaceEntries(const std::vector<TScopeItem>& entries);
    void accept() override;

    std::vector<TScopeItem> Entries;
    bool EditChangeEnabled = true;

    QLineEdit* edit_Select = nullptr;
    QListWidget* listbox_Symbols = nullptr;
    QPlainTextEdit* edit_Text = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill(const QString& filter);
    QString filter;
    bool acceptWhenCurrent = false;
    void ShowEntryName();
    void ShowEntryText();
};
