// rxmatch: the regular-expression library of the search commands, over PCRE2. One compiled pattern and the
// matches of one text per calling thread, kept in a table of the library (no thread-local storage, so that the
// library unloads cleanly). Positions are byte offsets into the text given to DoMatch. The matches are the
// non-overlapping ones from the text's start (an empty match moves the next look-up one character on), found
// when first asked for and kept. A match that fails on one of PCRE2's limits (or any other error) ends the matches
// there; GetMatchError says why and in which line. DoMatchInPlace matches a text that its caller keeps, instead
// of a copy.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#define RX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TMatch {
    size_t Start;
    size_t Length;
};

struct TState {
    pcre2_code* Code = nullptr;
    pcre2_match_data* Data = nullptr;
    // For the search of one line at a time that finds where a failed match began.
    pcre2_match_context* Context = nullptr;
    std::string Error;
    // The text matched: Copy, or the caller's own text for DoMatchInPlace.
    std::string_view Text;
    std::string Copy;
    size_t From = 0;  // where DoMatch began
    size_t Next = 0;  // where the next look-up begins
    bool Done = true; // no further match in the text
    std::vector<TMatch> Matches;
    // Why the matches ended before the text's end (empty when they did not), and where: in the line of the failing
    // match, the offset its search began at. Every match that starts before it is kept.
    std::string MatchError;
    size_t MatchErrorAt = 0;

    void FreePattern() {
        if (Data)
            pcre2_match_data_free(Data);
        if (Code)
            pcre2_code_free(Code);
        if (Context)
            pcre2_match_context_free(Context);
        Data = nullptr;
        Code = nullptr;
        Context = nullptr;
    }
    ~TState() { FreePattern(); }
};

std::mutex tableLock;
std::map<std::thread::id, TState>& Table() {
    static std::map<std::thread::id, TState> table;
    return table;
}

// The caller's state; made on first use. Entries of other threads are never touched.
TState& Mine() {
    std::lock_guard<std::mutex> guard(tableLock);
    return Table()[std::this_thread::get_id()];
}

// Length of the character at pos (a byte that starts no valid UTF-8 character counts one).
size_t CharLength(std::string_view text, size_t pos) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (pos + n > text.size())
        return 1;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 1;
    return n;
}

int MatchFrom(TState& s, size_t from, pcre2_match_context* context) {
    return pcre2_match(s.Code, reinterpret_cast<PCRE2_SPTR>(s.Text.data()), s.Text.size(), from, 0, s.Data, context);
}

// A match from s.Next failed with rc: the matches end there. The line where the failing match began is found by
// searching line after line from s.Next, each search limited to starts within its line; as PCRE2's limits count
// per start, the same start fails again. Should it not, the report names where the failed search began.
void StopAt(TState& s, int rc) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(rc, buffer, sizeof buffer);
    s.MatchError = reinterpret_cast<const char*>(buffer);
    s.MatchErrorAt = s.Next;
    s.Done = true;
    for (size_t from = s.Next; s.Context && from <= s.Text.size();) {
        const size_t lineFeed = s.Text.find('\n', from);
        const size_t lineEnd = lineFeed == std::string::npos ? s.Text.size() : lineFeed;
        pcre2_set_offset_limit(s.Context, lineEnd);
        const int again = MatchFrom(s, from, s.Context);
        if (again < 0 && again != PCRE2_ERROR_NOMATCH)
            s.MatchErrorAt = from;
        if (again != PCRE2_ERROR_NOMATCH || lineEnd == s.Text.size())
            break;
        from = lineEnd + 1;
    }
}

// Finds one more match; false when none is left.
bool FindMore(TState& s) {
    if (s.Done || !s.Code)
        return false;
    while (s.Next <= s.Text.size()) {
        const int rc = MatchFrom(s, s.Next, nullptr);
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        if (rc < 0) {
            StopAt(s, rc);
            return false;
        }
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(s.Data);
        const size_t start = ov[0], end = ov[1] < ov[0] ? ov[0] : ov[1];
        s.Matches.push_back({start, end - start});
        if (end > start)
            s.Next = end;
        else
            s.Next = start < s.Text.size() ? start + CharLength(s.Text, start) : s.Text.size() + 1;
        return true;
    }
    s.Done = true;
    return false;
}

bool ToInt(size_t value, int* out) {
    if (value > 0x7FFFFFFF)
        return false;
    *out = static_cast<int>(value);
    return true;
}

} // namespace

RX_EXPORT void ResetPattern() {
    std::lock_guard<std::mutex> guard(tableLock);
    Table().erase(std::this_thread::get_id());
}

RX_EXPORT const char* GetLastPatError() {
    return Mine().Error.c_str();
}

RX_EXPORT int SetPattern(const char* pattern, int caseSensitive) {
    TState& s = Mine();
    s.FreePattern();
    s.Matches.clear();
    s.Text = {};
    s.Done = true;
    s.Error.clear();
    s.MatchError.clear();
    if (!pattern) {
        s.Error = "no pattern";
        return 0;
    }
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    uint32_t options = PCRE2_MULTILINE | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_USE_OFFSET_LIMIT;
    if (!caseSensitive)
        options |= PCRE2_CASELESS;
    int code = 0;
    PCRE2_SIZE offset = 0;
    s.Code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, options, &code, &offset, context);
    pcre2_compile_context_free(context);
    if (!s.Code) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(code, buffer, sizeof buffer);
        s.Error = reinterpret_cast<const char*>(buffer);
        s.Error += " at offset " + std::to_string(offset);
        return 0;
    }
    pcre2_jit_compile(s.Code, PCRE2_JIT_COMPLETE);
    s.Data = pcre2_match_data_create_from_pattern(s.Code, nullptr);
    s.Context = pcre2_match_context_create(nullptr);
    return 1;
}

namespace {

int Match(const char* text, int start, int length, bool copy) {
    TState& s = Mine();
    s.Matches.clear();
    s.Text = {};
    s.Done = true;
    s.MatchError.clear();
    if (!s.Code || !text || start < 0)
        return 0;
    const size_t size = length < 0 ? std::char_traits<char>::length(text) : static_cast<size_t>(length);
    if (copy) {
        s.Copy.assign(text, size);
        s.Text = s.Copy;
    } else {
        // A large copy kept from an earlier text would only take memory.
        std::string().swap(s.Copy);
        s.Text = std::string_view(text, size);
    }
    s.From = s.Next = static_cast<size_t>(start) <= size ? static_cast<size_t>(start) : size;
    s.Done = false;
    return FindMore(s) ? 1 : 0;
}

} // namespace

RX_EXPORT int DoMatch(const char* text, int start, int length) {
    return Match(text, start, length, true);
}

#ifndef RXMATCH_WITHOUT_IN_PLACE
// As DoMatch, but without a copy of the text, for callers whose texts are large: the caller keeps the text, unchanged,
// until its thread's next DoMatch, DoMatchInPlace, SetPattern or ResetPattern, as matches are found when asked for.
RX_EXPORT int DoMatchInPlace(const char* text, int start, int length) {
    return Match(text, start, length, false);
}
#endif

RX_EXPORT int GetNextRef(int position, int* start, int* length) {
    TState& s = Mine();
    if (!start || !length)
        return 0;
    const size_t pos = position < 0 ? 0 : static_cast<size_t>(position);
    // The first kept match at or after pos, finding more as needed. A walk forward through the text asks beyond
    // every kept match: no search among them then.
    size_t lo = 0, hi = s.Matches.size();
    if (hi > 0 && s.Matches.back().Start < pos)
        lo = hi;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (s.Matches[mid].Start < pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    while (lo == s.Matches.size()) {
        if (!FindMore(s))
            return 0;
        if (s.Matches.back().Start < pos)
            lo = s.Matches.size();
    }
    return ToInt(s.Matches[lo].Start, start) && ToInt(s.Matches[lo].Length, length) ? 1 : 0;
}

#ifndef RXMATCH_WITHOUT_PREVIOUS
RX_EXPORT int GetPreviousRef(int position, int* start, int* length) {
    TState& s = Mine();
    if (!start || !length || position <= 0)
        return 0;
    const size_t pos = static_cast<size_t>(position);
    while ((s.Matches.empty() || s.Matches.back().Start < pos) && FindMore(s)) {
    }
    // The matches stopped before pos: which of them is the nearest is not known.
    if (!s.MatchError.empty() && s.MatchErrorAt < pos)
        return 0;
    // The last kept match that starts before pos.
    size_t lo = 0, hi = s.Matches.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (s.Matches[mid].Start < pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return 0;
    return ToInt(s.Matches[lo - 1].Start, start) && ToInt(s.Matches[lo - 1].Length, length) ? 1 : 0;
}
#endif

RX_EXPORT const char* GetMatchError(int* position) {
    TState& s = Mine();
    if (s.MatchError.empty())
        return nullptr;
    if (position)
        ToInt(s.MatchErrorAt, position);
    return s.MatchError.c_str();
}
