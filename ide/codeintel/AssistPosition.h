#pragma once
// Where code intelligence offers no help: positions inside a token of the highlighter's first four kinds
// ("Default0" to "Default3": comments, strings, characters and numbers of our C/C++ highlighter); and the
// text model's lines as the completion scans read them.
#include <string_view>

#include <QStringList>

class TSynEditModel;

bool IsNoAssistAttributeName(std::string_view name);
// False outside the text or where there is no attribute.
bool IsNoAssistPosition(TSynEditModel& model, int column, int line);

// The model's lines, lines[0] being line 1.
QStringList ModelLines(const TSynEditModel& model);
// The parser's column (bytes of the UTF-8 line, from 1) of a character column.
int ByteColumnOf(const QString& line, int charColumn);
