// The picture cache: what is kept reads back pixel for pixel, a damaged file is drawn again, a command's picture
// read from the cache is the one drawn without it, and the splash picture waits for the fonts only to be drawn.
#include "PictureCache.h"

#include "CommandIcons.h"
#include "Pictures.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage Pixels(const QPixmap& picture) {
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

// A picture with partly transparent pixels, whose kept copy must not lose them.
QPixmap Sample(int size) {
    QPixmap picture(size, size + 3);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 40, 90, 180));
    painter.drawEllipse(QRectF(1.5, 1.5, size - 3, size));
    return picture;
}

// Each case is a process of its own (as the tests are run): its cache folder is a fresh one of its own, so that
// cases run at the same time do not share one.
class PictureCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(dir.path));
        // The folder is fixed once a process has asked for it: should an earlier case of this process have fixed it
        // elsewhere (the user's own cache among them), nothing is removed.
        ASSERT_TRUE(PictureCacheFolder().startsWith(QString::fromStdString(dir.path) + "/"))
            << "each case runs in a process of its own: " << PictureCacheFolder().toStdString();
        ASSERT_TRUE(QDir(PictureCacheFolder()).removeRecursively());
    }
    TTempDir dir;
};

} // namespace

TEST_F(PictureCache, KeptPicturesReadBackAndDamagedFilesAreDrawnAgain) {
    const QString file = PictureCacheFile("sample.px");
    EXPECT_TRUE(ReadCachedPixmap(file).isNull());
    WriteCachedPixmap(file, Sample(20));
    EXPECT_EQ(Pixels(ReadCachedPixmap(file)), Pixels(Sample(20)));
    // An opaque picture keeps its format.
    QPixmap opaque(7, 5);
    opaque.fill(QColor(255, 0, 255));
    WriteCachedPixmap(file, opaque);
    EXPECT_EQ(ReadCachedPixmap(file).toImage(), opaque.toImage());
    // A file cut short or of another kind is no picture.
    QFile cut(file);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(cut.size() - 1));
    cut.close();
    EXPECT_TRUE(ReadCachedPixmap(file).isNull());
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(QByteArray(64, 'x'));
    cut.close();
    EXPECT_TRUE(ReadCachedPixmap(file).isNull());

    // CachedPicture draws once per key; a damaged file is drawn again and replaced.
    int drawn = 0;
    auto draw = [&drawn] {
        ++drawn;
        return Sample(12);
    };
    EXPECT_EQ(Pixels(CachedPicture("key", draw)), Pixels(Sample(12)));
    EXPECT_EQ(Pixels(CachedPicture("key", draw)), Pixels(Sample(12)));
    EXPECT_EQ(drawn, 1);
    CachedPicture("another key", draw);
    EXPECT_EQ(drawn, 2);
    for (const QString& name : QDir(PictureCacheFolder()).entryList(QDir::Files)) {
        QFile damaged(PictureCacheFolder() + "/" + name);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    EXPECT_EQ(Pixels(CachedPicture("key", draw)), Pixels(Sample(12)));
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(Pixels(CachedPicture("key", draw)), Pixels(Sample(12)));
    EXPECT_EQ(drawn, 3);
    // No temporary file is left behind.
    EXPECT_TRUE(QDir(PictureCacheFolder()).entryList({"*.part"}, QDir::Files).isEmpty());
}

TEST_F(PictureCache, CommandPicturesFromTheCacheAreTheOnesDrawn) {
    ASSERT_TRUE(SetUpIconTheme());
    const std::vector<std::string> folders{std::string(QV_DATA_DIR) + "/icons"};
    for (const char* action : {"act_CompileFileMenu", "act_Open"}) {
        // Drawn (and kept), then a new icon of the same command, which reads what was kept.
        const QIcon drawn = CommandIcon(action, folders);
        ASSERT_FALSE(drawn.isNull()) << action;
        std::vector<QImage> first;
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
            first.push_back(Pixels(drawn.pixmap(16, 16, mode)));
        const QIcon kept = CommandIcon(action, folders);
        EXPECT_FALSE(kept.isNull()) << action;
        EXPECT_EQ(kept.actualSize(QSize(24, 24)), drawn.actualSize(QSize(24, 24))) << action;
        EXPECT_EQ(Pixels(kept.pixmap(16, 16, QIcon::Normal)), first[0]) << action;
        EXPECT_EQ(Pixels(kept.pixmap(16, 16, QIcon::Disabled)), first[1]) << action;
    }
    EXPECT_FALSE(QDir(PictureCacheFolder()).entryList(QDir::Files).isEmpty());
    // A pictogram that cannot be found gives no picture, whatever the cache holds.
    EXPECT_TRUE(CommandIcon("act_CompileFileMenu", {"/no/such/folder"}).isNull());
}

TEST_F(PictureCache, TheSplashWaitsForTheFontsOnlyWhenItIsDrawn) {
    // A first start draws the picture with text once fontconfig is set up; a later one reads it and waits for
    // nothing.
    int waits = 0;
    const auto fontsReady = [&waits] { ++waits; };
    const QImage drawn = Pixels(CachedSplashPicture(fontsReady));
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(drawn, Pixels(SplashPicture()));
    EXPECT_EQ(Pixels(CachedSplashPicture(fontsReady)), drawn);
    EXPECT_EQ(waits, 1);
}
