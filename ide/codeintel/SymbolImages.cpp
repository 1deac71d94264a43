/*
 * Paints small icons in code, without image files. SymbolImage, FuncViewImage and SortImage choose
 * a letter, colour and shape for Tile to paint, while the close and check marks are drawn stroke
 * by stroke. Numbers outside the known ones give a null pixmap, which callers must expect. Nothing
 * is cached here, and QPixmap needs a running QGuiApplication.
 */
#include "SymbolImages.h"

#include <QPainter>

namespace {

struct TGlyph {
    char letter;
    QRgb colour;
    bool round;
};

// One letter on a coloured tile per symbol type; declarations and prototypes in a paler tone.
constexpr TGlyph symbolGlyphs[23] = {
    {'?', 0x808080, false}, {'K', 0x8B4513, false}, {'#', 0x606060, false}, {'C', 0xA0A0E0, false},
    {'C', 0x2050C0, false}, {'S', 0x208040, false}, {'S', 0x90C8A0, false}, {'U', 0x806020, false},
    {'U', 0xC8B080, false}, {'T', 0x6040A0, false}, {'T', 0x9070C0, false}, {'E', 0xC08000, false},
    {'e', 0xC08000, true},  {'N', 0x404040, false}, {'F', 0xE080C0, true},  {'F', 0xC02080, true},
    {'M', 0x80C0E0, true},  {'M', 0x2080C0, true},  {'V', 0x40A0A0, true},  {'V', 0x20A060, true},
    {'P', 0xA06040, true},  {'P', 0x80A040, true},  {'u', 0x707070, true},
};

QPixmap Tile(char letter, QRgb colour, bool round, int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // QColor ignores the alpha byte of a QRgb, so the 0xRRGGBB values come out opaque.
    p.setBrush(QColor(colour));
    // The half-pixel inset keeps the smoothed edge inside the picture: at size 12 the shape runs
    // from 0.5 to 11.5.
    if (round)
        p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    else
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 2, 2);
    QFont font;
    font.setPixelSize(size - 3);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(letter)));
    return picture;
}

} // namespace

QPixmap SymbolImage(int index) {
    if (index < 0 || index >= 23)
        return QPixmap();
    const TGlyph& g = symbolGlyphs[index];
    return Tile(g.letter, g.colour, g.round, 12);
}

// Kind 2 maps to symbol 4, the blue C, drawn at 12 pixels and enlarged to 16. The negative table
// values are no indexes: -1 stands at kind 14 and -2 at kinds 16 and 17, and these must return
// before the final lookup.
QPixmap FuncViewImage(int kind) {
    // The view kinds drawn with the symbol image of the nearest type.
    static constexpr int asSymbol[19] = {0, 13, 4, 5, 7, 11, 15, 18, 19, 19, 19, 17, 17, 17, -1, 1, -2, -2, 12};
    if (kind < 0 || kind > 18)
        return QPixmap();
    if (kind == 14)
        return Tile('P', 0x3060A0, false, 16);
    if (asSymbol[kind] == -2)
        return Tile(kind == 17 ? '#' : 'G', 0xD0A040, false, 16);
    return SymbolImage(asSymbol[kind]).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QPixmap SortImage(int index) {
    switch (index) {
    case 1:
        return Tile('T', 0x505050, false, 16);
    case 3:
        return Tile('L', 0x505050, false, 16);
    case 4:
        return Tile('A', 0x505050, false, 16);
    case 10:
        return Tile('P', 0x707070, true, 16);
    default:
        return QPixmap();
    }
}

QPixmap CloseMarkImage() {
    QPixmap picture(10, 10);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(2, 2, 8, 8);
    p.drawLine(8, 2, 2, 8);
    return picture;
}

QPixmap CheckMarkImage(bool ticked) {
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // A one-pixel outline reaches one pixel past the given width, so the box covers pixels 1 to 11
    // of 12.
    p.drawRect(1, 1, 10, 10);
    if (ticked) {
        p.setPen(QPen(Qt::black, 1.6));
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 9, 3);
    }
    return picture;
}
