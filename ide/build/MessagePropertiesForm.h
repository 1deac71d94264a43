#pragma once
// The "Message Properties" dialog: copies of the message window's eleven styles and its two rich-text
// switches, shown at once in a sample list drawn as the message window draws its lines. Apply hands them to the
// callback it is given; after OK the caller takes them from Styles.
#include "MessageFormModel.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

class TMessagePropertiesForm : public QDialog {
public:
    // The dialog starts from the model's styles; apply takes them at each Apply.
    TMessagePropertiesForm(QWidget* owner, const TMessageFormModel& model,
                           std::function<void(const TMessageStyles&)> apply);

    // The working copies.
    TMessageStyles Styles;
    // The kind whose font size sizes the next sample line.
    int SampleKind = 0;

    // One page's controls: [0] the Build page, [1] the find page.
    struct TPage {
        QWidget* Tab = nullptr;
        QRadioButton* PlainText = nullptr;
        QRadioButton* RichText = nullptr;
        QPushButton* Font = nullptr;
        QPushButton* Fore = nullptr;
        QPushButton* Back = nullptr;
        QLabel* TypeLabel = nullptr;
        QListWidget* Types = nullptr;
        QPushButton* RichFont = nullptr;
        QPushButton* RichFore = nullptr;
        QPushButton* RichBack = nullptr;
    };
    TPage Pages[2];
    QTabWidget* PageControl;
    QListWidget* listbox_Sample;
    QPushButton* btn_Ok;
    QPushButton* btn_Cancel;
    QPushButton* btn_Apply;
    QToolButton* HelpSpeedButton;

    void FillSample();
    // A click on sample line index (0-based): the type list selects the style that draws it.
    void SampleClicked(int index);
    // The record a button of the page acts on: the plain-text buttons the page's default style, the rich-text
    // buttons the type list's selected one (none without a selection).
    TMessageStyle* Record(int page, bool rich);
    void EditFont(TMessageStyle& record);
    void EditColor(TColor& color);
    // The height of a sample line drawn with SampleKind.
    int SampleHeight(const std::string& text) const;

    // Dialogs that tests stand in for; empty when cancelled.
    std::function<std::optional<QFont>(const QFont&)> FontDialog;
    std::function<std::optional<TColor>(TColor)> ColorDialog;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildPage(int page);
    void RadioClicked(int page);

    std::function<void(const TMessageStyles&)> apply;
};
