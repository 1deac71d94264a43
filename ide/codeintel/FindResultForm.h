#pragma once
// The "Find Result" dialog: the candidate places of a jump, one of which the user picks.
#include <string>

#include <QDialog>

#include "FindResult.h"

class QLabel;
class QPushButton;
class QTreeWidget;

class TFindResultForm : public QDialog {
    Q_OBJECT
public:
    explicit TFindResultForm(QWidget* owner);
    ~TFindResultForm() override;

    void AddResult(const std::string& text, int image, const std::string& file, int line, int column,
                   const TFindResult* result);
    // kind 0 Find Definition, 1 Find Declaration, 2 Find Reference.
    void SetTitle(int kind, const std::string& word, int count);
    // The selected row's result (row 0 when none is selected); null for an empty list.
    const TFindResult* GetSelectedResult() const;

    QLabel* label_Text = nullptr;
    QTreeWidget* ListView = nullptr;
    QPushButton* btn_OK = nullptr;
    QPushButton* btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

// The open Find Result dialog and the open Go to Scope / All Symbols dialog, while they exist: the editors'
// symbol timer writes no snapshot meanwhile.
extern TFindResultForm* FindResultForm;
extern QDialog* AllSymbolsForm;
