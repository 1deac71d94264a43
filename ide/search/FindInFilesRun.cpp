#include "FindInFilesRun.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FixedTextFinder.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "Path.h"
#include "RegexLibrary.h"
#include "SynUtf8.h"

namespace {

bool IsWordChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

unsigned char Upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The extension of a path's file-name part, with its dot; empty without one.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot);
}

// A regular file opened for reading up to the size it had when it was opened; closed with the object.
class TOpenedFile {
public:
    explicit TOpenedFile(const std::string& path) {
        struct stat info {};
        fd = OpenRegularFile(path, &info);
        left = fd >= 0 ? static_cast<size_t>(info.st_size) : 0;
    }
    ~TOpenedFile() {
        if (fd >= 0)
            ::close(fd);
    }
    TOpenedFile(const TOpenedFile&) = delete;
    TOpenedFile& operator=(const TOpenedFile&) = delete;

    bool Opened() const { return fd >= 0; }
    size_t Left() const { return left; }
    // Fills [at, at + room) as far as the file goes; false on a read error. The file's end (also where it shrank
    // while it was read) leaves nothing to read.
    bool Read(char* at, size_t room, size_t& read) {
        read = 0;
        while (left > 0 && read < room) {
            const ssize_t n = ::read(fd, at + read, std::min(left, room - read));
            if (n < 0)
                return false;
            if (n == 0) {
                left = 0;
                break;
            }
            read += static_cast<size_t>(n);
            left -= static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd = -1;
    size_t left = 0;
};

// Reads a regular file into room, which keeps its size from file to file; text becomes the file's bytes in it.
// False when the file cannot be read.
bool ReadFile(const std::string& path, TReadRoom& room, std::string_view& text) {
    TOpenedFile file(path);
    if (!file.Opened())
        return false;
    char* const at = room.Prepare(nullptr, 0, file.Left());
    size_t done = 0;
    const bool ok = file.Read(at, file.Left(), done);
    text = std::string_view(at, done);
    return ok;
}

} // namespace

void TReadRoom::TFree::operator()(char* p) const {
    ::operator delete[](p, std::align_val_t{Alignment});
}

char* TReadRoom::Prepare(const char* keepFrom, size_t keep, size_t more) {
    const size_t readAt = (keep + Alignment - 1) / Alignment * Alignment;
    const size_t needed = std::max(readAt + more, Alignment);
    if (needed > size) {
        // By half again at least, as the bytes kept from piece to piece vary. Not filled first: the kept bytes are
        // copied and the rest is read into.
        const size_t grownSize = std::max(needed, size + size / 2);
        std::unique_ptr<char[], TFree> grown(
            static_cast<char*>(::operator new[](grownSize, std::align_val_t{Alignment})));
        if (keep > 0)
            std::memcpy(grown.get() + readAt - keep, keepFrom, keep);
        data = std::move(grown);
        size = grownSize;
    } else if (keep > 0) {
        std::memmove(data.get() + readAt - keep, keepFrom, keep);
    }
    return data.get() + readAt;
}

std::string StoppedLine(const std::string& pattern) {
    return ReplacePlaceholder(LanguageText("form_findinfiles", 37042,
                                           "The regular expression \"%s\" reached the matching limit here; the rest "
                                           "of the file was not searched."),
                              pattern);
}

std::string UnreadableLine(const std::string& path) {
    return ReplacePlaceholder(LanguageText("form_findinfiles", 37041, "Can not read \"%s\"."), path);
}

TFindInFilesRun::TFindInFilesRun(TFindInFilesRequest value)
    : request(std::move(value)), finder(request.SearchText, request.CaseSensitive) {
    ParseFileTypes();
}

void TFindInFilesRun::ParseFileTypes() {
    size_t start = 0;
    for (;;) {
        const size_t end = request.FileTypes.find(';', start);
        std::string piece = request.FileTypes.substr(start, end == std::string::npos ? end : end - start);
        piece.erase(std::remove_if(piece.begin(), piece.end(), [](char c) { return c == ' ' || c == '\t'; }),
                    piece.end());
        if (piece == "*.*")
            allTypes = true;
        piece.erase(std::remove(piece.begin(), piece.end(), '*'), piece.end());
        extensions.push_back(piece);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

bool TFindInFilesRun::MatchesFileTypes(const std::string& extension) const {
    if (allTypes)
        return true;
    for (const std::string& e : extensions)
        if (e.size() == extension.size() && std::equal(e.begin(), e.end(), extension.begin(), [](char a, char b) {
                return Upper(static_cast<unsigned char>(a)) == Upper(static_cast<unsigned char>(b));
            }))
            return true;
    return false;
}

TFindHit TFindInFilesRun::HitLine(const std::string& path, int line, std::string_view lineText, size_t byteColumn,
                                  size_t byteLength) {
    const std::string_view before = lineText.substr(0, std::min(byteColumn, lineText.size()));
    const std::string_view match = lineText.substr(std::min(byteColumn, lineText.size()), byteLength);
    // Valid UTF-8 is shown as it is, anything else read as Latin-1; a tab shows as four blanks.
    const bool utf8 = SynUtf8::IsValid(lineText);
    const std::string latin1 = utf8 ? std::string() : SynUtf8::Latin1ToUtf8(lineText);
    const std::string_view shown = utf8 ? lineText : std::string_view(latin1);
    auto tabs = [](std::string_view text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\t')); };
    auto chars = [&](std::string_view text) {
        return (utf8 ? SynUtf8::CharCount(text) : text.size()) + 3 * tabs(text);
    };
    const std::string number = std::to_string(line);
    TFindHit hit;
    std::string& out = hit.Text;
    out.reserve(path.size() + number.size() + 2 + shown.size() + 3 * tabs(shown));
    out.append(path).append(1, ':').append(number).append(1, ':');
    const size_t column = SynUtf8::CharCount(out) + chars(before);
    for (size_t from = 0;;) {
        const size_t tab = shown.find('\t', from);
        out.append(shown.substr(from, tab == std::string_view::npos ? tab : tab - from));
        if (tab == std::string_view::npos)
            break;
        out.append(4, ' ');
        from = tab + 1;
    }
    const size_t length = chars(match);
    hit.Tag = static_cast<int32_t>(((length & 0xFFFF) << 16) | (column & 0xFFFF));
    return hit;
}

int TFindInFilesRun::SearchFilePlain(const std::string& path, std::vector<TFindHit>& hits) {
    TOpenedFile file(path);
    if (!file.Opened())
        return -1;
    const std::string& needle = request.SearchText;
    // A line never holds a line break, so such a text is found nowhere; the file is still read.
    const bool searched = !needle.empty() && needle.find_first_of("\r\n") == std::string::npos;
    // The file is read in pieces small enough to stay in the processor's cache from their reading to their search.
    // Each piece is searched up to its last line feed; the line it ends in is kept for the next, so that a hit's
    // line, and the bytes beside it, are always whole.
    constexpr size_t pieceSize = 256 * 1024;
    int count = 0, line = 1; // line: the number of the line that starts the text
    size_t kept = 0;
    const char* keptFrom = nullptr;
    for (;;) {
        char* const at = readRoom.Prepare(keptFrom, kept, pieceSize);
        const char* const begin = at - kept;
        size_t read = 0;
        if (!file.Read(at, pieceSize, read))
            return -1;
        const size_t filled = kept + read;
        const bool last = file.Left() == 0;
        size_t whole = filled;
        if (!last) {
            const void* lineFeed = ::memrchr(at, '\n', read);
            if (!lineFeed) { // a line longer than a piece: it grows
                kept = filled;
                keptFrom = begin;
                continue;
            }
            whole = static_cast<size_t>(static_cast<const char*>(lineFeed) - begin) + 1;
        }
        const std::string_view text(begin, whole);
        size_t counted = 0; // line feeds are counted up to here
        for (size_t from = 0, k; searched && (k = finder.Find(text, from)) != std::string_view::npos;) {
            from = k + needle.size();
            if (request.WholeWords) {
                const bool before = k > 0 && IsWordChar(static_cast<unsigned char>(text[k - 1]));
                const size_t after = k + needle.size();
                if (before || (after < text.size() && IsWordChar(static_cast<unsigned char>(text[after]))))
                    continue;
            }
            line += static_cast<int>(CountLineFeeds(text.data() + counted, text.data() + k));
            counted = k;
            const size_t lineFeed = k == 0 ? std::string::npos : text.rfind('\n', k - 1);
            const size_t begin = lineFeed == std::string::npos ? 0 : lineFeed + 1;
            size_t end = text.find('\n', k);
            if (end == std::string::npos)
                end = text.size();
            std::string_view lineText = text.substr(begin, end - begin);
            if (!lineText.empty() && lineText.back() == '\r')
                lineText.remove_suffix(1);
            hits.push_back(HitLine(path, line, lineText, k - begin, needle.size()));
            ++count;
        }
        if (last)
            return count;
        if (searched)
            line += static_cast<int>(CountLineFeeds(text.data() + counted, text.data() + whole));
        kept = filled - whole;
        keptFrom = begin + whole;
    }
}

int TFindInFilesRun::SearchFileRegex(const std::string& path, std::vector<TFindHit>& hits, bool& stopped) {
    stopped = false;
    const TRegexFunctions& rx = RegexLibrary();
    if (!rx.DoMatch || !rx.GetNextRef)
        return 0;
    std::string_view text;
    if (!ReadFile(path, readRoom, text) || text.size() > 0x7FFFFFFF)
        return -1;
    // The pattern searches up to the first zero byte.
    text = text.substr(0, text.find('\0'));
    const bool any = rx.DoMatch(text.data(), 0, static_cast<int>(text.size()));
    int count = 0, line = 1;
    size_t lineStart = 0; // the start of the line that holds the last match's start
    // Line feeds are passed once per file: the line start only moves forward.
    auto passLines = [&](size_t to) {
        for (size_t lf = text.find('\n', lineStart); lf != std::string::npos && lf < to;
             lf = text.find('\n', lineStart)) {
            ++line;
            lineStart = lf + 1;
        }
    };
    int next = 0, start = 0, length = 0;
    while (any && rx.GetNextRef(next, &start, &length)) {
        const size_t s = static_cast<size_t>(start);
        passLines(s);
        if (length == 0) {
            next = start + 1;
            continue;
        }
        next = start + length;
        size_t end = text.find('\n', s);
        if (end == std::string::npos)
            end = text.size();
        std::string lineText(text.substr(lineStart, end - lineStart));
        lineText.erase(std::remove(lineText.begin(), lineText.end(), '\r'), lineText.end());
        // Columns count in the line without its CRs; a match across lines is highlighted to its line's end.
        const std::string_view head = text.substr(lineStart, s - lineStart);
        const size_t column = head.size() - static_cast<size_t>(std::count(head.begin(), head.end(), '\r'));
        const size_t matchEnd = std::min(s + static_cast<size_t>(length), end);
        const std::string_view matched = text.substr(s, matchEnd - s);
        const size_t matchLength =
            matched.size() - static_cast<size_t>(std::count(matched.begin(), matched.end(), '\r'));
        hits.push_back(HitLine(path, line, lineText, column, matchLength));
        ++count;
    }
    // The library gave up at a line (one of its limits): what was found stays, the line says where it stopped.
    const int stoppedAt = RegexMatchStoppedAt();
    if (stoppedAt >= 0) {
        passLines(static_cast<size_t>(stoppedAt));
        hits.push_back({path + ":" + std::to_string(line) + ": " + StoppedLine(request.SearchText), 0});
        stopped = true;
    }
    return count;
}

std::string TFindInFilesRun::SummaryLine(const std::string& format, int files, int occurrences) {
    std::string out;
    const int values[] = {files, occurrences};
    int used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && used < 2) {
            out += std::to_string(values[used++]);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

void TFindInFilesRun::Execute(TFindInFilesSink& sink, const std::atomic<bool>& stop) {
    sink.ShowListing();
    if (request.Scope == 2) {
        std::vector<std::string> unreadable;
        ListFilesByName(files, unreadable, request.Folder, request.SubFolders, &stop);
        std::vector<TFindHit> problems;
        for (const std::string& folder : unreadable)
            problems.push_back({UnreadableLine(folder), 0});
        if (!problems.empty())
            sink.Lines(problems);
    } else {
        files = request.Paths;
    }
    // The worker's own copy of the checked pattern, freed at its end.
    const TRegexFunctions& rx = RegexLibrary();
    bool patternReady = false;
    if (request.RegularExpression && rx.SetPattern)
        patternReady = rx.SetPattern(request.Pattern.c_str(), request.CaseSensitive ? 1 : 0) != 0;
    std::vector<TFindHit> hits;
    for (const std::string& path : files) {
        if (stop)
            break;
        if (!MatchesFileTypes(ExtensionOf(path)))
            continue;
        hits.clear();
        sink.ShowSearchingFile(path);
        int found = 0;
        bool stopped = false;
        if (request.RegularExpression)
            found = patternReady ? SearchFileRegex(path, hits, stopped) : 0;
        else
            found = SearchFilePlain(path, hits);
        if (found < 0) {
            hits.assign(1, {UnreadableLine(path), 0});
            ++filesNotSearched;
        } else {
            ++(stopped ? filesNotSearched : filesSearched);
            occurrences += found;
        }
        if (!hits.empty())
            sink.Lines(hits);
    }
    if (request.RegularExpression && rx.ResetPattern)
        rx.ResetPattern();
    const std::string format =
        LanguageText("form_findinfiles", 37040, "Complete search %d file(s), %d occurrence(s) have been found.");
    std::string summary = SummaryLine(format, filesSearched, occurrences);
    if (filesNotSearched > 0)
        summary += " " + FormatWithNumber(LanguageText("form_findinfiles", 37043, "%d file(s) could not be searched."),
                                          filesNotSearched);
    sink.Lines({{summary, 0}});
}
