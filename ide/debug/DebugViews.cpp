/*
 * Turns gdb's text answers into the rows, dump lines and caret columns that the debug windows
 * show, without touching a widget. The free functions parse text; the Locals, Watch and Inspector
 * models ask gdb through TDebugQueries and pass the answers to them. Rows survive from one refresh
 * to the next and are updated by name, which is how a changed value gets its mark, so clearing a
 * list also forgets what to compare with. While Answers() is false a refresh leaves the rows as
 * they are. For an array the Inspector's Refresh reads only the type, and ReadElements has to
 * follow to fetch the values in view.
 */
#include "DebugViews.h"

#include <algorithm>
#include <cstdlib>

void TDebugQueries::AskAll(std::vector<TDebugQuery>& queries) {
    for (TDebugQuery& query : queries) {
        std::string answer;
        switch (query.Kind) {
        case TDebugQuery::Evaluate:
            query.Result = Evaluate(query.Expression, answer);
            break;
        case TDebugQuery::WhatIs:
            query.Result = WhatIs(query.Expression, answer);
            break;
        case TDebugQuery::InfoLocals:
            // The two queries that return bool are stored as 1 or 0, so callers test Result the
            // same way for every kind.
            query.Result = InfoLocals(answer) ? 1 : 0;
            break;
        case TDebugQuery::CurrentFunction:
            query.Result = GetCurrentFunction(answer);
            break;
        case TDebugQuery::ExamineMemory:
            query.Result = ExamineMemory(query.Expression, answer) ? 1 : 0;
            break;
        }
        // A failed query ends with an empty Answer, even if the call left some text in the local
        // string or the query object held an older answer.
        query.Answer = query.Result ? std::move(answer) : std::string();
    }
}

size_t TValueRows::UpdateRow(const std::string& name, const std::string& value) {
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].Name == name) {
            // Compared before the value is overwritten. A row going from 5 to 6 gets Changed 1,
            // and a further update with 6 sets it back to 0.
            Rows[i].Changed = Rows[i].Value != value ? 1 : 0;
            Rows[i].Value = value;
            return i;
        }
    // A row seen for the first time has nothing to compare with, so it starts unmarked.
    Rows.push_back({name, value, 0});
    return Rows.size() - 1;
}

// The pointer leads into Rows, so appending a row or clearing the list makes it invalid.
const TValueRow* TValueRows::Find(const std::string& name) const {
    for (const TValueRow& row : Rows)
        if (row.Name == name)
            return &row;
    return nullptr;
}

namespace DebugViews {

namespace {

std::string WithoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Where "= " first stands outside strings, character literals and nested braces of a member's text.
size_t MemberEquals(const std::string& item) {
    // An item such as {a = 1} gives npos, because its only "= " lies at depth 1, and AddMember
    // then adds no row for it.
    char quote = 0;
    int depth = 0;
    for (size_t i = 0; i + 1 < item.size(); ++i) {
        const char c = item[i];
        if (quote) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (depth == 0 && c == '=' && item[i + 1] == ' ') {
            return i;
        }
    }
    return std::string::npos;
}

// For " a = 5" the equals sign is at index 3: the name is " a " without its blanks, and the value
// starts two characters further on, at "5".
void AddMember(const std::string& item, TValueRows& rows) {
    const size_t equals = MemberEquals(item);
    if (equals != std::string::npos)
        rows.UpdateRow(WithoutBlanks(item.substr(0, equals)), item.substr(equals + 2));
}

} // namespace

std::string ShownValue(const std::string& evaluated) {
    // substr throws when its start lies past the end, so an answer shorter than two characters
    // gives an empty value instead. "= 42" gives "42".
    return evaluated.substr(std::min<size_t>(2, evaluated.size()));
}

// Only updates and appends: a row whose name is missing from the text stays until the caller
// clears the list. A line without "= " adds nothing.
void SplitLocals(const std::string& localsText, TValueRows& rows) {
    size_t start = 0;
    while (start < localsText.size()) {
        size_t end = localsText.find('\n', start);
        if (end == std::string::npos)
            end = localsText.size();
        std::string line = localsText.substr(start, end - start);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        const size_t equals = line.find("= ");
        if (equals != std::string::npos)
            rows.UpdateRow(WithoutBlanks(line.substr(0, equals)), line.substr(equals + 2));
        // After a last line without a newline this lies past the end of the text, which ends the
        // loop.
        start = end + 1;
    }
}

// Cuts the text at the commas of the outermost braces. "= {a = 1, b = {c = 2}}" gives the rows a
// with "1" and b with "{c = 2}", since the inner braces are at depth 2. A value without braces,
// such as "= 5", never reaches depth 1 and adds no row.
void SplitMembers(const std::string& value, TValueRows& rows) {
    size_t start = 0;
    int depth = 0;
    char quote = 0;
    // Starts behind the "= " that gdb puts before the value.
    for (size_t i = 2; i < value.size(); ++i) {
        const char c = value[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '{') {
            if (++depth == 1)
                start = i;
        } else if (c == '}') {
            // The last member has no comma after it, so the closing outer brace ends it. For "{}"
            // the item is empty and AddMember ignores it.
            if (depth == 1) {
                AddMember(value.substr(start + 1, i - start - 1), rows);
                start = i;
            }
            --depth;
        } else if (c == ',' && depth == 1) {
            AddMember(value.substr(start + 1, i - start - 1), rows);
            // The next member starts right after the comma: folded values have no blank there.
            start = i;
        }
    }
}

// Takes the first dimension only: "char [80]" gives 80 and "int [3][4]" gives 3, so the rows of
// the outer array are what gets listed. Empty brackets, or text that is not a positive number,
// count as no array.
long ArraySize(const std::string& type) {
    const size_t open = type.find('[');
    if (open == std::string::npos)
        return 0;
    const size_t close = type.find(']', open);
    if (close == std::string::npos)
        return 0;
    const std::string digits = type.substr(open + 1, close - open - 1);
    const long n = std::strtol(digits.c_str(), nullptr, 10);
    return n > 0 ? n : 0;
}

// Array rows carry their brackets in the caption, so "a" and "[2]" join to "a[2]", while "s" and
// "x" need the dot and become "s.x".
std::string MemberName(const std::string& expression, const std::string& caption) {
    if (caption.find('[') != std::string::npos)
        return expression + caption;
    return expression + "." + caption;
}

// Each dump line loses its symbol and the "0x" before its bytes, and gains the bytes as characters
// at its end. When no line is a dump line, address keeps what the caller put in it.
std::vector<std::string> DumpLines(const std::string& reply, std::string& address) {
    std::vector<std::string> lines;
    bool first = true;
    size_t start = 0;
    while (start < reply.size()) {
        size_t end = reply.find('\n', start);
        if (end == std::string::npos)
            end = reply.size();
        std::string line = reply.substr(start, end - start);
        start = end + 1;
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        const size_t prompt = line.find("(gdb)");
        if (prompt != std::string::npos)
            line.erase(prompt);
        if (line.empty())
            continue;
        // gdb puts the symbol between the address and the colon. It has to go before the colon is
        // searched for, because a C++ name like <a::b+8> holds colons of its own.
        const size_t open = line.find('<');
        if (open != std::string::npos) {
            const size_t close = line.find('>', open);
            if (close != std::string::npos)
                line.erase(open, close - open + 1);
        }
        const size_t hex = line.find("0x");
        const size_t colon = hex == std::string::npos ? std::string::npos : line.find(':', hex);
        // A dump line: an address, a colon and bytes each written as "0x" and two hex digits. Anything else
        // (gdb's "Cannot access memory" line) is a message, shown as gdb wrote it with the blanks every line gets.
        bool dump = colon != std::string::npos;
        int byteCount = 0;
        // The search starts behind the address's own "0x", so that only the bytes are counted. An
        // address with a colon but no bytes ends with a count of 0 and is kept as a message.
        for (size_t at = dump ? line.find("0x", hex + 2) : std::string::npos; at != std::string::npos && byteCount < 8;
             at = line.find("0x", at + 4), ++byteCount)
            if (at + 4 > line.size() || !IsHexDigit(line[at + 2]) || !IsHexDigit(line[at + 3]))
                dump = false;
        if (!dump || byteCount == 0) {
            lines.push_back(line + "   ");
            continue;
        }
        if (first) {
            address = line.substr(hex, colon - hex);
            first = false;
        }
        std::string characters;
        // The characters stop at the first zero byte, as a C string does: 41 42 00 43 shows "AB",
        // while all four bytes stay in the hexadecimal part. The next line starts afresh.
        bool ended = false;
        size_t position = hex + 2;
        for (int k = 0; k < 8; ++k) {
            const size_t at = line.find("0x", position);
            if (at == std::string::npos)
                break;
            const int byte = ParseHexByte(line.substr(at, 4));
            if (byte == 0)
                ended = true;
            // A control byte would break or widen the line; it shows as '.'.
            if (!ended)
                characters += byte < 0x20 || byte >= 0x7f ? '.' : static_cast<char>(byte);
            // Erasing "0x" moves the two digits to at, so position is right behind them, on the
            // tab before the next byte. Turning that tab into a blank gives each byte a width of
            // three columns, which CaretColumns counts on: "0x41", tab, "0x42" becomes "41 42".
            line.erase(at, 2);
            position = at + 2;
            if (position < line.size() && line[position] == '\t')
                line[position] = ' ';
        }
        lines.push_back(line + "   " + characters);
    }
    return lines;
}

int ParseHexByte(const std::string& text) {
    int sum = 0;
    int weight = 1;
    // Reads from the last digit backwards to the 'x', with the weight growing 16 times a digit:
    // "0x4f" is 15 + 4 * 16 = 79. Other characters count as the digit 0. The sum is an int, so the
    // text has to stay short.
    for (size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (c == 'x')
            break;
        int digit = 0;
        if (c >= '1' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        sum += digit * weight;
        weight *= 16;
    }
    return sum;
}

std::set<int> CaretColumns(const std::string& line) {
    std::set<int> columns;
    const size_t hex = line.find("0x");
    if (hex == std::string::npos)
        return columns;
    const size_t colon = line.find(':', hex);
    if (colon == std::string::npos)
        return columns;
    // The columns follow the layout DumpLines writes: the colon, a tab, eight bytes of two digits
    // and a blank, then three blanks and eight characters. With the colon at index 8, the first
    // byte has columns 11 and 12, the eighth 32 and 33, and the characters 37 to 44. The line's
    // own length is not looked at.
    const int p = static_cast<int>(colon);
    for (int k = 0; k < 8; ++k) {
        columns.insert(p + 3 + 3 * k);
        columns.insert(p + 4 + 3 * k);
    }
    for (int c = p + 29; c <= p + 36; ++c)
        columns.insert(c);
    return columns;
}

uint32_t CellTextColor(bool selected, bool changedValue, bool redWhenSelected, uint32_t plainText) {
    if (!selected)
        return changedValue ? 0xFF0000 : plainText;
    // Pure red on navy is hard to read.
    return changedValue && redWhenSelected ? 0xFFAAAA : 0xFFFFFF;
}

int SnapColumn(const std::set<int>& columns, int x, bool backward) {
    if (columns.empty())
        return x;
    if (x < *columns.begin())
        return *columns.begin();
    // Backward gives the last column before x, even when x is allowed itself; forward keeps an
    // allowed x. With columns 11, 12, 14 and 15, x = 13 goes back to 12 or forward to 14, and x =
    // 12 goes back to 11 or stays.
    if (backward) {
        auto it = columns.lower_bound(x);
        return it == columns.begin() ? *it : *std::prev(it);
    }
    auto it = columns.lower_bound(x);
    return it == columns.end() ? *columns.rbegin() : *it;
}

} // namespace DebugViews

void TLocalsModel::Refresh(TDebugQueries& gdb) {
    if (!gdb.Answers())
        return;
    std::vector<TDebugQuery> queries{TDebugQuery::Make(TDebugQuery::CurrentFunction),
                                     TDebugQuery::Make(TDebugQuery::InfoLocals)};
    gdb.AskAll(queries);
    if (queries[0].Result) {
        // Within the same function the rows stay, so that the new values can be compared with
        // them. In another function an equal name is another variable, and comparing the two would
        // mark a false change.
        if (queries[0].Answer != Context)
            List.Clear();
        Context = queries[0].Answer;
    } else {
        // No frame at this stop (a watch's call ended the stop's thread): an earlier stop's locals are not its.
        Clear();
        return;
    }
    if (queries[1].Result)
        DebugViews::SplitLocals(queries[1].Answer, List);
}

void TLocalsModel::Clear() {
    Context.clear();
    List.Clear();
}

// Only the list changes here; the row appears with the next Refresh. Expressions have to be unique
// because rows are found by name, and two equal ones would share a row.
bool TWatchModel::AddWatch(const std::string& expression) {
    if (!WatchList || std::find(WatchList->begin(), WatchList->end(), expression) != WatchList->end())
        return false;
    WatchList->push_back(expression);
    return true;
}

void TWatchModel::RemoveWatch(const std::string& expression) {
    if (!WatchList)
        return;
    // A refresh waiting for gdb works on its own copy of the expressions and would add the row
    // again, so the name is left for it to find.
    if (asking > 0)
        deletedWhileAsking.push_back(expression);
    auto it = std::find(WatchList->begin(), WatchList->end(), expression);
    if (it != WatchList->end())
        WatchList->erase(it);
    List.Rows.erase(std::remove_if(List.Rows.begin(), List.Rows.end(),
                                   [&](const TValueRow& row) { return row.Name == expression; }),
                    List.Rows.end());
}

void TWatchModel::DeleteAll() {
    // The names have to be copied before the list is emptied.
    if (WatchList && asking > 0)
        deletedWhileAsking.insert(deletedWhileAsking.end(), WatchList->begin(), WatchList->end());
    if (WatchList)
        WatchList->clear();
    List.Clear();
}

void TWatchModel::Refresh(TDebugQueries& gdb) {
    // While the program runs gdb answers nothing: the values wait for the next stop.
    if (!WatchList || !gdb.Answers())
        return;
    std::vector<TDebugQuery> queries;
    queries.reserve(WatchList->size());
    for (const std::string& expression : *WatchList)
        queries.push_back(TDebugQuery::Make(TDebugQuery::Evaluate, expression));
    // The user may delete watches while gdb answers (its host serves events during a call): their rows stay gone.
    const size_t deletedBefore = deletedWhileAsking.size();
    ++asking;
    gdb.AskAll(queries);
    --asking;
    // The iterator is made only now, because deletions during the call may have moved the vector's
    // storage. Names recorded before this refresh began concern an outer one: this refresh read
    // the list after they had left it.
    const auto deleted = deletedWhileAsking.begin() + static_cast<long>(deletedBefore);
    for (const TDebugQuery& query : queries)
        if (std::find(deleted, deletedWhileAsking.end(), query.Expression) == deletedWhileAsking.end())
            List.UpdateRow(query.Expression, query.Result ? DebugViews::ShownValue(query.Answer) : " " + NotAvailable);
    // Refreshes can nest, and an outer one still needs the names when an inner one ends. Only the
    // last to finish drops them.
    if (asking == 0)
        deletedWhileAsking.clear();
}

void TInspectorModel::Inspect(TDebugQueries& gdb, const std::string& expression) {
    // Stored even when gdb takes no queries, so the next Refresh asks for the new expression.
    Expression = expression;
    Refresh(gdb);
}

// Expression stays, so a later Refresh tries it again, for instance once the name is in scope.
void TInspectorModel::Clear() {
    Info.clear();
    Elements = Listed = 0;
    List.Clear();
    elements.clear();
}

void TInspectorModel::Refresh(TDebugQueries& gdb) {
    if (!gdb.Answers())
        return;
    std::string type;
    if (!gdb.WhatIs(Expression, type)) {
        Clear();
        return;
    }
    // The type is part of the key: if the same expression turns from char [8] into char [16], the
    // old values are dropped rather than compared.
    const std::string info = Expression + ":" + type;
    if (info != Info) {
        List.Clear();
        elements.clear();
    }
    Info = info;
    Elements = DebugViews::ArraySize(type);
    Listed = std::min(Elements, MaxElements);
    if (Elements > 0) {
        // Only the flag falls. The old values stay on show and are what ReadElements compares the
        // new ones with.
        for (auto& [index, element] : elements)
            element.Current = false;
        return;
    }
    std::string value;
    if (gdb.Evaluate(Expression, value))
        DebugViews::SplitMembers(value, List);
}

void TInspectorModel::ReadElements(TDebugQueries& gdb, long first, long last) {
    first = std::max(first, 0L);
    // For a structure Listed is 0, so last becomes -1 and nothing is asked.
    last = std::min(last, Listed - 1);
    if (first > last || !gdb.Answers())
        return;
    std::vector<TDebugQuery> queries;
    std::vector<long> indexes;
    for (long i = first; i <= last; ++i) {
        const auto it = elements.find(i);
        if (it != elements.end() && it->second.Current)
            continue;
        queries.push_back(TDebugQuery::Make(TDebugQuery::Evaluate, Expression + "[" + std::to_string(i) + "]"));
        // Elements already read leave gaps in the batch, so each query's index is noted beside it:
        // a range of 0 to 4 with 2 already read asks for 0, 1, 3 and 4.
        indexes.push_back(i);
    }
    if (queries.empty())
        return;
    gdb.AskAll(queries);
    for (size_t k = 0; k < queries.size(); ++k) {
        // An element gdb cannot read shows no value.
        const std::string value = queries[k].Result ? DebugViews::ShownValue(queries[k].Answer) : std::string();
        // added is true for an element read for the first time, which therefore is not marked as
        // changed.
        const auto [it, added] = elements.try_emplace(indexes[k]);
        TElement& element = it->second;
        element.Changed = !added && element.Value != value ? 1 : 0;
        element.Value = value;
        element.Current = true;
    }
}

long TInspectorModel::RowCount() const {
    return Elements > 0 ? Listed : List.RowCount();
}

TValueRow TInspectorModel::Row(long index) const {
    // The index is not checked, so for a structure it has to be below RowCount().
    if (Elements <= 0)
        return List.Row(index);
    TValueRow row{"[" + std::to_string(index) + "]", {}, 0};
    if (const auto it = elements.find(index); it != elements.end()) {
        row.Value = it->second.Value;
        row.Changed = it->second.Changed;
    }
    return row;
}

TInspectAction InspectOrChange(TDebugQueries& gdb, const std::string& fullName, const std::string& value) {
    std::string type;
    const long n = gdb.WhatIs(fullName, type) ? DebugViews::ArraySize(type) : 0;
    // Both tests are needed: a char array is shown as a quoted string without a brace, and a
    // structure has no array size. When gdb gives no type, the value alone decides.
    if (n > 0 || (!value.empty() && value[0] == '{'))
        return TInspectAction::Inspect;
    return TInspectAction::Change;
}

// A variable p of type "char *" gives "p", and n of type "int" gives "&n". A type gdb cannot tell
// is treated like the second case.
std::string MemoryAddressOf(TDebugQueries& gdb, const std::string& fullName) {
    std::string type;
    if (gdb.WhatIs(fullName, type) && type.find('*') != std::string::npos)
        return fullName;
    return "&" + fullName;
}
