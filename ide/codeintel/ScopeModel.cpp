/*
 * Turns the parser's scope text into list items and searches them without any widget.
 * ReadScopeEntries writes each item as image number plus name and SplitScopeItem takes that form
 * apart again, so the two must change together. ChoiceOf and FindChoice carry a picked scope from
 * one list to a later one by its text and its place among equal texts, not by its entry. Apart
 * from a constant prefix table, nothing is kept between calls.
 */
#include "ScopeModel.h"

#include <algorithm>

#include "SymbolTree.h"
#include "TreeText.h"

namespace {

// The image prefixes, made once: a file of tens of thousands of functions reads as many lines after every parse.
const QString& ImagePrefix(int image) {
    // Slot 0 holds "-1", so image n sits at n + 1. The lookup has no bounds check: an image must
    // lie between -1 and SymbolImageCount - 1.
    static const std::vector<QString> prefixes = [] {
        std::vector<QString> all;
        for (int i = -1; i < SymbolImageCount; ++i)
            all.push_back(QString::number(i));
        return all;
    }();
    return prefixes[static_cast<size_t>(image + 1)];
}

} // namespace

std::vector<TScopeItem> ReadScopeEntries(std::string_view text) {
    std::vector<TScopeItem> items;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const size_t dollar = line.find('$');
        const size_t grave = line.find('`');
        // In "Run$12`5" the dollar is at 3 and the grave accent at 6, which cuts out entry 12 and
        // kind 5.
        if (dollar == std::string_view::npos || grave == std::string_view::npos || grave < dollar)
            continue;
        long long entry = 0;
        long long kind = 0;
        if (!DecimalNumber(line.substr(dollar + 1, grave - dollar - 1), entry) ||
            !DecimalNumber(line.substr(grave + 1), kind))
            continue;
        // The range is tested on the long long, before the cast to int could turn a huge kind into
        // a plausible one.
        const int image = kind < -1 || kind > 1000 ? -1 : KindToImage(static_cast<int>(kind));
        const std::string_view name = line.substr(0, dollar);
        const QString& prefix = ImagePrefix(image);
        QString item;
        if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            // ASCII, as names mostly are: one allocation, its characters widened in place.
            item.resize(prefix.size() + static_cast<qsizetype>(name.size()));
            QChar* at = std::copy(prefix.begin(), prefix.end(), item.data());
            for (char c : name)
                *at++ = QLatin1Char(c);
        } else {
            item = prefix + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        }
        items.push_back({std::move(item), static_cast<intptr_t>(entry)});
    }
    return items;
}

std::optional<TScopeChoice> ChoiceOf(const std::vector<TScopeItem>& scopes, intptr_t entry) {
    const auto at =
        std::find_if(scopes.begin(), scopes.end(), [&](const TScopeItem& scope) { return scope.Entry == entry; });
    if (at == scopes.end())
        return std::nullopt;
    const auto same = [&](const TScopeItem& scope) { return scope.Text == at->Text; };
    // Equal texts before the found one are counted from 0: in the list f, g, f the last gives
    // Occurrence 1.
    return TScopeChoice{at->Text, static_cast<int>(std::count_if(scopes.begin(), at, same))};
}

int FindChoice(const std::vector<TScopeItem>& scopes, const TScopeChoice& choice) {
    // Advances on equal texts only, since the && below skips the increment for others.
    int seen = 0;
    for (size_t i = 0; i < scopes.size(); ++i)
        if (scopes[i].Text == choice.Text && seen++ == choice.Occurrence)
            return static_cast<int>(i);
    return -1;
}

TScopeItemParts SplitScopeItem(const QString& text) {
    TScopeItemParts parts;
    qsizetype i = 0;
    QString digits;
    // "-1\tRun" becomes image -1, indent 1 and name Run; a minus with no digit after it starts the
    // name.
    if (text.size() > 1 && text[0] == u'-' && text[1].isDigit()) {
        digits += u'-';
        ++i;
    }
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c == u'\t')
            ++parts.Indent;
        else
            break;
    }
    if (i < text.size()) {
        parts.Name = text.mid(i);
        parts.Image = digits.isEmpty() ? 0 : digits.toInt();
    } else {
        parts.Name = text;
        parts.Indent = 0;
    }
    return parts;
}

int FindScopeAt(int count, const std::function<TScopeRange(int)>& rangeOf, int column, int line, int lineCount) {
    int best = -1;
    int bestStart = 0;
    int bestEnd = lineCount;
    for (int i = 0; i < count; ++i) {
        const TScopeRange r = rangeOf(i);
        if (r.StartLine == -1)
            continue;
        if (line < r.StartLine)
            break;
        if (line > r.EndLine || (line == r.StartLine && column < r.StartColumn) ||
            (line == r.EndLine && column > r.EndColumn) || r.StartLine < bestStart || r.EndLine > bestEnd)
            continue;
        best = i;
        bestStart = r.StartLine;
        bestEnd = r.EndLine;
    }
    return best;
}

TJumpEnables JumpCommandEnables(int state) {
    if (state == 1)
        return {true, true, true, true, true};
    if (state == 0)
        return {false, true, false, false, true};
    return {};
}
