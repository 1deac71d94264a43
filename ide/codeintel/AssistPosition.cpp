/*
 * Tells whether a position lies in a token that gets no help, and turns the text model's lines and
 * character columns into what the completion scans and the parser use.
 */
#include "AssistPosition.h"

#include <algorithm>
#include <string>

#include "SymbolLookup.h"
#include "SynEditHighlighter.h"
#include "SynEditModel.h"

bool IsNoAssistAttributeName(std::string_view name) {
    return name == "Default0" || name == "Default1" || name == "Default2" || name == "Default3";
}

bool IsNoAssistPosition(TSynEditModel& model, int column, int line) {
    std::string token;
    TSynHighlighterAttributes* attribute = nullptr;
    // Outside painting the highlighter's symbol lookup must not ask the parser.
    SymbolLookupSuspended = true;
    const bool found = model.GetHighlighterAttriAtRowCol({column, line}, token, attribute);
    SymbolLookupSuspended = false;
    if (!found || !attribute)
        return false;
    return IsNoAssistAttributeName(attribute->Name());
}

QStringList ModelLines(const TSynEditModel& model) {
    QStringList lines;
    const int count = model.LineCount();
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::string_view text = model.Lines()[i];
        lines << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    return lines;
}

int ByteColumnOf(const QString& line, int charColumn) {
    if (charColumn < 1)
        return charColumn;
    const qsizetype chars = std::min<qsizetype>(charColumn - 1, line.size());
    // The bytes before the column plus one, and one more for each column past the end: in "é=1"
    // column 3 gives 3 + 1 + 0 = 4, and column 6 gives 4 + 1 + 2 = 7.
    return static_cast<int>(line.left(chars).toUtf8().size()) + 1 + static_cast<int>(charColumn - 1 - chars);
}
