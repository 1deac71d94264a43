/*
 * Turns source text, parser answers and pixel sizes into what parameter and hover hints show and
 * where they go, keeping no state between calls. For a parameter hint, ParameterQueryAt builds the
 * question about the call, CurrentArgumentIndex gives the argument number, and TakeParameterLists
 * uses that number to choose and measure the lists of the answer. The resulting widths can then
 * feed ParameterHintOrigin. The hover functions choose a word, test it, word the hint and place
 * its rectangle, each independently of the others. Text columns are 1-based while QString indexes
 * are 0-based, hence the many "- 1" terms.
 */
#include "HintText.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "CompletionModel.h"

namespace {

// Letters and digits are judged by Unicode, so accented and other non-ASCII letters belong to a
// name too.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// Walks left with a bracket depth that counts ">" up and "<" down, and collects word characters
// only at depth 0. For "max<int>" from column 8, ">" raises the depth, "int" is passed over, "<"
// brings it back to 0 and "max" is collected, ending with Column 0.
TFunctionName GetFunctionNameBefore(const QString& line, int column) {
    TFunctionName result;
    // A column past the line's end gives an empty name and returns the column unchanged, which
    // also keeps the indexing below in range.
    if (line.size() < column) {
        result.Column = column;
        return result;
    }
    int depth = 0;
    bool started = false;
    int col = column;
    for (; col >= 1; --col) {
        const QChar c = line[col - 1];
        if (IsWordChar(c)) {
            if (depth == 0) {
                result.Name.prepend(c);
                started = true;
            }
            continue;
        }
        // Blanks are passed only before the name's last character is met or inside brackets. After
        // that a blank ends the name, so "int foo" yields "foo" and not "intfoo".
        if ((c == u' ' || c == u'\t') && (!started || depth > 0))
            continue;
        // A ">" opens template arguments only while no name has been collected; in "a>foo" it
        // stops the scan instead.
        if (c == u'>' && (!started || depth > 0)) {
            ++depth;
            continue;
        }
        if (c == u'<' && depth > 0) {
            --depth;
            continue;
        }
        if ((c == u',' || c == u':') && depth > 0)
            continue;
        break;
    }
    result.Column = col;
    return result;
}

namespace {

// A raw string literal's opening quote at index i: R, or R after u8, u, U or L, not ending a longer name.
bool OpensRawString(const QString& text, qsizetype i) {
    if (i < 1 || text[i - 1] != u'R')
        return false;
    qsizetype start = i - 1;
    // At most one encoding prefix is stripped. What stands before it must then not be a word
    // character, so the quote in FOOR"( opens an ordinary string.
    for (const QString& prefix : {QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"), QStringLiteral("L")})
        if (start >= prefix.size() && QStringView(text).sliced(start - prefix.size(), prefix.size()) == prefix) {
            start -= prefix.size();
            break;
        }
    return start == 0 || !IsWordChar(text[start - 1]);
}

// A quote at index i inside a number (1'000) separates digits; anywhere else it opens a character literal.
bool SeparatesDigits(const QString& text, qsizetype i) {
    // Goes back to the start of the whole token and looks at its first character. In 0xFF'FF the
    // token starts with 0, so the quote is a separator; in u'a' it starts with a letter, so the
    // quote opens a literal.
    qsizetype start = i;
    while (start > 0 && (IsWordChar(text[start - 1]) || text[start - 1] == u'\'' || text[start - 1] == u'.'))
        --start;
    return start < i && text[start].isDigit();
}

// The call's text from column x of line y up to the caret line with comments and string and character literals
// blanked, so that only the call's own commas and parentheses remain.
QStringList BlankLiteralsAndComments(QStringList lines, int x, int y, int caretLine) {
    // Works on its own copy of the lines and replaces characters one for one, so every column
    // still means the same place as in the source. The state carries over from line to line, which
    // is how block comments and raw strings span several of them. Quotes of ordinary literals stay
    // in the text, as they don't affect the count of commas and parentheses.
    enum class TState { Code, Comment, String, Char, RawString };
    TState state = TState::Code;
    QString rawEnd; // ")delimiter\"" of an open raw string
    // The count must not run past the line's end: replace would still insert all the blanks and
    // lengthen the line.
    auto blank = [](QString& text, qsizetype from, qsizetype count) {
        text.replace(from, count, QString(count, u' '));
    };
    for (int l = std::max(y, 1); l <= caretLine && l <= lines.size(); ++l) {
        QString& text = lines[l - 1];
        // A literal ends with its line unless a backslash continues it.
        const bool continued = text.endsWith(u'\\');
        for (qsizetype i = l == y ? x - 1 : 0; i >= 0 && i < text.size(); ++i) {
            const QChar c = text[i];
            const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
            switch (state) {
            case TState::Code:
                if (c == u'/' && next == u'/') {
                    blank(text, i, text.size() - i);
                    i = text.size();
                } else if (c == u'/' && next == u'*') {
                    state = TState::Comment;
                    blank(text, i++, 2);
                } else if (c == u'"' && OpensRawString(text, i)) {
                    const qsizetype open = text.indexOf(u'(', i + 1);
                    // The language allows a raw string delimiter of at most 16 characters. With a
                    // longer one, or no "(" on this line, the quote is handled as an ordinary
                    // string's.
                    state = open >= 0 && open - i - 1 <= 16 ? TState::RawString : TState::String;
                    if (state == TState::RawString) {
                        // For R"ab( the end mark becomes )ab" and only that text closes the
                        // literal; a plain quote or parenthesis inside it does not.
                        rawEnd = u')' + text.mid(i + 1, open - i - 1) + u'"';
                        blank(text, i, open - i + 1);
                        i = open;
                    }
                } else if (c == u'"') {
                    state = TState::String;
                } else if (c == u'\'' && !SeparatesDigits(text, i)) {
                    state = TState::Char;
                }
                break;
            case TState::Comment:
                if (c == u'*' && next == u'/') {
                    state = TState::Code;
                    blank(text, i++, 2);
                } else {
                    text[i] = u' ';
                }
                break;
            case TState::String:
            case TState::Char:
                // A backslash is blanked together with the character after it and both are passed,
                // so an escaped quote does not close the literal. At the line's end only the
                // backslash itself is left to blank.
                if (c == (state == TState::String ? u'"' : u'\''))
                    state = TState::Code;
                else
                    blank(text, i, c == u'\\' && i + 1 < text.size() ? 2 : 1);
                if (c == u'\\')
                    ++i;
                break;
            case TState::RawString:
                if (QStringView(text).sliced(i).startsWith(rawEnd)) {
                    state = TState::Code;
                    blank(text, i, rawEnd.size());
                    i += rawEnd.size() - 1;
                } else {
                    text[i] = u' ';
                }
                break;
            }
        }
        // The trailing backslash had to be noted before the scan, since the scan blanks it inside
        // a literal. Comments and raw strings stay open across the line end regardless.
        if ((state == TState::String || state == TState::Char) && !continued)
            state = TState::Code;
    }
    return lines;
}

} // namespace

// Counts commas backwards from the caret to (x, y), passing over nested calls that are already
// closed. For "f(a, g(b, c), " with the caret at the end, the last comma counts, the one between b
// and c is met at depth 1 and does not, and the first one counts, giving argument 2.
int CurrentArgumentIndex(const QStringList& source, int x, int y, int caretColumn, int caretLine) {
    const QStringList lines = BlankLiteralsAndComments(source, x, y, caretLine);
    int count = 0;
    int depth = 0;
    for (int l = caretLine; l >= y && l >= 1; --l) {
        if (l > lines.size())
            continue;
        const QString& text = lines[l - 1];
        // Starts with the character left of the caret, or with the line's last one when the caret
        // stands beyond the text.
        int col = l == caretLine ? std::min<int>(caretColumn - 1, static_cast<int>(text.size())) : int(text.size());
        // On the call's own line the scan stops at x, just after the "(", so that parenthesis is
        // never counted.
        const int stop = l == y ? x : 1;
        for (; col >= stop; --col) {
            const QChar c = text[col - 1];
            if (c == u')')
                ++depth;
            else if (c == u'(')
                --depth;
            else if (c == u',' && depth == 0)
                ++count;
        }
        // A positive depth means a ")" had no "(" after (x, y), so it closed the call itself:
        // "f(a)" with the caret behind it gives -1.
        if (l == y)
            return depth <= 0 ? count : -1;
    }
    // Reached only when line y was not scanned, for instance with the caret above it, where the
    // count is still 0.
    return count;
}

namespace {

// The next ", " from start that separates two parameters: one inside a parameter's own brackets (a function
// pointer's list, an array's bounds, a template's arguments, a default value's call) belongs to that parameter,
// and so does one in a default value's string or character literal. A ">" that closes nothing (a default value's
// comparison) and the one of "->" are passed; a quote after a digit separates digits (1'000).
qsizetype NextParameterComma(const QString& s, qsizetype start) {
    // The depth begins at 0, so start must lie outside any bracket, as the position after a
    // separating comma does. In "int a, std::map<int, int> b" the search from 0 returns 5, and
    // from 7 it returns -1 because the remaining comma is at depth 1.
    int depth = 0;
    for (qsizetype i = start; i + 1 < s.size(); ++i) {
        const QChar c = s[i];
        const QChar before = i > 0 ? s[i - 1] : QChar();
        if (c == u'"' || (c == u'\'' && !before.isDigit())) {
            // An unclosed literal takes the rest of the text, so no further comma is found.
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == u'\\')
                    ++i;
        } else if (c == u'(' || c == u'[' || c == u'{' || c == u'<') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}' || (c == u'>' && before != u'-')) {
            depth = std::max(0, depth - 1);
        } else if (c == u',' && depth == 0 && s[i + 1] == u' ') {
            return i;
        }
    }
    return -1;
}

} // namespace

// Cuts the list into pieces that keep their ", " and adds up their widths, since the bold piece
// measures differently. For "(int a, int b)" and k = 1 the pieces are "int a, " and "int b", so
// RangeStart is 7 and RangeLength 5.
TParameterLine MeasureParameterRecord(const QString& list, int k, const TTextWidth& width) {
    TParameterLine line;
    QString s = list.size() >= 2 ? list.mid(1, list.size() - 2) : QString();
    if (s.isEmpty())
        s = QStringLiteral("<none>");
    line.Text = s;
    qsizetype start = 0;
    int index = 0;
    bool found = false;
    while (start <= s.size()) {
        const qsizetype comma = NextParameterComma(s, start);
        const qsizetype end = comma < 0 ? s.size() : comma + 2;
        const QString piece = s.mid(start, end - start);
        line.Width += width(piece, index == k);
        if (index == k) {
            found = true;
            line.RangeStart = static_cast<int>(start);
            line.RangeLength = static_cast<int>(end - start);
        }
        ++index;
        if (comma < 0)
            break;
        start = end;
    }
    // Width 0 is the mark by which TakeParameterLists drops the list; a k of -1 matches no piece
    // and ends here too.
    if (!found)
        line.Width = 0;
    return line;
}

std::vector<TParameterLine> TakeParameterLists(std::string_view answer, int k, const TTextWidth& width) {
    std::vector<TParameterLine> taken;
    std::set<QString> seen;
    size_t position = 0;
    while (taken.size() < 256) {
        const size_t end = answer.find("$`", position);
        if (end == std::string_view::npos)
            break;
        const std::string_view record = answer.substr(position, end - position);
        // Moves past the two-character terminator before the empty-record test, otherwise an empty
        // record would be found again forever.
        position = end + 2;
        if (record.empty())
            continue;
        TParameterLine line =
            MeasureParameterRecord(QString::fromUtf8(record.data(), static_cast<qsizetype>(record.size())), k, width);
        // Repeats are recognised by the text without its outer characters, and the first
        // occurrence keeps its place in the order.
        if (line.Width == 0 || !seen.insert(line.Text).second)
            continue;
        taken.push_back(std::move(line));
    }
    return taken;
}

QString MarkedParameterLine(const TParameterLine& line) {
    QString text = line.Text;
    // The end mark goes in first, because inserting at RangeStart would shift the end position by
    // one. "int a, int b" with range 7 and 5 becomes "int a, *int b*".
    text.insert(line.RangeStart + line.RangeLength, u'*');
    text.insert(line.RangeStart, u'*');
    return text;
}

QPoint ParameterHintOrigin(int caretX, int caretY, int widest, int totalHeight, int controlWidth, int lineHeight) {
    int left = caretX;
    int top = caretY - totalHeight - 5;
    if (controlWidth - caretX < widest)
        left = left + controlWidth - widest - caretX - 22;
    if (caretY < totalHeight)
        top = caretY + lineHeight + 4;
    return {left, top};
}

QRect HoverHintRect(QPoint mouse, int textWidth, int textHeight, int controlWidth, int controlHeight, int lineHeight) {
    // The rectangle is 4 pixels higher and 6 wider than the text. Near the bottom it flips to end
    // 8 pixels above the mouse: with the mouse at y 100 and a text height of 16, top changes from
    // 110 to 72.
    const int h = textHeight + 4;
    int top = mouse.y() + h / 2;
    const int w = textWidth + 6;
    int left = mouse.x();
    if (left + w > controlWidth - 10)
        left = controlWidth - w - 20;
    if (top + lineHeight > controlHeight - 20)
        top = mouse.y() - h - 8;
    return {left, top, w, h};
}

bool HoverMoveRestarts(QPoint last, QPoint now) {
    return std::abs(now.x() - last.x()) > 5 || std::abs(now.y() - last.y()) > 5;
}

bool IsEvaluableExpression(const QString& text) {
    if (text.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsWordChar(c) || c == u'.')
            continue;
        // Both characters of "->" and "::" are consumed together, so a single "-", ">" or ":" is
        // refused: "a->b" passes and "a-b" does not. Only characters are tested, not whether the
        // expression is well formed.
        if (i + 1 < text.size() && ((c == u'-' && text[i + 1] == u'>') || (c == u':' && text[i + 1] == u':'))) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

QString HoverWord(const QString& caretLineText, QPoint caret, const QString& selection, QPoint mouse,
                  const QString& wordAtMouse) {
    if (selection.isEmpty() || mouse.y() != caret.y())
        return wordAtMouse;
    const int length = static_cast<int>(selection.size());
    // The caret can be at either end of the selection, so the line's text decides. With the caret
    // at column 5 and three characters selected, the span is 5 to 8 if the text there matches,
    // otherwise 2 to 5.
    const bool fromCaret = caretLineText.mid(caret.x() - 1, length) == selection;
    const int start = fromCaret ? caret.x() : caret.x() - length;
    const int end = fromCaret ? caret.x() + length : caret.x();
    return mouse.x() >= start && mouse.x() <= end ? selection : wordAtMouse;
}

QString DeclarationHintText(const QString& word, const QString& declaration) {
    if (declaration.isEmpty() || (declaration.size() >= 2 && declaration.mid(2) == word))
        return {};
    return declaration;
}

QString ValueHintText(const QString& word, const QString& value) {
    // The first two characters are the "= " prefix. Word "n" with "= 5" gives "n = 5", while word
    // "5" with "= 5" gives nothing.
    if (value.mid(2) == word)
        return {};
    return word + u' ' + value;
}

TParameterQuery ParameterQueryAt(const QStringList& lines, int x, int y) {
    TParameterQuery query;
    const QString line = y >= 1 && y <= lines.size() ? lines[y - 1] : QString();
    // Column x - 1 holds the "(", so the name scan starts one further left.
    const TFunctionName found = GetFunctionNameBefore(line, x - 2);
    query.Name = found.Name;
    query.NameStop = found.Column;
    if (query.Name.isEmpty())
        return query;
    // Continues from where the name scan stopped to find a member operator. For "obj.run(" with x
    // = 9 the name is "run", the scan stops at the "." in column 4, and the host ends in column 3.
    for (int col = std::min<int>(found.Column, static_cast<int>(line.size())); col >= 1; --col) {
        const QChar c = line[col - 1];
        if (c == u'(' || c == u',')
            break;
        if (c == u' ' || c == u'\t')
            continue;
        // Only an operator right before the name (blanks between) makes a member call: in "a.b + f(" f is not
        // a member of a.
        if (c != u'.' && c != u':' && c != u'>')
            break;
        const QChar before = col >= 2 ? line[col - 2] : QChar();
        int hostEnd = 0;
        if (c == u'.')
            hostEnd = col - 1;
        else if ((c == u'>' && before == u'-') || (c == u':' && before == u':'))
            hostEnd = col - 2;
        // Stays 0 for a single ">" or ":", as in a comparison, and for an operator that begins the
        // line; the query then carries the name alone.
        if (hostEnd > 0) {
            const THostExpression host = GetHostExpression(lines, hostEnd, y);
            query.Host = host.Text + u';';
            query.Line = host.Line;
            query.Column = host.Column;
        }
        break;
    }
    return query;
}
