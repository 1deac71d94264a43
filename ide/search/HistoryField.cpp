#include "HistoryField.h"

#include <QKeyEvent>
#include <QLineEdit>

THistoryField::THistoryField(QWidget* parent, const QString& comboName, const QString& editName, bool skipEqual)
    : QComboBox(parent), skipEqual(skipEqual) {
    setObjectName(comboName);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    lineEdit()->setObjectName(editName);
    // The list has no completer of its own: completion follows the history's rule.
    setCompleter(nullptr);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &THistoryField::Typed);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (leaving)
            return;
        history.Choose(index);
        lineEdit()->setFocus();
    });
}

std::string THistoryField::Text() const {
    return lineEdit()->text().toStdString();
}

void THistoryField::SetText(const std::string& text) {
    lineEdit()->setText(QString::fromStdString(text));
}

void THistoryField::SetHistory(const std::string& text) {
    const QString kept = lineEdit()->text();
    history.SetText(text);
    Refill();
    lineEdit()->setText(kept);
}

void THistoryField::AcceptText() {
    const std::string text = Text();
    if (text.empty())
        return;
    history.Accept(text);
    Refill();
    lineEdit()->setText(QString::fromStdString(text));
}

void THistoryField::Refill() {
    const QString kept = lineEdit()->text();
    const QSignalBlocker block(this);
    clear();
    for (const std::string& e : history.Entries())
        addItem(QString::fromStdString(e));
    setCurrentIndex(-1);
    lineEdit()->setText(kept);
}

void THistoryField::Typed(const QString& text) {
    const int key = lastKey;
    lastKey = 0;
    // Deleting does not complete again; only typing at the end completes.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Tab)
        return;
    QLineEdit* edit = lineEdit();
    if (edit->cursorPosition() != text.size() || text.isEmpty())
        return;
    const int found = history.FindPrefix(text.toStdString());
    if (found < 0)
        return;
    const QString entry = QString::fromStdString(history.Entries()[static_cast<size_t>(found)]);
    edit->setText(text + entry.mid(text.size()));
    edit->setSelection(static_cast<int>(edit->text().size()), -static_cast<int>(entry.size() - text.size()));
}

void THistoryField::focusOutEvent(QFocusEvent* event) {
    // Left holding a text equal to an entry, the combo box reports that entry as activated: that is no choice
    // from the list, and the focus goes on to where it was sent.
    leaving = true;
    QComboBox::focusOutEvent(event);
    leaving = false;
}

bool THistoryField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && FieldKey(*static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

void THistoryField::keyPressEvent(QKeyEvent* event) {
    // The keys reach the combo box while it has the focus, and it hands them to its field directly, past the field's
    // filter.
    if (!FieldKey(*event))
        QComboBox::keyPressEvent(event);
}

bool THistoryField::FieldKey(const QKeyEvent& key) {
    QLineEdit* edit = lineEdit();
    if (key.key() == Qt::Key_Down) {
        if (!edit->hasSelectedText() && edit->cursorPosition() == edit->text().size()) {
            const int index = history.Down(Text(), skipEqual);
            if (index >= 0)
                edit->setText(QString::fromStdString(history.Entries()[static_cast<size_t>(index)]));
        }
        edit->deselect();
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
        return true;
    }
    if (key.key() == Qt::Key_Up) {
        if (edit->hasSelectedText() || edit->cursorPosition() != 0) {
            edit->deselect();
            edit->setCursorPosition(0);
        } else {
            const int index = history.Up();
            if (index >= 0)
                edit->setText(QString::fromStdString(history.Entries()[static_cast<size_t>(index)]));
        }
        return true;
    }
    lastKey = key.key();
    return false;
}
