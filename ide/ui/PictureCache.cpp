/*
 * Keeps finished pictures as raw pixel files and gives them back on a later call. CachedPicture
 * turns a key into a file path, tries ReadCachedPixmap, and on a null result calls draw and hands
 * a picture that is not null to WriteCachedPixmap, which stores it through WritePictureCacheFile.
 * Reader and writer share TPixelsHead and PixelsMark, so a change of the layout must be made on
 * both sides.
 */
#include "PictureCache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include "TextFile.h"

QString PictureCacheFolder() {
    static const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/quarvel/icons";
    return folder;
}

QString PictureCacheFile(const QString& name) {
    return PictureCacheFolder() + "/" + name;
}

void WritePictureCacheFile(const QString& file, const std::function<bool(const QString& path)>& write) {
    if (!QDir().mkpath(PictureCacheFolder()))
        return;
    // The process id keeps two running instances from writing the same temporary file. It lies
    // beside the final file, so the rename stays within one folder and replaces the target in one
    // step.
    const QString part = file + "." + QString::number(::getpid()) + ".part";
    // A failed write skips the rename, and either failure removes the temporary file; a cache file
    // already there under the final name stays as it was.
    if (!write(part) || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0)
        QFile::remove(part);
}

std::string FileStamp(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return file;
    return file + "@" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
           std::to_string(st.st_size);
}

const std::string& ProgramStamp() {
    static const std::string stamp =
        FileStamp(QCoreApplication::applicationFilePath().toStdString()) + "|" + qVersion();
    return stamp;
}

namespace {

// The head of a cache file: a mark, the size and the pixel format; the rows of 32-bit pixels follow.
struct TPixelsHead {
    // Four fields of 4 bytes, so 16 bytes without padding, stored in the machine's own byte order.
    char Mark[4];
    int32_t Width;
    int32_t Height;
    int32_t Format;
};
constexpr char PixelsMark[4] = {'Q', 'V', 'P', '1'};

} // namespace

QPixmap ReadCachedPixmap(const QString& file) {
    // Read with plain system calls: the tool bars read a few dozen of these before their first paint, and a QFile
    // takes twice as many.
    constexpr size_t MaxSide = 4096;
    std::string bytes;
    TPixelsHead head{};
    if (ReadFileBytes(QFile::encodeName(file).toStdString(), bytes, sizeof head + MaxSide * MaxSide * 4) !=
            TFileReadResult::Ok ||
        bytes.size() < sizeof head)
        return {};
    std::memcpy(&head, bytes.data(), sizeof head);
    const auto format = static_cast<QImage::Format>(head.Format);
    // The sides are bounded before they are multiplied, and the length must match exactly, so the
    // copy below cannot run past bytes. A picture of 2 by 3 pixels needs 16 + 2 * 3 * 4 = 40
    // bytes.
    if (std::memcmp(head.Mark, PixelsMark, sizeof PixelsMark) != 0 || head.Width <= 0 || head.Height <= 0 ||
        size_t(head.Width) > MaxSide || size_t(head.Height) > MaxSide ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        bytes.size() != sizeof head + size_t(head.Width) * size_t(head.Height) * 4)
        return {};
    QImage image(head.Width, head.Height, format);
    for (int y = 0; y < head.Height; ++y)
        std::memcpy(image.scanLine(y), bytes.data() + sizeof head + size_t(y) * size_t(head.Width) * 4,
                    size_t(head.Width) * 4);
    return QPixmap::fromImage(std::move(image));
}

void WriteCachedPixmap(const QString& file, const QPixmap& picture) {
    QImage image = picture.toImage();
    // The reader accepts just these two formats, so whatever is not RGB32 is converted.
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    WritePictureCacheFile(file, [&image](const QString& path) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        TPixelsHead head{};
        std::memcpy(head.Mark, PixelsMark, sizeof PixelsMark);
        head.Width = image.width();
        head.Height = image.height();
        head.Format = static_cast<int32_t>(image.format());
        bool ok = out.write(reinterpret_cast<const char*>(&head), sizeof head) == sizeof head;
        for (int y = 0; ok && y < image.height(); ++y)
            ok = out.write(reinterpret_cast<const char*>(image.constScanLine(y)), qint64{image.width()} * 4) ==
                 qint64{image.width()} * 4;
        // QFile buffers its writes; the flush brings out a late error while the temporary file can
        // still be dropped.
        return ok && out.flush();
    });
}

QString PictureDigest(const std::string& text) {
    // 24 hex digits keep 96 of the 160 bits of the hash.
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha1).toHex().left(24));
}

QPixmap CachedPicture(const std::string& key, const std::function<QPixmap()>& draw) {
    const QString file = PictureCacheFile(PictureDigest(key) + ".px");
    if (QPixmap picture = ReadCachedPixmap(file); !picture.isNull())
        return picture;
    QPixmap picture = draw();
    // A null picture is not stored, so the next call draws again.
    if (!picture.isNull())
        WriteCachedPixmap(file, picture);
    return picture;
}
