#include "CommandIcons.h"

#include "PictureCache.h"

#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QProxyStyle>
#include <QStandardPaths>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>

namespace {

// Whether the theme in use is a fallback: its symbolic icons match our pictograms; a desktop's own theme is
// asked for its own full icons first.
bool fallbackInUse = false;

QIcon ThemeIcon(const QString& name) {
    const QString symbolic = name + "-symbolic";
    // The theme has an icon when looking it up gives that very name (hasThemeIcon's test, without a second look-up).
    for (const QString& candidate : fallbackInUse ? QStringList{symbolic, name} : QStringList{name, symbolic})
        if (QIcon icon = QIcon::fromTheme(candidate); icon.name() == candidate)
            return icon;
    return {};
}

// Where a command's picture comes from: the icon theme, else our own pictogram file, else nowhere.
struct TPictureSource {
    QIcon ThemeIcon;
    QString Pictogram;
};

TPictureSource LookUpCommandPicture(const TCommandPicture& picture, const std::vector<std::string>& pictogramFolders) {
    if (picture.ThemeName)
        if (QIcon icon = ThemeIcon(QString::fromLatin1(picture.ThemeName)); !icon.isNull())
            return {icon, {}};
    if (picture.Pictogram)
        for (const std::string& folder : pictogramFolders) {
            const QString file = QString::fromStdString(folder) + "/" + picture.Pictogram + ".svg";
            if (QFileInfo::exists(file))
                return {{}, file};
        }
    return {};
}

// A pictogram drawn as the toolkit's SVG icon engine draws it (its default size scaled into the size asked for,
// keeping the aspect ratio), from one reading of the file instead of the engine's one per question.
QPixmap DrawPictogram(const QString& file, const QSize& size) {
    QImageReader reader(file, "svg");
    QSize actual = reader.size();
    if (!actual.isValid())
        return {};
    actual.scale(size, Qt::KeepAspectRatio);
    if (actual.isEmpty())
        return {};
    reader.setScaledSize(actual);
    return QPixmap::fromImage(reader.read());
}

// The themes in use as a picture looked up now would see them, and what draws the pictures.
const std::string& ThemeStamp() {
    static const std::string stamp = [] {
        std::string text = ProgramStamp() + (fallbackInUse ? "|fallback|" : "|desktop|") +
                           QIcon::themeName().toStdString() + "|" + QIcon::fallbackThemeName().toStdString();
        for (const QString& theme : {QIcon::themeName(), QIcon::fallbackThemeName()})
            for (const QString& folder : QIcon::themeSearchPaths())
                if (QFileInfo::exists(folder + "/" + theme + "/index.theme"))
                    text += "|" + FileStamp((folder + "/" + theme + "/index.theme").toStdString());
        return text;
    }();
    return stamp;
}

// Names a picture's files in the cache by everything its look-up and drawing depend on: the themes in use and
// the dates of their index files, the standard name, and the pictogram folders with the pictogram in each.
QString CommandPictureDigest(const TCommandPicture& picture, const std::vector<std::string>& folders) {
    std::string text = ThemeStamp() + "|" + (picture.ThemeName ? picture.ThemeName : "") + "|" +
                       (picture.Pictogram ? picture.Pictogram : "");
    if (picture.Pictogram)
        for (const std::string& folder : folders)
            text += "|" + FileStamp(folder + "/" + picture.Pictogram + ".svg");
    return PictureDigest(text);
}

// A command's picture is looked up only when it is first shown: most commands appear only in menus that may never
// open. The toolkit's SVG engine parses its file again for every size and mode it draws; here the normal pixmap of
// a size is drawn once, and the other modes are made from it as the toolkit's engines make them (by the style).
// A pixmap that a device pixel ratio above 1 asks for comes from the theme's engine, or is the pictogram drawn at
// the device size.
class TCommandIconEngine : public QIconEngine {
public:
    struct TShared {
        const TCommandPicture* Picture = nullptr;
        std::vector<std::string> Folders;
        bool LookedUp = false;
        TPictureSource Source;
        std::map<std::tuple<int, int, int, int>, QPixmap> Pixmaps;
        std::map<std::tuple<int, int, int>, QSize> Sizes;
        QString Digest; // names the picture's files in the cache, once asked for
        std::optional<bool> Null;
    };

    explicit TCommandIconEngine(std::shared_ptr<TShared> shared) : shared(std::move(shared)) {}

    QIconEngine* clone() const override { return new TCommandIconEngine(shared); }
    QString key() const override { return QStringLiteral("TCommandIconEngine"); }
    bool isNull() override {
        // Styles ask at every paint: the answer is worked out once.
        if (!shared->Null)
            shared->Null = FindNull();
        return *shared->Null;
    }
    QString iconName() override { return Source().ThemeIcon.name(); }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Source().ThemeIcon.availableSizes(mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State state) override {
        const auto key = std::make_tuple(size.width(), size.height(), static_cast<int>(state));
        auto it = shared->Sizes.find(key);
        if (it == shared->Sizes.end()) {
            // The engines' size is that of the pixmap they draw (at a device pixel ratio of 1).
            const QSize actual = pixmap(size, QIcon::Normal, state).size();
            it = shared->Sizes.emplace(key, actual).first;
        }
        return it->second;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const auto key = std::make_tuple(size.width(), size.height(), static_cast<int>(mode), static_cast<int>(state));
        if (auto it = shared->Pixmaps.find(key); it != shared->Pixmaps.end())
            return it->second;
        const QString cached = CacheFile(QString("%1x%2-%3-%4%5")
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(static_cast<int>(mode))
                                             .arg(static_cast<int>(state))
                                             .arg(mode == QIcon::Normal ? QString() : ModeStamp()) +
                                         ".px");
        QPixmap pm = ReadCachedPixmap(cached);
        if (!pm.isNull()) {
            shared->Pixmaps.emplace(key, pm);
            return pm;
        }
        if (mode == QIcon::Normal) {
            pm = Source().Pictogram.isEmpty() ? Source().ThemeIcon.pixmap(size, 1.0, QIcon::Normal, state)
                                              : DrawPictogram(Source().Pictogram, size);
        } else if (QPixmap normal = pixmap(size, QIcon::Normal, state); !normal.isNull()) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, normal, &option);
            if (pm.isNull())
                pm = normal;
        }
        if (!pm.isNull())
            WriteCachedPixmap(cached, pm);
        shared->Pixmaps.emplace(key, pm);
        return pm;
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (scale == 1.0 || !Source().Pictogram.isEmpty())
            return pixmap(size, mode, state);
        return Source().ThemeIcon.pixmap(size / scale, scale, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

private:
    bool FindNull() {
        // A picture found before has its mark in the cache: no look-up is needed to know that it is there.
        if (!shared->LookedUp && QFileInfo::exists(CacheFile("found")))
            return false;
        const bool null = Source().ThemeIcon.isNull() && Source().Pictogram.isEmpty();
        if (!null)
            WritePictureCacheFile(CacheFile("found"), [](const QString& part) {
                QFile mark(part);
                return mark.open(QIODevice::WriteOnly);
            });
        return null;
    }

    // A file of this picture in the cache: its digest and what follows.
    QString CacheFile(const QString& suffix) {
        if (shared->Digest.isEmpty())
            shared->Digest = CommandPictureDigest(*shared->Picture, shared->Folders);
        return PictureCacheFile(shared->Digest + "-" + suffix);
    }

    // What the other modes' pixmaps depend on besides the normal one: the style and its palette.
    static QString ModeStamp() {
        const QPalette palette = QGuiApplication::palette();
        // A proxy style (LazyStyleIcons) has no name of its own: the one it looks like names it.
        const QStyle* style = QApplication::style();
        if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
            style = proxy->baseStyle();
        return "-" + style->name() + "-" +
               QString::number(palette.color(QPalette::Disabled, QPalette::Window).rgba(), 16) + "-" +
               QString::number(palette.color(QPalette::Active, QPalette::Highlight).rgba(), 16);
    }

    const TPictureSource& Source() {
        if (!shared->LookedUp) {
            shared->LookedUp = true;
            shared->Source = LookUpCommandPicture(*shared->Picture, shared->Folders);
        }
        return shared->Source;
    }

    std::shared_ptr<TShared> shared;
};

bool ThemeInstalled(const QString& theme) {
    for (const QString& folder : QIcon::themeSearchPaths())
        if (QFileInfo::exists(folder + "/" + theme + "/index.theme"))
            return true;
    return false;
}

} // namespace

const std::vector<std::string>& FallbackIconThemes() {
    static const std::vector<std::string> themes{"Adwaita", "breeze"};
    return themes;
}

bool SetUpIconTheme() {
    static const bool usable = [] {
        // Every XDG data folder may hold icon themes; the offscreen platform, for one, names none of them.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            if (!paths.contains(data + "/icons"))
                paths << data + "/icons";
        if (!paths.contains("/usr/share/icons"))
            paths << "/usr/share/icons";
        QIcon::setThemeSearchPaths(paths);
        const QString desktop = QIcon::themeName();
        const bool desktopTheme = !desktop.isEmpty() && desktop != "hicolor" && ThemeInstalled(desktop);
        for (const std::string& theme : FallbackIconThemes()) {
            const QString name = QString::fromStdString(theme);
            if (!ThemeInstalled(name))
                continue;
            QIcon::setFallbackThemeName(name);
            if (!desktopTheme) {
                QIcon::setThemeName(name);
                fallbackInUse = true;
            }
            return true;
        }
        return desktopTheme;
    }();
    return usable;
}

const std::vector<TCommandPicture>& CommandPictures() {
    static const std::vector<TCommandPicture> pictures = {
        // File
        {"act_NewFileMenu", "document-new", nullptr},
        {"act_OpenFileMenu", "document-open", nullptr},
        {"act_Open", "document-open", nullptr},
        {"act_SaveMenu", "document-save", nullptr},
        {"act_SaveasMenu", "document-save-as", nullptr},
        {"act_SaveAllMenu", nullptr, "save-all"},
        {"act_CloseMenu", "window-close", nullptr},
        {"act_Print", "document-print", nullptr},
        {"act_PrintPreview", "document-print-preview", nullptr},
        {"act_Exit", "application-exit", nullptr},
        // Edit
        {"act_UndoMenu", "edit-undo", nullptr},
        {"act_RedoMenu", "edit-redo", nullptr},
        {"act_CutMenu", "edit-cut", nullptr},
        {"act_CopyMenu", "edit-copy", nullptr},
        {"act_PasteMenu", "edit-paste", nullptr},
        {"act_SelectallMenu", "edit-select-all", nullptr},
        // Search
        {"act_FindMenu", "edit-find", nullptr},
        {"act_ReplaceMenu", "edit-find-replace", nullptr},
        {"act_FindInFiles", nullptr, "find-in-files"},
        {"act_FindNextMenu", "go-down", nullptr},
        {"act_FindPreviousMenu", "go-up", nullptr},
        {"act_GotoLineMenu", "go-jump", nullptr},
        {"act_ToggleBookmark", "bookmark-new", nullptr},
        {"act_GotoBookmark", nullptr, "bookmark-goto"},
        {"act_PreviousCurPos", "go-previous", nullptr},
        {"act_NextCurPos", "go-next", nullptr},
        // View
        {"act_FullScreen", "view-fullscreen", nullptr},
        // Project and project group
        {"act_NewProjectMenu", nullptr, "project-new"},
        {"act_OpenProjectMenu", nullptr, "project-open"},
        {"act_AddExistProject", nullptr, "project-add"},
        {"act_OpenProjectGroup", nullptr, "project-group-open"},
        {"act_SaveProjectGroup", nullptr, "project-group-save"},
        {"act_ProjectDirectory", "folder-open", nullptr},
        {"act_ProjectSettingsMenu", nullptr, "project-settings"},
        // Build
        {"act_RunMenu", "media-playback-start", nullptr},
        {"act_StopProgMenu", "media-playback-stop", nullptr},
        {"act_CompileFileMenu", nullptr, "compile"},
        {"act_MakeProjectMenu", nullptr, "make"},
        {"act_BuildProjectMenu", nullptr, "build"},
        {"act_Clean", "edit-clear", nullptr},
        {"act_DebugRelease", nullptr, "debug-release"},
        {"act_Parameters", "document-properties", nullptr},
        {"act_BuildOptions", nullptr, "build-options"},
        // Debug
        {"act_StartDebug", nullptr, "debug-start"},
        {"act_StopDebugging", nullptr, "debug-stop"},
        {"act_StepInto", nullptr, "debug-step-into"},
        {"act_StepOver", nullptr, "debug-step-over"},
        {"act_StepOut", nullptr, "debug-step-out"},
        {"act_RunToCursor", nullptr, "debug-run-to-cursor"},
        {"act_Breakpoint", nullptr, "breakpoint"},
        {"act_Breakpoints", nullptr, "breakpoints"},
        {"act_Locals", nullptr, "debug-locals"},
        {"act_Watch", nullptr, "debug-watch"},
        {"act_Memory", nullptr, "debug-memory"},
        {"act_Console", "utilities-terminal", nullptr},
        // Tools
        {"act_EnvOptions", "preferences-system", nullptr},
        {"act_PauseParse", "media-playback-pause", nullptr},
        {"act_Reparse", "view-refresh", nullptr},
        {"act_ClearAllSymbols", "edit-clear", nullptr},
        // Help
        {"act_Help", "help-browser", nullptr},
        {"act_About", "help-about", nullptr},
    };
    return pictures;
}

QIcon CommandIcon(const std::string& action, const std::vector<std::string>& pictogramFolders) {
    SetUpIconTheme();
    for (const TCommandPicture& picture : CommandPictures()) {
        if (action != picture.Action)
            continue;
        auto shared = std::make_shared<TCommandIconEngine::TShared>();
        shared->Picture = &picture;
        shared->Folders = pictogramFolders;
        return QIcon(new TCommandIconEngine(std::move(shared)));
    }
    return {};
}
