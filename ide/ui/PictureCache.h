#pragma once
// Pictures that the program draws or reads from SVG files, kept as files of their pixels in the user's cache folder
// ($XDG_CACHE_HOME/quarvel/icons), so that a start reads them instead of drawing again: a plain copy of the pixels,
// as reading an image format would first make the toolkit search its image plug-ins. A picture's file is
// named by the caller from everything the picture depends on; a change to any of that names another file, and a
// missing or damaged file is drawn again.
#include <functional>
#include <string>

#include <QPixmap>
#include <QString>

// The cache folder.
QString PictureCacheFolder();

// The cache file of a name: PictureCacheFolder()/NAME.
QString PictureCacheFile(const QString& name);

// Writes a cache file whole or not at all (through a temporary file beside it), as another instance may read it at
// the same moment: write receives the temporary file's path and reports success.
void WritePictureCacheFile(const QString& file, const std::function<bool(const QString& path)>& write);

// "FILE@SECONDS.NANOSECONDS:SIZE" for a file that exists, the file alone for one that does not: what a picture
// drawn from the file depends on.
std::string FileStamp(const std::string& file);
// What every picture the program draws depends on: the program file's stamp (a new build may draw otherwise) and the
// toolkit's version. Looked at once per run.
const std::string& ProgramStamp();

// The picture kept in a cache file; null when the file is missing or damaged.
QPixmap ReadCachedPixmap(const QString& file);
// Keeps a picture in a cache file (whole or not at all).
void WriteCachedPixmap(const QString& file, const QPixmap& picture);

// A digest of a text, to name a cache file by.
QString PictureDigest(const std::string& text);

// The picture that draw makes, read from the cache file named by the digest of key when there is one; otherwise
// drawn and stored there.
QPixmap CachedPicture(const std::string& key, const std::function<QPixmap()>& draw);
