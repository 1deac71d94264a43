/*
 * Draws the file tree's 16 by 16 pictures in code and hands them out as icons by index.
 * FileTreeImage checks the index, has MakeImage draw the picture on the first request and keeps
 * the icon in static storage for later calls. MakeImage picks one of three painters: pages for
 * files, folders, and projects or groups. The cache has no lock and pixmaps belong to the GUI
 * thread, so the calls must come from there.
 */
#include "FileTreeImages.h"

#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "FileTree.h"

namespace {

// A page with a folded corner and, for sources, a coloured band with the kind's letters.
QPixmap FilePicture(const QColor& band, const QString& letters) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath page;
    // Half coordinates are pixel centres: the outline runs along columns 2 to 13 and rows 0 to 15.
    page.moveTo(2.5, 0.5);
    page.lineTo(10.5, 0.5);
    page.lineTo(13.5, 3.5);
    page.lineTo(13.5, 15.5);
    page.lineTo(2.5, 15.5);
    page.closeSubpath();
    p.setPen(QColor(96, 96, 96));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
    // A page without letters gets four text lines, at y 6, 8, 10 and 12, and returns before the
    // band is drawn, so the invalid colour that imgFile passes is never used.
    if (letters.isEmpty()) {
        for (int y = 6; y <= 12; y += 2)
            p.drawLine(5, y, 11, y);
        return pm;
    }
    p.fillRect(QRect(1, 7, 14, 8), band);
    QFont f;
    // Three letters such as "CHS" need the smaller size to fit the band's 14 pixels; "H+" keeps 7.
    f.setPixelSize(letters.size() > 2 ? 6 : 7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 7, 14, 8), Qt::AlignCenter, letters);
    return pm;
}

QPixmap FolderPicture(bool open) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 4, 13, 10);
    p.drawRect(1, 2, 5, 2);
    if (open) {
        p.setBrush(QColor(255, 225, 130));
        // The front flap's top edge lies two pixels right of its bottom edge, which makes the
        // folder look open. It is drawn last, over the body.
        QPolygon lid({QPoint(3, 7), QPoint(15, 7), QPoint(13, 14), QPoint(1, 14)});
        p.drawPolygon(lid);
    }
    return pm;
}

QPixmap ProjectPicture(bool group) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The outline covers one pixel more than the size given, so a box at 1 spans pixels 1 to 9 and
    // the title bar fills 2 to 8, inside the border.
    auto box = [&p](int x, int y, const QColor& c) {
        p.setPen(QColor(40, 40, 90));
        p.setBrush(c);
        p.drawRect(x, y, 8, 8);
        p.fillRect(x + 1, y + 1, 7, 2, QColor(40, 40, 140));
    };
    if (group) {
        box(1, 1, QColor(200, 220, 255));
        // Drawn second, so that it covers the first box where they overlap, at pixels 6 to 9.
        box(6, 6, QColor(170, 200, 250));
    } else {
        p.setPen(QColor(40, 40, 90));
        p.setBrush(QColor(200, 220, 255));
        p.drawRect(1, 2, 13, 11);
        p.fillRect(2, 3, 12, 3, QColor(40, 40, 140));
    }
    return pm;
}

QPixmap MakeImage(int index) {
    switch (index) {
    case imgProject:
        return ProjectPicture(false);
    case imgFolderClosed:
        return FolderPicture(false);
    case imgFolderOpen:
        return FolderPicture(true);
    case imgFile:
        return FilePicture(QColor(), QString());
    case imgCpp:
        return FilePicture(QColor(0, 90, 170), "C++");
    case imgH:
        return FilePicture(QColor(120, 40, 150), "H");
    case imgC:
        return FilePicture(QColor(0, 120, 60), "C");
    case imgHpp:
        return FilePicture(QColor(150, 40, 110), "H+");
    case imgTxt:
        return FilePicture(QColor(110, 110, 110), "TXT");
    case imgCh:
        return FilePicture(QColor(170, 90, 0), "CH");
    case imgChs:
        return FilePicture(QColor(170, 40, 0), "CHS");
    case imgGroup:
        return ProjectPicture(true);
    // An index without a picture gives a null pixmap, hence an empty icon.
    default:
        return {};
    }
}

} // namespace

// The returned reference stays valid until the program ends, since the vector is never resized.
const QIcon& FileTreeImage(int index) {
    // Each picture is drawn when it is first needed: a tree shows a few kinds of files, and drawing the letters
    // of the others would load their fonts for nothing.
    static std::vector<QIcon> images(FileTreeImageCount);
    static std::vector<bool> made(FileTreeImageCount, false);
    static const QIcon none;
    if (index < 0 || index >= static_cast<int>(images.size()))
        return none;
    const auto i = static_cast<size_t>(index);
    // A flag of its own, rather than a test for an empty icon, so that an index without a picture
    // is also tried only once.
    if (!made[i]) {
        images[i] = QIcon(MakeImage(index));
        made[i] = true;
    }
    return images[i];
}
