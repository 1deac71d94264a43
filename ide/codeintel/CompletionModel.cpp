/*
 * Holds the text rules of completion, free of widgets and of state between calls. Parser answers
 * come in as '$'-separated records and leave as entries, which are filtered and sorted for the
 * member list. MemberHostEnd and then GetHostExpression find the expression whose members are
 * wanted, and the accept functions say which text is replaced and by what. Columns count from 1
 * while QString indices count from 0, hence the many steps of one.
 */
#include "CompletionModel.h"

#include <cstdint>
#include <string>

#include "FuncViewModel.h"
#include "Helperfunctions.h"
#include "SymbolTree.h"
#include "TreeText.h"

namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The fields of each "...$...$`" record in turn; false at the first record without an end or with too few fields.
template <class TUse> void ReadRecords(std::string_view answer, size_t fieldCount, TUse use) {
    // '5$count$12$`' read for three fields gives 5, count and 12, and the next record starts two
    // characters on from the end mark. The last field may end on the mark's own '$', so only a '$'
    // beyond it means too few fields. The fields are views into the answer.
    size_t position = 0;
    for (;;) {
        const size_t end = answer.find("$`", position);
        if (end == std::string_view::npos)
            return;
        std::vector<std::string_view> fields;
        size_t start = position;
        while (fields.size() < fieldCount) {
            const size_t dollar = answer.find('$', start);
            if (dollar == std::string_view::npos || dollar > end)
                return;
            fields.push_back(answer.substr(start, dollar - start));
            start = dollar + 1;
        }
        use(fields);
        position = end + 2;
    }
}

int Number(std::string_view text) {
    long long value = 0;
    return DecimalNumber(text, value) && value >= INT32_MIN && value <= INT32_MAX ? static_cast<int>(value) : 0;
}

std::string SortKey(const QString& name) {
    QString key = name.toUpper();
    key.remove(u'_');
    return key.toStdString();
}

bool IsHostChar(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'(' || c == u')' || c == u'[' || c == u']' ||
           c.isLetterOrNumber() || c == u'_';
}

void BlankWordAndGroup(std::string& text, const std::string& word, bool group) {
    int at = FindWholeWord(text, word);
    if (at == 0)
        return;
    FillStringChars(text, at, static_cast<int>(word.size()), ' ');
    if (!group)
        return;
    const int length = FindMatchingParen(text, at);
    if (length > 0)
        FillStringChars(text, at, length, ' ');
}

} // namespace

std::vector<TCodeCompletionResult> ReadMemberRecords(std::string_view answer) {
    std::vector<TCodeCompletionResult> results;
    ReadRecords(answer, 4, [&](const std::vector<std::string_view>& f) {
        long long kind = 0;
        const int view = DecimalNumber(f[0], kind) && kind >= 0 && kind <= 1000
                             ? TFuncViewModel::ViewKindOf(static_cast<int>(kind))
                             : -1;
        results.push_back({view, Utf8(f[1]), Utf8(f[2])});
    });
    return results;
}

std::vector<TWordEntry> ReadWordRecords(std::string_view answer) {
    std::vector<TWordEntry> entries;
    ReadRecords(answer, 3, [&](const std::vector<std::string_view>& f) {
        long long entry = 0;
        DecimalNumber(f[2], entry);
        const int kind = Number(f[0]);
        entries.push_back({Utf8(f[1]) + u'`' + QString::number(KindToImage(kind)), static_cast<intptr_t>(entry)});
    });
    return entries;
}

TWordItemParts SplitWordItem(const QString& text) {
    const qsizetype grave = text.indexOf(u'`');
    if (grave < 0)
        return {text, 0};
    const QString number = text.mid(grave + 1);
    return {text.left(grave), number.isEmpty() ? 0 : number.toInt()};
}

// A member has to pass each test that names its kind: 12 needs both MemberFunctions and
// MemberPrivate, 6 only MemberFunctions. A kind that no test names is shown whatever the content.
bool MemberShown(int kind, int content) {
    auto needs = [&](int bit) { return (content & bit) != 0; };
    if (kind >= 2 && kind <= 4 && !needs(MemberClasses))
        return false;
    if ((kind == 6 || (kind >= 11 && kind <= 13)) && !needs(MemberFunctions))
        return false;
    if (kind >= 7 && kind <= 10 && !needs(MemberVariables))
        return false;
    if (kind == -1 && !needs(MemberDefinedTypes))
        return false;
    if ((kind == 8 || kind == 11) && !needs(MemberPublic))
        return false;
    if ((kind == 9 || kind == 12) && !needs(MemberPrivate))
        return false;
    if ((kind == 10 || kind == 13) && !needs(MemberProtected))
        return false;
    return true;
}

bool IsFunctionKind(int kind) {
    return kind == 6 || (kind >= 11 && kind <= 13);
}

std::vector<TMemberEntry> FillMemberEntries(const std::vector<TCodeCompletionResult>& results, const QString& filter,
                                            int content) {
    const bool full = (content & MemberFullText) != 0;
    const QString upperFilter = filter.toUpper();
    std::vector<TMemberEntry> entries;
    int exact = -1;
    for (int i = 0; i < static_cast<int>(results.size()); ++i) {
        const TCodeCompletionResult& r = results[size_t(i)];
        const QString upperName = r.Name.toUpper();
        if (!upperFilter.isEmpty() && !upperName.contains(upperFilter))
            continue;
        if (!MemberShown(r.Kind, content))
            continue;
        // A name equal to the filter is held back and put at the top after the loop: for 'size',
        // 'Size' comes before 'resize'. Of several equal names the first one stands for all.
        if (upperName == upperFilter) {
            if (exact < 0)
                exact = i;
            continue;
        }
        QString text = r.Name;
        if (full) {
            text = r.Text;
            if (text.endsWith(u'}') && text.size() > 4)
                text.chop(4);
        }
        const std::string key = SortKey(r.Name);
        auto at = entries.begin();
        bool repeated = false;
        // An insertion sort on the key without case and underscores; stopping at the first greater
        // key keeps equal ones in the parser's order. When only names are shown, overloads share
        // one row, and an equal name is met before the scan stops because its key is equal too.
        for (; at != entries.end(); ++at) {
            const TCodeCompletionResult& other = results[size_t(at->Result)];
            if (!full && other.Name == r.Name) {
                repeated = true;
                break;
            }
            if (SortKey(other.Name) > key)
                break;
        }
        if (!repeated)
            entries.insert(at, {text, i});
    }
    if (exact >= 0) {
        const TCodeCompletionResult& r = results[size_t(exact)];
        entries.insert(entries.begin(), {full ? r.Text : r.Name, exact});
    }
    return entries;
}

int MemberNamePosition(const QString& text, const QString& name, int kind) {
    const QString separator = kind == 18 ? QStringLiteral("{.") : QStringLiteral("::");
    return static_cast<int>(text.indexOf(separator + name));
}

// Gives the 1-based column of the character before the separator: 3 for 'obj.' with the caret at
// 5, 1 for 'a->' with the caret at 4. 0 means that the separator opens the line and the host ends
// on a line above; -1 means no separator.
int MemberHostEnd(const QString& line, int caretColumn) {
    if (caretColumn < 2 || caretColumn - 1 > line.size())
        return -1;
    const QChar c1 = line[caretColumn - 2];
    const QChar c0 = caretColumn - 2 >= 1 ? line[caretColumn - 3] : QChar();
    if (c1 == u'.')
        return caretColumn - 2;
    if ((c1 == u'>' && c0 == u'-') || (c1 == u':' && c0 == u':'))
        return caretColumn - 3;
    return -1;
}

// Walks back from column, over earlier lines if need be, to an unmatched opening bracket or,
// outside brackets, a character no host contains. For 'y = list[i].' from column 11 it stops at
// the '=' in column 3, so the text is ' list[i]' and Column is 4.
THostExpression GetHostExpression(const QStringList& lines, int column, int line) {
    THostExpression host;
    QString collected;
    int parens = 0;
    int templates = 0;
    bool ended = false;
    for (int l = line; l >= 1 && !ended; --l) {
        QString text = l <= lines.size() ? lines[l - 1] : QString();
        // Spaces of equal length replace the comment, so columns stay right and its words do not
        // join the host.
        const qsizetype comment = text.indexOf(QStringLiteral("//"));
        if (comment >= 0)
            text = text.left(comment) + QString(text.size() - comment, u' ');
        int col = l == line ? std::min<int>(column, static_cast<int>(text.size())) : int(text.size());
        for (; col >= 1; --col) {
            const QChar c = text[col - 1];
            if (IsHostChar(c)) {
                // Going backwards, '>' opens a template argument list and '<' closes it; what lies
                // between is left out, so 'TVec<int>' yields 'TVec'.
                if (templates == 0)
                    collected.prepend(c);
                if ((c == u'(' || c == u'[') && parens == 0) {
                    ended = true;
                    break;
                }
                if (c == u'(' || c == u'[')
                    --parens;
                else if (c == u')' || c == u']')
                    ++parens;
            } else if (c == u'<') {
                --templates;
            } else if (c == u'>') {
                ++templates;
            } else if (parens == 0) {
                ended = true;
                break;
            } else {
                collected.prepend(c);
            }
        }
        if (ended) {
            host.Column = col + 1;
            host.Line = l;
        } else if (l > 1) {
            collected.prepend(QStringLiteral("\r\n"));
        }
    }
    std::string text = collected.toStdString();
    // Spaces and letters both count as host characters, so a keyword in front is collected too;
    // 'return list' becomes 'list' behind seven blanks.
    BlankWordAndGroup(text, "if", true);
    BlankWordAndGroup(text, "while", true);
    BlankWordAndGroup(text, "return", false);
    if (!text.empty() && text[0] == '(')
        text[0] = ' ';
    host.Text = QString::fromStdString(text);
    return host;
}

QString CompletionWordOf(const QString& line, int wordStart, int wordEnd) {
    if (wordStart < 1 || wordEnd < 1 || wordStart >= wordEnd)
        return {};
    QString word = line.mid(wordStart - 1, wordEnd - wordStart);
    if (wordStart > 1 && wordStart - 2 < line.size() && line[wordStart - 2] == u'#')
        word.prepend(u'#');
    return word;
}

// Matches CompletionWordOf: with '#inc' typed the replacement starts at the '#', so that an entry
// '#include' does not double it. A '<' at the word's start is kept.
int AcceptSelectionStart(const QString& line, int wordStart) {
    if (wordStart > 1 && wordStart - 2 < line.size() && line[wordStart - 2] == u'#')
        return wordStart - 1;
    if (wordStart >= 1 && wordStart - 1 < line.size() && line[wordStart - 1] == u'<')
        return wordStart + 1;
    return wordStart;
}

// A Text containing '()' leaves the caret behind the call. Otherwise it steps back between the
// parentheses: 'find()' needs 1, and 'find();' after a typed ';' needs 2. For a function a typed
// '(' is not added, as the pair already holds it.
TMemberAccept MemberAcceptText(const TCodeCompletionResult& result, QChar k) {
    TMemberAccept accept{result.Name, 0};
    if (IsFunctionKind(result.Kind)) {
        accept.Text += QStringLiteral("()");
        accept.BackStep = result.Text.contains(QStringLiteral("()")) ? 0 : 1;
        if (!k.isNull() && k != u'(') {
            accept.Text += k;
            if (accept.BackStep == 1)
                ++accept.BackStep;
        }
    } else if (!k.isNull()) {
        accept.Text += k;
    }
    return accept;
}

// The '`' right behind the word's length makes containing the word the same as being equal to it:
// 'foo' matches 'foo`3' but not 'food`3'. Case matters.
bool IsOnlyTypedWord(const QStringList& entries, const QString& word) {
    return entries.size() == 1 && entries[0].contains(word) && entries[0].size() > word.size() &&
           entries[0][word.size()] == u'`';
}
