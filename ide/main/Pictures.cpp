#include "Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include <QLinearGradient>
#include <QPainter>

#include "PictureCache.h"

QColor SplashTransparentColor() {
    return QColor(255, 0, 255);
}

QPixmap EmblemPicture(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size, size);
    g.setColorAt(0, QColor(40, 110, 180));
    g.setColorAt(1, QColor(20, 50, 110));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    // A "Q" made of a ring and a tail, the letter of the program's name.
    p.setPen(QPen(QColor(250, 250, 250), size / 9.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QRectF ring(size * 0.22, size * 0.2, size * 0.52, size * 0.52);
    p.drawEllipse(ring);
    p.drawLine(QPointF(size * 0.58, size * 0.62), QPointF(size * 0.8, size * 0.82));
    return pm;
}

QPixmap SplashPicture() {
    QPixmap pm(404, 95);
    pm.fill(SplashTransparentColor());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient g(0, 0, 404, 95);
    g.setColorAt(0, QColor(235, 242, 250));
    g.setColorAt(1, QColor(190, 210, 235));
    p.setBrush(g);
    p.setPen(QColor(60, 90, 140));
    p.drawRoundedRect(QRect(0, 0, 403, 94), 12, 12);
    p.drawPixmap(18, 15, EmblemPicture(64));
    QFont title = p.font();
    title.setPointSize(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(25, 55, 110));
    p.drawText(QRect(100, 10, 290, 48), Qt::AlignLeft | Qt::AlignVCenter, "Quarvel 4.0");
    QFont sub = p.font();
    sub.setPointSize(10);
    sub.setBold(false);
    p.setFont(sub);
    p.setPen(QColor(60, 70, 90));
    p.drawText(QRect(102, 56, 290, 24), Qt::AlignLeft | Qt::AlignVCenter, "C and C++ development environment");
    return pm;
}

QPixmap AuthorPicture() {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 130, 90));
    p.drawEllipse(QRectF(20, 6, 24, 24));
    p.drawRoundedRect(QRectF(10, 34, 44, 28), 10, 10);
    return pm;
}

QPixmap CachedEmblemPicture(int size) {
    // No text: the program's drawing and the toolkit's alone make the picture.
    return CachedPicture("emblem|" + ProgramStamp() + "|" + std::to_string(size),
                         [size] { return EmblemPicture(size); });
}

QPixmap CachedSplashPicture(const std::function<void()>& beforeDrawing) {
    // The picture depends on the program's drawing, the toolkit and the fonts that fontconfig finds for the
    // default font: the program file, the toolkit's version, the font asked for and the dates of fontconfig's
    // configuration and caches name its file.
    std::string key = "splash|" + ProgramStamp() + "|" + QGuiApplication::font().key().toStdString();
    const QString home = QDir::homePath();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    for (const QString& file :
         {QString("/etc/fonts/fonts.conf"), QString("/etc/fonts/conf.d"), QString("/var/cache/fontconfig"),
          config + "/fontconfig", cache + "/fontconfig", QString("/usr/share/fonts"), QString("/usr/local/share/fonts"),
          home + "/.local/share/fonts", home + "/.fonts"})
        key += "|" + FileStamp(file.toStdString());
    return CachedPicture(key, [&beforeDrawing] {
        if (beforeDrawing)
            beforeDrawing();
        return SplashPicture();
    });
}
