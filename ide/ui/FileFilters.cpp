#include "FileFilters.h"

#include <QStringList>

#include "AsciiText.h"

QString QtNameFilter(const std::string& windowsFilter) {
    std::vector<std::string> parts = SplitText(windowsFilter, '|');
    QStringList filters;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = QString::fromStdString(parts[i + 1]).replace(';', ' ');
        QString text = QString::fromStdString(parts[i]);
        // Qt reads the patterns from the last parentheses of the entry.
        filters << text + " (" + patterns + ")";
    }
    return filters.join(";;");
}
