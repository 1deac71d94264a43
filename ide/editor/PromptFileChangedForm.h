#pragma once
// The question of a file changed on disk: Yes (6), No (7), Yes to all (10), No to all (9). Escape answers No; so
// does Enter when a reload would drop unsaved text (keepByDefault), else Enter answers Yes.
#include <string>

#include <QDialog>

class QLabel;
class QPushButton;

class TPromptFileChangedForm : public QDialog {
    Q_OBJECT
public:
    TPromptFileChangedForm(QWidget* owner, const std::string& promptText, bool keepByDefault = false);

    std::string PromptText;
    QLabel* Label = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

protected:
    void reject() override { done(7); }

private:
    void FormCreate();
};
