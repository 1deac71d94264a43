#pragma once
// A search field with its history: a combo box whose list is the history and whose edit (the field) completes a
// typed beginning from it and steps through it with Up and Down. The Search, Replace and Find in Files dialogs
// use it for their text fields.
#include <string>

#include <QComboBox>

#include "HistoryList.h"

class QKeyEvent;
class QLineEdit;

class THistoryField : public QComboBox {
    Q_OBJECT
public:
    // skipEqual: Down passes over an entry equal to the field's text (the search fields, not the replace field).
    THistoryField(QWidget* parent, const QString& comboName, const QString& editName, bool skipEqual);

    std::string Text() const;
    void SetText(const std::string& text);
    void SetHistory(const std::string& text);
    std::string History() const { return history.GetText(); }
    // The accepted text goes to the top of the list.
    void AcceptText();
    QLineEdit* Edit() const { return lineEdit(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Refill();
    void Typed(const QString& text);
    // A key for the field, whichever way it came: true when it was handled here (Up and Down).
    bool FieldKey(const QKeyEvent& key);

    THistoryList history;
    bool skipEqual;
    int lastKey = 0;
    bool leaving = false; // while the focus leaves the field
};
