#include "CommandIcons.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Whether the theme in use is a fallback: its symbolic icons match our pictograms; a desktop's own theme is
// asked for its own full icons first.
bool fallbackInUse = false;

QIcon ThemeIcon(const QString& name) {
    const QString symbolic = name + "-symbolic";
    for (const QString& candidate : fallbackInUse ? QStringList{symbolic, name} : QStringList{name, symbolic})
        if (QIcon::hasThemeIcon(candidate))
            return QIcon::fromTheme(candidate);
    return {};
}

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
        if (picture.ThemeName)
            if (QIcon icon = ThemeIcon(QString::fromLatin1(picture.ThemeName)); !icon.isNull())
                return icon;
        if (picture.Pictogram)
            for (const std::string& folder : pictogramFolders) {
                const QString file = QString::fromStdString(folder) + "/" + picture.Pictogram + ".svg";
                if (QFileInfo::exists(file))
                    return QIcon(file);
            }
        return {};
    }
    return {};
}
