#include "FileFilters.h"

#include <QRegularExpression>
#include <QStringList>

QString QtNameFilter(const std::string& windowsFilter) {
    const QStringList parts = QString::fromStdString(windowsFilter).split('|');
    // A description often names its patterns itself, as "All Files(*.*)"; Qt shows the list it is given after
    // the text, so the text's own list gives way to it.
    static const QRegularExpression ownList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            // "*.*" would leave out the names without a dot, programs among them.
            if (!p.isEmpty())
                patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        if (patterns.isEmpty())
            continue;
        QString description = parts[i];
        description.remove(ownList);
        filters << description + QStringLiteral(" (") + patterns.join(' ') + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}
