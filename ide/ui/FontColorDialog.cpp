/*
 * Embeds Qt's font dialog in a dialog of its own and adds a colour button and an OK/Cancel row.
 * The font lives in FontBox and the colour in the color member, which SetColor changes together
 * with the button's swatch; Chosen joins the two. ChooseFontAndColor runs the whole as one modal
 * call.
 */
#include "FontColorDialog.h"

#include "Language.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// An invalid initial colour becomes black, so the swatch and the colour picker start from a real
// colour.
TFontColorDialog::TFontColorDialog(QWidget* owner, const TFontAndColor& initial)
    : QDialog(owner), color(initial.Color.isValid() ? initial.Color : QColor(Qt::black)) {
    setObjectName("FontColorDialog");
    setWindowTitle("Font");
    auto* layout = new QVBoxLayout(this);
    // Qt's font dialog as a part of this one, without its own buttons.
    FontBox = new QFontDialog(initial.Font, this);
    FontBox->setObjectName("FontBox");
    // The outer dialog's buttons decide the result, so the inner ones go; a native dialog could
    // not be placed in the layout.
    FontBox->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // A dialog is a top-level window by default; this flag makes it an ordinary child.
    FontBox->setWindowFlags(Qt::Widget);
    layout->addWidget(FontBox);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel("&Color:", this);
    btn_Color = new QPushButton(this);
    btn_Color->setObjectName("btn_Color");
    // Otherwise Enter on this button would open the colour picker instead of accepting the dialog.
    btn_Color->setAutoDefault(false);
    label->setBuddy(btn_Color);
    row->addWidget(label);
    row->addWidget(btn_Color);
    row->addStretch(1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromStdString(LanguageText("cmd_general", 20101, "OK")));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QString::fromStdString(LanguageText("cmd_general", 20102, "Cancel")));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btn_Color, &QPushButton::clicked, this, [this] {
        const QColor picked = QColorDialog::getColor(color, this);
        // A cancelled picker returns an invalid colour, and the old one stays.
        if (picked.isValid())
            SetColor(picked);
    });
    // The member is already set; this call paints the first swatch, so it needs btn_Color to
    // exist.
    SetColor(color);
}

TFontAndColor TFontColorDialog::Chosen() const {
    return {FontBox->currentFont(), color};
}

void TFontColorDialog::SetColor(const QColor& value) {
    color = value;
    QPixmap swatch(40, 14);
    swatch.fill(color);
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::WindowText));
    // A one-pixel outline reaches one pixel past the rectangle's size, so 39 x 13 keeps it inside
    // the 40 x 14 swatch.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    btn_Color->setIcon(QIcon(swatch));
    btn_Color->setIconSize(swatch.size());
    btn_Color->setToolTip(color.name());
}

std::optional<TFontAndColor> ChooseFontAndColor(QWidget* owner, const TFontAndColor& initial) {
    TFontColorDialog dialog(owner, initial);
    // Closing the window by its close box counts as a cancel too.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}
