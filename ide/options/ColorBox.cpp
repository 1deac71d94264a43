/*
 * Fills a combo box with colour entries and maps between rows and stored colours, which travel as
 * item data. The last row, "Custom...", carries no data, and that is how the handlers tell it from
 * a colour. On a user's pick Qt emits currentIndexChanged first, which remembers a row with a
 * colour and reports it, then activated, which opens the dialog for the row without one. A picked
 * colour goes through SetSelected; a cancel returns to the remembered row.
 */
#include "ColorBox.h"

#include "SynColors.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

struct TNamedColor {
    const char* name;
    TColor color;
};

// Red sits in the low byte: Maroon, 0x000080, is red 128 with no green or blue. The order here is
// the order of the rows.
const TNamedColor namedColors[] = {
    {"Black", 0x000000},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},
    {"Money Green", 0xC0DCC0},
    {"Sky Blue", 0xF0CAA6},
    {"Cream", 0xF0FBFF},
    {"Medium Gray", 0xA4A0A0},
    {"Scroll Bar", clSystemColor + 0},
    {"Background", clSystemColor + 1},
    {"Active Caption", clSystemColor + 2},
    {"Inactive Caption", clSystemColor + 3},
    {"Menu", clSystemColor + 4},
    {"Window", clSystemColor + 5},
    {"Window Frame", clSystemColor + 6},
    {"Menu Text", clSystemColor + 7},
    {"Window Text", clSystemColor + 8},
    {"Caption Text", clSystemColor + 9},
    {"Active Border", clSystemColor + 10},
    {"Inactive Border", clSystemColor + 11},
    {"Application Workspace", clSystemColor + 12},
    {"Highlight", clSystemColor + 13},
    {"Highlight Text", clSystemColor + 14},
    {"Button Face", clSystemColor + 15},
    {"Button Shadow", clSystemColor + 16},
    {"Gray Text", clSystemColor + 17},
    {"Button Text", clSystemColor + 18},
    {"Inactive Caption Text", clSystemColor + 19},
    {"Button Highlight", clSystemColor + 20},
    {"3D Dark Shadow", clSystemColor + 21},
    {"3D Light", clSystemColor + 22},
    {"Info Text", clSystemColor + 23},
    {"Info Background", clSystemColor + 24},
};

QIcon Swatch(TColor color) {
    QPixmap picture(16, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The none colour gets no fill, so its swatch is an empty outlined box.
    if (color != clNone)
        painter.fillRect(picture.rect().adjusted(0, 0, -1, -1), TColorToQColor(color));
    painter.setPen(Qt::black);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return QIcon(picture);
}

} // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
    for (const TNamedColor& c : namedColors)
        addItem(Swatch(c.color), c.name, QVariant::fromValue<int>(c.color));
    addItem(Swatch(clNone), "None", QVariant::fromValue<int>(clNone));
    addItem(Swatch(clNone), "Default", QVariant::fromValue<int>(clNone));
    addItem("Custom...", QVariant());
    // Connected after the rows are added: the first addItem already makes row 0 current, which
    // matches lastIndex's initial 0 and must not reach OnChange.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { Activated(index); });
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (itemData(index).isValid())
            lastIndex = index;
        if (!setting && itemData(index).isValid() && OnChange)
            OnChange();
    });
}

TColor TColorBox::Selected() const {
    const QVariant data = currentData();
    return data.isValid() ? static_cast<TColor>(data.toInt()) : clNone;
}

void TColorBox::SetSelected(TColor color) {
    // Finds the first match, so clNone selects "None" rather than "Default", which holds the same
    // value.
    int index = findData(QVariant::fromValue<int>(color));
    if (index < 0) {
        // Six hex digits in stored order, blue first: 0x0080FF becomes "Custom #0080ff".
        const QString name = QString("Custom #%1").arg(static_cast<uint32_t>(color) & 0xFFFFFF, 6, 16, QChar('0'));
        if (customIndex < 0) {
            // The custom entry goes just before "Custom...", behind the other colours, so no
            // remembered row shifts. Later custom colours overwrite this one entry.
            customIndex = count() - 1;
            insertItem(customIndex, Swatch(color), name, QVariant::fromValue<int>(color));
        } else {
            setItemIcon(customIndex, Swatch(color));
            setItemText(customIndex, name);
            setItemData(customIndex, QVariant::fromValue<int>(color));
        }
        index = customIndex;
    }
    const bool changed = index != currentIndex() || Selected() != color;
    // Mutes the currentIndexChanged handler, so that OnChange runs once, below, after lastIndex is
    // up to date.
    setting = true;
    setCurrentIndex(index);
    setting = false;
    lastIndex = index;
    if (changed && OnChange)
        OnChange();
}

void TColorBox::Activated(int index) {
    if (itemData(index).isValid())
        return;
    // "Custom...": the colour dialog; cancelling goes back to the colour chosen before.
    const TColor initial = itemData(lastIndex).isValid() ? static_cast<TColor>(itemData(lastIndex).toInt()) : clNone;
    std::optional<TColor> chosen;
    if (ColorDialog) {
        chosen = ColorDialog(initial);
    } else {
        const QColor color = QColorDialog::getColor(TColorToQColor(initial, Qt::white), this);
        if (color.isValid())
            chosen = QColorToTColor(color);
    }
    if (chosen) {
        SetSelected(*chosen);
    } else {
        // The colour has not changed for the user, so the step back from "Custom..." is made
        // without OnChange.
        setting = true;
        setCurrentIndex(lastIndex);
        setting = false;
    }
}
