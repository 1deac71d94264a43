/*
 * Draws a glyph on a rounded tile at three sizes and gathers them in one icon, so small sizes need
 * no scaling.
 */
#include "CommandIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon MakeGlyphIcon(const QString& glyph, const QColor& color) {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(color.darker(140));
        p.setBrush(color);
        // The half-pixel inset keeps the one-pixel outline inside the pixmap.
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont f = p.font();
        // Longer glyphs get a smaller font to fit: at size 16, 7 pixels instead of 10.
        f.setPixelSize(glyph.size() > 1 ? size * 9 / 20 : size * 2 / 3);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
