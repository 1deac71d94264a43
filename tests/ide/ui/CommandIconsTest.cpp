// The commands' pictures: standard names from the icon theme, our own pictograms for the rest, offscreen.
#include "CommandIcons.h"

#include <set>
#include <string>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PictureCache.h"

namespace {

const std::string Pictograms = std::string(QV_DATA_DIR) + "/icons";

// Pixels that are not fully transparent.
int InkedPixels(const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
    const QImage image = icon.pixmap(16, 16, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    return inked;
}

} // namespace

TEST(CommandIcons, OurPictogramsAreDrawnAndAllInUse) {
    std::set<std::string> used;
    for (const TCommandPicture& picture : CommandPictures()) {
        EXPECT_TRUE(picture.ThemeName || picture.Pictogram) << picture.Action;
        if (!picture.Pictogram)
            continue;
        used.insert(std::string(picture.Pictogram) + ".svg");
        const QIcon icon(QString::fromStdString(Pictograms + "/" + picture.Pictogram + ".svg"));
        EXPECT_GT(InkedPixels(icon), 12) << picture.Pictogram;
        // The disabled look comes from the icon itself.
        EXPECT_NE(icon.pixmap(16, 16, QIcon::Disabled).toImage(), icon.pixmap(16, 16).toImage()) << picture.Pictogram;
    }
    for (const QString& file : QDir(QString::fromStdString(Pictograms)).entryList({"*.svg"}, QDir::Files))
        EXPECT_TRUE(used.count(file.toStdString())) << file.toStdString() << " is not the picture of a command";
}

TEST(CommandIcons, StandardNamesComeFromTheIconTheme) {
    // The install script installs the first fallback theme; without a desktop it is the theme in use.
    ASSERT_TRUE(SetUpIconTheme());
    for (const TCommandPicture& picture : CommandPictures()) {
        const QIcon icon = CommandIcon(picture.Action, {Pictograms});
        EXPECT_GT(InkedPixels(icon), 12) << picture.Action;
        if (picture.ThemeName && !picture.Pictogram) {
            EXPECT_TRUE(icon.name().startsWith(QString::fromLatin1(picture.ThemeName))) << picture.Action;
        }
    }
    // A command without a picture has none; a pictogram that cannot be found gives none.
    EXPECT_TRUE(CommandIcon("act_ViewFileTree", {Pictograms}).isNull());
    EXPECT_TRUE(CommandIcon("act_CompileFileMenu", {"/no/such/folder"}).isNull());
}

TEST(CommandIcons, DrawAsTheToolkitsOwnEnginesInEveryMode) {
    ASSERT_TRUE(SetUpIconTheme());
    for (const TCommandPicture& picture : CommandPictures()) {
        const QIcon icon = CommandIcon(picture.Action, {Pictograms});
        // The same picture straight from the toolkit: the theme's icon of the name found, or the pictogram's file.
        const QIcon reference = !icon.name().isEmpty()
                                    ? QIcon::fromTheme(icon.name())
                                    : QIcon(QString::fromStdString(Pictograms + "/" + picture.Pictogram + ".svg"));
        ASSERT_FALSE(reference.isNull()) << picture.Action;
        for (const int size : {16, 24}) {
            EXPECT_EQ(icon.actualSize(QSize(size, size)), reference.actualSize(QSize(size, size))) << picture.Action;
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                const QImage drawn = icon.pixmap(size, size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
                const QImage expected =
                    reference.pixmap(size, size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
                EXPECT_EQ(drawn, expected) << picture.Action << " at " << size << " in mode " << mode;
            }
        }
    }
}

TEST(CommandIcons, StylesAskingAtEveryPaintWriteNothingMore) {
    // Styles ask whether an icon is null at each paint; after the first answer nothing is looked up or written.
    // A cache folder of its own (when this process has not chosen one yet), as other tests write marks too.
    QTemporaryDir home;
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QByteArray previous = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    ASSERT_TRUE(SetUpIconTheme());
    const QIcon icon = CommandIcon("act_Help", {Pictograms});
    ASSERT_FALSE(icon.name().isEmpty()); // looks the picture up
    ASSERT_FALSE(icon.isNull());
    QDir cache(PictureCacheFolder());
    const QStringList marks = cache.entryList({"*-found"}, QDir::Files);
    EXPECT_FALSE(marks.isEmpty());
    for (const QString& mark : marks)
        cache.remove(mark);
    for (int paint = 0; paint < 3; ++paint)
        EXPECT_FALSE(icon.isNull());
    EXPECT_TRUE(cache.entryList({"*-found"}, QDir::Files).isEmpty());
    if (wasSet)
        qputenv("XDG_CACHE_HOME", previous);
    else
        qunsetenv("XDG_CACHE_HOME");
}
