/*
 * Asks one question with four answer buttons and gives the answer back as the dialog's result
 * code. The constructor builds the widgets, wires each button to its own code and lays them out;
 * FormCreate then fills in the text, icon, translated captions and font, so it has to run last,
 * when the label and buttons exist.
 */
#include "PromptFileChangedForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "HelperfunctionsGui.h"
#include "Language.h"
#include "LanguageTranslators.h"

TPromptFileChangedForm::TPromptFileChangedForm(QWidget* owner, const std::string& promptText, bool keepByDefault)
    : QDialog(owner), PromptText(promptText) {
    setWindowTitle("File changed, reload it?");
    Label = new QLabel(this);
    Label->setObjectName("Label");
    Label->setWordWrap(true);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    // The click comes after this lambda has returned, so the connection holds its own copy of
    // result; done() closes the dialog with it.
    auto make = [this](const char* name, const char* text, int result) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    Button1 = make("Button1", "&Yes", 6);
    // The same code as reject() gives, so a caller cannot tell No from Escape.
    Button2 = make("Button2", "&No", 7);
    Button3 = make("Button3", "Yes to &all", 10);
    Button4 = make("Button4", "No to a&ll", 9);
    (keepByDefault ? Button2 : Button1)->setDefault(true);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(Label, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button1, Button2, Button3, Button4})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    FormCreate();
}

void TPromptFileChangedForm::FormCreate() {
    Label->setText(QString::fromStdString(PromptText));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    // Without a language the English captions from the constructor stay.
    if (CurrentLanguage) {
        TranslateForm(*CurrentLanguage, "form_filechange", 38001, this);
        TranslateButton(*CurrentLanguage, "cmd_general", 20103, Button1);
        TranslateButton(*CurrentLanguage, "cmd_general", 20104, Button2);
        TranslateButton(*CurrentLanguage, "cmd_general", 20105, Button3);
        TranslateButton(*CurrentLanguage, "cmd_general", 20106, Button4);
    }
    QFont f = font();
    SetDefaultGuiFont(f);
    setFont(f);
}
