#pragma once
// The "Page Setup" dialog: the header and footer lines in two rich-text edits, a menu of macros, a font per
// line, the frame choices of each side and the print switches. The opener loads and saves the two edits.
#include "PageSetupFrames.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolButton;
class TSynEditPrint;

class TPageSetupForm : public QDialog {
public:
    explicit TPageSetupForm(QWidget* owner);

    void LoadSettings(const TSynEditPrint& print);
    void StoreSettings(TSynEditPrint& print) const;

    // A macro item: replaces the selection of the current edit (or inserts at its caret).
    void InsertMacro(const QString& text);
    // "H/F Font...": the font and colour of the caret line of the current edit.
    void ChooseLineFont();

    QTextEdit* CurrentEdit() const { return currentEdit; }
    const TPageSetupFrames& Frames() const { return frames; }
    int CaretLine() const { return caretLine; }

    QLabel* label_Header;
    QTextEdit* richedit_Header;
    QPushButton* btn_Macro1;
    QLabel* label_Footer;
    QTextEdit* richedit_Footer;
    QPushButton* btn_Macro2;
    QCheckBox* combox_Line;
    QCheckBox* combox_Box;
    QCheckBox* combox_Shadow;
    QPushButton* btn_HFFont;
    QLabel* label_Options;
    QCheckBox* combox_LineNumbers;
    QCheckBox* combox_Wrap;
    QCheckBox* combox_Colors;
    QCheckBox* combox_Highlight;
    QCheckBox* combox_Mirror;
    QPushButton* btn_OK;
    QPushButton* btn_Cancel;
    QToolButton* HelpSpeedButton;
    QMenu* popmenu_Macros;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void EditFocused(QTextEdit* edit);
    void SelectionChanged();
    void Translate();

    QTextEdit* currentEdit;
    TPageSetupFrames frames;
    int caretLine = 0;
    int savedSelStart = 0;
};
