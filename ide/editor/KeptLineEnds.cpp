#include "KeptLineEnds.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "SynEditTextBuffer.h"

namespace {

char Letter(TSynLineEnd end) {
    return end == TSynLineEnd::CRLF ? 'r' : end == TSynLineEnd::LF ? 'n' : 'z';
}

std::string_view EndBytes(TSynLineEnd end) {
    return end == TSynLineEnd::CRLF ? "\r\n" : end == TSynLineEnd::LF ? "\n" : "";
}

constexpr std::string_view Bom = "\xef\xbb\xbf";

struct TRun {
    size_t Lines;
    TSynLineEnd End;
};

struct TRecord {
    bool Latin1 = false, Bom = false;
    TSynLineEnd NewLines = TSynLineEnd::LF;
    std::vector<TRun> Runs;
    size_t Lines = 0;
};

// False for a record this build cannot read, with a line without an end before the last, or of another count of lines
// than the snapshot's: refused as soon as its runs pass that count, before they can add up to anything.
bool ReadRecord(std::string_view text, size_t lines, TRecord& record) {
    if (text.size() < 4 || (text[0] != 'u' && text[0] != 'l') || (text[1] != 'b' && text[1] != '-') ||
        (text[2] != 'n' && text[2] != 'r'))
        return false;
    record.Latin1 = text[0] == 'l';
    record.Bom = text[1] == 'b';
    record.NewLines = text[2] == 'r' ? TSynLineEnd::CRLF : TSynLineEnd::LF;
    auto& runs = record.Runs;
    for (size_t at = 3; at < text.size();) {
        size_t count = 0;
        const size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 12)
            count = count * 10 + static_cast<size_t>(text[at++] - '0');
        if (at == text.size() || (at > digits && count == 0))
            return false;
        if (at == digits)
            count = 1;
        const char letter = text[at++];
        if ((letter != 'n' && letter != 'r' && letter != 'z') ||
            (!runs.empty() && runs.back().End == TSynLineEnd::None) || count > lines - record.Lines)
            return false;
        runs.push_back({count, letter == 'r'   ? TSynLineEnd::CRLF
                               : letter == 'n' ? TSynLineEnd::LF
                                               : TSynLineEnd::None});
        record.Lines += count;
    }
    return !runs.empty() && record.Lines == lines && (runs.back().End != TSynLineEnd::None || runs.back().Lines == 1);
}

// The lines of a snapshot's bytes, each followed by CR LF: the empty text is one line.
size_t SnapshotLineCount(std::string_view bytes) {
    return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) +
           (bytes.empty() || bytes.back() != '\n' ? 1 : 0);
}

// Whether the bytes a save of the lines writes are the bytes given, without writing them anywhere.
bool SavesAs(const TSynEditStringList& lines, std::string_view bytes) {
    size_t at = 0;
    return lines.WriteFileBytes([&](std::string_view piece) {
        if (bytes.compare(at, piece.size(), piece) != 0)
            return false;
        at += piece.size();
        return true;
    }) && at == bytes.size();
}

} // namespace

std::string LineEndsRecord(const TSynEditStringList& lines) {
    std::string record{lines.Encoding() == TSynEncoding::Latin1 ? 'l' : 'u', lines.HasBom() ? 'b' : '-',
                       lines.DefaultLineEnd() == TSynLineEnd::CRLF ? 'r' : 'n'};
    const auto& raw = lines.Raw();
    for (size_t line = 0; line < raw.size();) {
        const TSynLineEnd end = raw[line].lineEnd;
        size_t next = line + 1;
        while (next < raw.size() && raw[next].lineEnd == end)
            ++next;
        if (next - line > 1)
            record += std::to_string(next - line);
        record += Letter(end);
        if (record.size() > LongestLineEndsRecord)
            return {};
        line = next;
    }
    return record;
}

bool ReadSnapshotLines(std::string_view bytes, std::string_view text, TSynEditStringList& lines) {
    lines.LoadFromBytes(bytes);
    TRecord record;
    auto& raw = lines.Raw();
    if (!ReadRecord(text, raw.size(), record))
        return false;
    // The snapshot has no byte-order mark: bytes that look like one are a character the first line begins with.
    if (lines.HasBom())
        raw[0].SetText(Bom, raw[0].Text(), {});
    size_t line = 0;
    for (const TRun& run : record.Runs)
        for (size_t i = 0; i < run.Lines; ++i)
            raw[line++].lineEnd = run.End;
    lines.SetEncoding(record.Latin1 ? TSynEncoding::Latin1 : TSynEncoding::UTF8);
    lines.SetBom(record.Bom);
    lines.SetDefaultLineEnd(record.NewLines);
    return true;
}

bool RecordFitsSnapshot(std::string_view bytes, std::string_view text) {
    TRecord record;
    return ReadRecord(text, SnapshotLineCount(bytes), record);
}

bool SnapshotSavesAs(std::string_view bytes, std::string_view text, std::string_view saved) {
    TRecord record;
    if (!ReadRecord(text, SnapshotLineCount(bytes), record))
        return false;
    // Latin-1 is written in other bytes than the snapshot's: through the text.
    if (record.Latin1) {
        TSynEditStringList lines;
        return ReadSnapshotLines(bytes, text, lines) && SavesAs(lines, saved);
    }
    // Line by line, without the text: each of the snapshot's lines is followed by CR LF, the empty text is one line.
    size_t in = 0, out = 0;
    const auto take = [&](std::string_view piece) {
        if (saved.compare(out, piece.size(), piece) != 0)
            return false;
        out += piece.size();
        return true;
    };
    if (record.Bom && !take(Bom))
        return false;
    for (const TRun& run : record.Runs)
        for (size_t i = 0; i < run.Lines; ++i) {
            size_t end = bytes.size(), next = bytes.size();
            if (const void* found = std::memchr(bytes.data() + in, '\n', bytes.size() - in)) {
                next = static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) + 1;
                end = next - 1 > in && bytes[next - 2] == '\r' ? next - 2 : next - 1;
            } else if (in < bytes.size() || record.Lines > 1) {
                return false;
            }
            if (!take(bytes.substr(in, end - in)) || !take(EndBytes(run.End)))
                return false;
            in = next;
        }
    return in == bytes.size() && out == saved.size();
}
