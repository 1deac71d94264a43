/*
 * Maps a window's Tag to an image index and paints the picture for that index with QPainter. Each
 * picture starts from the same transparent square and is painted anew on every call, as nothing is
 * cached. The indexes returned by DockTabImageIndex must keep a case in DockTabImage, or the tab
 * gets a null pixmap.
 */
#include "DockTabImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap Blank() {
    QPixmap p(16, 16);
    // A new pixmap's contents are undefined, so it must be cleared before anything is painted on
    // it.
    p.fill(Qt::transparent);
    return p;
}

// A tree of two files hanging from one stem.
QPixmap FileTreePicture() {
    QPixmap p = Blank();
    QPainter g(&p);
    g.setPen(QColor(96, 96, 96));
    g.drawLine(3, 2, 3, 12);
    g.drawLine(3, 5, 7, 5);
    g.drawLine(3, 12, 7, 12);
    // With its outline each sheet covers 7 rows, 2 to 8 and 9 to 15, so the two touch without
    // overlapping.
    for (int top : {2, 9}) {
        g.setBrush(Qt::white);
        g.setPen(QColor(40, 70, 140));
        g.drawRect(8, top, 6, 6);
        g.drawLine(10, top + 2, 12, top + 2);
        g.drawLine(10, top + 4, 12, top + 4);
    }
    return p;
}

// A member of a class: a violet diamond over a small box.
QPixmap FunctionsPicture() {
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(60, 60, 120));
    g.setBrush(QColor(230, 210, 120));
    g.drawRect(QRectF(1.5, 8.5, 6, 6));
    QPainterPath diamond;
    diamond.moveTo(10, 1);
    diamond.lineTo(15, 6);
    diamond.lineTo(10, 11);
    diamond.lineTo(5, 6);
    diamond.closeSubpath();
    g.setPen(QColor(90, 30, 120));
    g.setBrush(QColor(170, 90, 210));
    g.drawPath(diamond);
    return p;
}

// A folder.
QPixmap DirectoryPicture() {
    QPixmap p = Blank();
    QPainter g(&p);
    g.setPen(QColor(150, 110, 20));
    g.setBrush(QColor(240, 200, 80));
    g.drawRect(1, 3, 6, 3);
    // Drawn second, so that the body covers the lower edge of the tab.
    g.drawRect(1, 5, 13, 9);
    return p;
}

} // namespace

int DockTabImageIndex(int tag) {
    switch (tag) {
    case 3:
        return 0;
    case 1:
        return 1;
    default:
        return 9;
    }
}

QPixmap DockTabImage(int index) {
    switch (index) {
    case 0:
        return FileTreePicture();
    case 1:
        return FunctionsPicture();
    case 9:
        return DirectoryPicture();
    default:
        return {};
    }
}
