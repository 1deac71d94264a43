/*
 * Builds the file dialogs' filter strings in the Windows form from translated descriptions and
 * fixed patterns, and converts such a string to Qt's form. LanguageFileFilters only assembles;
 * QtNameFilter is a separate step that takes one of its strings at a time. Changes to the
 * separators must be made in both.
 */
#include "FileFilters.h"

#include <QRegularExpression>
#include <QStringList>

#include "Language.h"

// For example "Text Files(*.txt)|*.txt|All Files(*.*)|*.*" splits into four parts and becomes
// "Text Files (*.txt);;All Files (*)".
QString QtNameFilter(const std::string& windowsFilter) {
    const QStringList parts = QString::fromStdString(windowsFilter).split('|');
    // A description often names its patterns itself, as "All Files(*.*)"; Qt shows the list it is given after
    // the text, so the text's own list gives way to it.
    static const QRegularExpression ownList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    // Parts are read in pairs of description and patterns; a last description without patterns is
    // dropped, and an empty string gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            // "*.*" would leave out the names without a dot, programs among them.
            if (!p.isEmpty())
                patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        // An entry whose patterns are all blank is left out, as it would show an empty list.
        if (patterns.isEmpty())
            continue;
        QString description = parts[i];
        // Only a bracketed list at the very end goes, with the blanks around it; brackets earlier
        // in the description stay.
        description.remove(ownList);
        filters << description + QStringLiteral(" (") + patterns.join(' ') + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

TFileFilters LanguageFileFilters(const TLanguage& language) {
    // Looks up one description by its number in the "msg_info" section, handing over the English
    // text with it.
    auto label = [&language](int id, const char* english) {
        std::string text;
        language.ReadText("msg_info", id, english, text);
        return text;
    };
    const std::string cpp = label(76093, "C/C++ Files"), header = label(76094, "Header Files"),
                      source = label(76095, "Source Files"), resource = label(76096, "Resource Files"),
                      object = label(76097, "Object Files"), library = label(76098, "Library Files"),
                      text = label(76099, "Text Files"), project = label(76100, "Project Files"),
                      group = label(76101, "Project Group Files"), cFiles = label(76102, "C Files"),
                      cppFiles = label(76103, "C++ Filies"), log = label(76104, "Build Log Files"),
                      exe = label(76076, "Executable Files"), all = label(76046, "All Files"),
                      def = label(76106, "Module Definition Files");
    TFileFilters f;
    // The list in brackets belongs to the description and is only shown, with commas; the list
    // after the bar does the filtering and needs semicolons, since QtNameFilter splits on those.
    f.AddFilesFilter = cpp + "(*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp|" + header + "(*.h,*.hpp)|*.h;*.hpp|" + source +
                       "(*.c,*.cpp)|*.c;*.cpp|" + resource + "(*.rc,*.res)|*.rc;*.res|" + object +
                       "(*.o,*.obj)|*.o;*.obj|" + library + "(*.a,*.lib)|*.a;*.lib|" + def + "(*.def)|*.def|" + text +
                       "(*.txt)|*.txt";
    f.ProjectFilter = project + "(*.qvp,*.qvpg)|*.qvp;*.qvpg";
    f.ExeFilter = exe + "(*.exe)|*.exe";
    f.OpenFilter = cpp + "(*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp|" + header + "(*.h,*.hpp)|*.h;*.hpp|" + source +
                   "(*c,*cpp)|*.c;*.cpp|" + resource + "(*.rc,*.res)|*.rc;*.res|" + text + "(*.txt)|*.txt|" + project +
                   "(*.qvp,*.qvpg)|*.qvp;*.qvpg";
    f.ProjectGroupFilter = group + "(*.qvpg)|*.qvpg";
    // Copied from the field above, so it must come after that assignment.
    f.SaveProjectGroupFilter = f.ProjectGroupFilter;
    f.SaveFilter = all + "(*.*)|*.*|" + header + "(*.h)|*.h|" + cFiles + "(*.c)|*.c|" + cppFiles + "(*.cpp)|*.cpp";
    f.LibraryFilter = library + "(*.a,*.so)|*.a;*.so|" + all + "(*.*)|*.*";
    f.LogFilter = log + "(*.log)|*.log";
    return f;
}
