#pragma once
// The font dialog with the text's colour beside the font, as the class library's font dialog offers it: Qt's
// font dialog has no colour.
#include <QColor>
#include <QDialog>
#include <QFont>

#include <optional>

class QFontDialog;
class QPushButton;

struct TFontAndColor {
    QFont Font;
    QColor Color;
};

class TFontColorDialog : public QDialog {
public:
    TFontColorDialog(QWidget* owner, const TFontAndColor& initial);

    TFontAndColor Chosen() const;
    void SetColor(const QColor& color);

    QFontDialog* FontBox;
    QPushButton* btn_Color;

private:
    QColor color;
};

// Shows the dialog modally; empty when cancelled.
std::optional<TFontAndColor> ChooseFontAndColor(QWidget* owner, const TFontAndColor& initial);
