/*
 * Reads a subset of RTF into lines made of runs that each have one font, and writes such lines
 * back as RTF. Reading walks the bytes once, keeps the formatting state per brace group, and
 * passes decoded characters to one function that files them as font name, colour separator or
 * text, depending on the group's destination. Font and colour tables must come before the text
 * that uses them, since a run takes its name and colour when its characters arrive. Writing builds
 * the body first, collecting fonts and colours on the way, then puts the finished tables in front
 * of it. A failed read leaves no lines behind.
 */
#include "RichText.h"

#include "TextFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// A byte of text that is no UTF-8 travels as a code beyond Unicode, so that it comes back as the same byte.
constexpr char32_t RawByteBase = 0x110000;
// In a document such a byte is written as a lone low surrogate, U+DC80 to U+DCFF (what no valid text holds).
constexpr char32_t RawByteSurrogate = 0xDC00;

// Appends one character as one to four UTF-8 bytes. Raw-byte codes are tested first, since they
// are above every Unicode value and would otherwise be taken for a four-byte character: 0x1100E9
// comes out as the single byte 0xE9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c >= RawByteBase) {
        out += static_cast<char>(c - RawByteBase);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next character of UTF-8 text. A byte that starts no valid sequence (a stray byte, a cut sequence, an
// overlong form, a surrogate, a code beyond U+10FFFF) is one character of its own: with raw null its Latin-1
// letter, else RawByteBase + the byte, and *raw is set.
char32_t DecodeUtf8(std::string_view s, size_t& pos, bool* raw = nullptr) {
    // The caller guarantees pos < s.size(). Every path moves pos forward by at least one, so loops
    // over damaged text still end.
    const auto b = static_cast<unsigned char>(s[pos]);
    // Number of continuation bytes the lead byte announces. 0xC0 and 0xC1 could only begin
    // overlong forms and 0xF5 upwards only codes beyond Unicode, so they count as 0, as do ASCII
    // and stray continuation bytes.
    const size_t extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
    auto single = [&]() -> char32_t {
        ++pos;
        if (b < 0x80 || !raw)
            return static_cast<char32_t>(b);
        *raw = true;
        return RawByteBase + b;
    };
    // The last byte needed is at pos + extra, so a sequence cut off by the end of the text is
    // refused here, before the loop reads it.
    if (extra == 0 || pos + extra >= s.size())
        return single();
    // Keeps the payload bits of the lead byte: five, four or three for one, two or three
    // continuation bytes. For E2 82 AC this gives 2, then 0x82 after the second byte and 0x20AC
    // after the third.
    char32_t c = b & (0x3F >> extra);
    for (size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(s[pos + i]);
        if ((next & 0xC0) != 0x80)
            return single();
        c = (c << 6) | (next & 0x3F);
    }
    // The smallest code that needs this length. E0 80 80 decodes to 0, below 0x800, so it is
    // overlong and its first byte is returned alone; the next call then starts at the second byte.
    const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return single();
    pos += extra + 1;
    return c;
}

// Windows-1252 bytes 0x80..0x9F (the rest of the code page is Latin-1).
char32_t FromCp1252(unsigned char b) {
    // Bytes without a character in the code page (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own
    // number, so no input byte is without a result.
    static const char32_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b;
}

// Where the characters of the current group go. The value is part of the group state, so nested
// groups inherit it and a closing brace brings back the outer one.
enum class TDestination { Text, FontTable, ColorTable, Skip };

// Everything a brace group saves and restores. Font and colour are kept as table indexes and
// turned into a name and a colour by CurrentFont; the font number may also be one the table never
// defined.
struct TReadState {
    TDestination Destination = TDestination::Text;
    int FontIndex = 0;
    TRichFont Font;
    int ColorIndex = 0;
    int UnicodeSkip = 1; // \ucN: characters that stand in for a \uN
};

// One-shot parser: Run is called once on a fresh object. It holds a view of the input and a
// reference to the caller's lines, so both must outlive it.
class TRtfReader {
public:
    TRtfReader(std::string_view text, std::vector<TRichLine>& lines) : in(text), lines(lines) {}

    // Returns true only if the outermost group is closed. Whatever follows that closing brace is
    // ignored. Leading white space is accepted, but the first other characters must be {\rtf.
    bool Run(std::string* error) {
        size_t start = 0;
        while (start < in.size() && std::isspace(static_cast<unsigned char>(in[start])))
            ++start;
        if (in.substr(start, 5) != "{\\rtf")
            return Fail(error, "not a rich-text document");
        pos = start;
        while (pos < in.size()) {
            const char c = in[pos];
            if (c == '{') {
                ++pos;
                // Real documents nest a few levels; a damaged one must not take the memory.
                if (stack.size() >= 1000)
                    return Fail(error, "groups nest too deeply");
                // The new group starts with a copy of the outer state, so formatting carries
                // inwards, while changes made inside end with the group.
                stack.push_back(state);
                // Stays true only up to the next token, since words such as "info" name a
                // destination only directly after the opening brace.
                groupStart = true;
                continue;
            }
            if (c == '}') {
                ++pos;
                if (stack.empty())
                    return Fail(error, "a group closes that was never opened");
                // Must run before the outer state is restored, because it checks the destination
                // of the group that is closing.
                EndGroup();
                state = stack.back();
                stack.pop_back();
                groupStart = false;
                if (stack.empty()) {
                    done = true;
                    break;
                }
                continue;
            }
            if (c == '\\') {
                ControlWord();
                groupStart = false;
                continue;
            }
            groupStart = false;
            ++pos;
            if (c == '\r' || c == '\n')
                continue;
            if (SkippingStandIn()) {
                --pendingSkip;
                continue;
            }
            // Text is taken as UTF-8 where it is valid (our own files are ASCII), else byte for byte.
            --pos;
            // No raw flag is passed, so a lone byte 0xE9 becomes U+00E9 and is stored as the two
            // bytes C3 A9.
            const char32_t ch = DecodeUtf8(in, pos);
            Char(ch);
        }
        if (!done)
            return Fail(error, "the document ends inside a group");
        // Text after the last \par still makes a line. When nothing follows it, no extra empty
        // line is added, so the line count stays the same after writing and reading.
        if (!current.Runs.empty())
            CloseLine();
        return true;
    }

private:
    // Drops the lines read so far, so a caller never gets half a document. The error pointer may
    // be null.
    bool Fail(std::string* error, const char* what) {
        if (error)
            *error = what;
        lines.clear();
        return false;
    }

    // Reads one control token starting at its backslash: a single symbol, or letters with an
    // optional signed number. \fs24 gives the word "fs" and 24; \b gives no number, which Word
    // tells apart from \b0.
    void ControlWord() {
        ++pos; // the backslash
        if (pos >= in.size())
            return;
        const char c = in[pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos;
            ControlSymbol(c);
            return;
        }
        size_t wordStart = pos;
        while (pos < in.size() && std::isalpha(static_cast<unsigned char>(in[pos])))
            ++pos;
        const std::string_view word = in.substr(wordStart, pos - wordStart);
        bool hasParam = false;
        long param = 0;
        if (pos < in.size() && (in[pos] == '-' || std::isdigit(static_cast<unsigned char>(in[pos])))) {
            const size_t numStart = pos;
            ++pos;
            // Takes at most 11 characters of the number, sign included, so a long run of digits
            // cannot make the copied text grow.
            while (pos < in.size() && std::isdigit(static_cast<unsigned char>(in[pos])) && pos - numStart < 11)
                ++pos;
            param = std::strtol(std::string(in.substr(numStart, pos - numStart)).c_str(), nullptr, 10);
            hasParam = true;
        }
        // One space after a control word belongs to the word and is not text; a second space would
        // be text.
        if (pos < in.size() && in[pos] == ' ')
            ++pos;
        Word(word, hasParam, param);
    }

    void ControlSymbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Char(static_cast<unsigned char>(c));
            break;
        case '~':
            Char(0xA0);
            break;
        case '_':
            Char('-');
            break;
        // The mark for a destination that readers may ignore. The whole group is skipped, even if
        // its word is one handled elsewhere, because Word returns at once while skipping.
        case '*':
            if (groupStart)
                state.Destination = TDestination::Skip;
            break;
        case '\'': {
            if (pos + 2 <= in.size()) {
                const std::string hex(in.substr(pos, 2));
                pos += 2;
                char* end = nullptr;
                const long value = std::strtol(hex.c_str(), &end, 16);
                if (end == hex.c_str() + 2) {
                    if (SkippingStandIn())
                        --pendingSkip;
                    else
                        Char(FromCp1252(static_cast<unsigned char>(value)));
                }
            }
            break;
        }
        case '\r':
        case '\n': // a backslash before a line end is a paragraph mark
            Word("par", false, 0);
            break;
        default:
            break;
        }
    }

    // Applies one control word. The order of the tests matters: skipped groups and the two tables
    // return early, so the formatting words further down act only on text. Unknown words have no
    // effect.
    void Word(std::string_view word, bool hasParam, long param) {
        static const std::set<std::string_view> skipped = {"info",         "stylesheet", "pict",
                                                           "header",       "footer",     "headerl",
                                                           "headerr",      "headerf",    "footerl",
                                                           "footerr",      "footerf",    "footnote",
                                                           "object",       "listtable",  "listoverridetable",
                                                           "revtbl",       "rsidtbl",    "generator",
                                                           "xmlnstbl",     "themedata",  "colorschememapping",
                                                           "latentstyles", "datastore",  "fldinst",
                                                           "filetbl",      "pntext",     "pntxta",
                                                           "pntxtb",       "nonshppict", "annotation",
                                                           "atnid",        "comment"};
        // For switches such as bold: \b and \b1 turn it on, \b0 turns it off.
        const bool on = !hasParam || param != 0;
        if (state.Destination == TDestination::Skip)
            return;
        if (word == "bin" && hasParam && param > 0) {
            pos = std::min(in.size(), pos + static_cast<size_t>(param));
            return;
        }
        if (groupStart && skipped.count(word)) {
            state.Destination = TDestination::Skip;
            return;
        }
        if (word == "fonttbl") {
            state.Destination = TDestination::FontTable;
            return;
        }
        if (word == "colortbl") {
            state.Destination = TDestination::ColorTable;
            // -1 means that a component was not given, which lets an empty entry be told from
            // black.
            red = green = blue = -1;
            return;
        }
        // Characters beyond ASCII come as \uN in font names as in text.
        if (word == "uc" || word == "u") {
            if (state.Destination == TDestination::Text || state.Destination == TDestination::FontTable)
                Unicode(word, hasParam, param);
            return;
        }
        if (state.Destination == TDestination::FontTable) {
            // Starts a font entry. Its name is collected by Char and stored under this number at
            // the ';' or at the end of the group.
            if (word == "f") {
                tableFont = static_cast<int>(param);
                tableName.clear();
            }
            return;
        }
        if (state.Destination == TDestination::ColorTable) {
            const int value = static_cast<int>(std::clamp(param, 0L, 255L));
            if (word == "red")
                red = value;
            else if (word == "green")
                green = value;
            else if (word == "blue")
                blue = value;
            return;
        }
        if (word == "par" || word == "line") {
            CloseLine();
        } else if (word == "tab") {
            Char('\t');
        } else if (word == "f") {
            state.FontIndex = static_cast<int>(param);
            fontSet = true;
        } else if (word == "deff") {
            // The default font applies at once only while no \f has been seen in the text, so a
            // late \deff does not replace a font chosen explicitly.
            defaultFont = static_cast<int>(param);
            if (!fontSet)
                state.FontIndex = defaultFont;
        } else if (word == "fs") {
            // Sizes are in half points. A missing, zero or negative size becomes 24, which is 12
            // points, and large ones are cut to 3276.
            state.Font.HalfPoints = hasParam && param > 0 ? static_cast<int>(std::min(param, 3276L)) : 24;
        } else if (word == "b") {
            state.Font.Bold = on;
        } else if (word == "i") {
            state.Font.Italic = on;
        } else if (word == "ul") {
            state.Font.Underline = on;
        } else if (word == "ulnone") {
            state.Font.Underline = false;
        } else if (word == "cf") {
            state.ColorIndex = static_cast<int>(param);
        } else if (word == "plain") {
            state.Font = TRichFont{};
            state.Font.HalfPoints = 24;
            state.FontIndex = defaultFont;
            state.ColorIndex = 0;
        } else if (word == "emdash") {
            Char(0x2014);
        } else if (word == "endash") {
            Char(0x2013);
        } else if (word == "bullet") {
            Char(0x2022);
        } else if (word == "lquote") {
            Char(0x2018);
        } else if (word == "rquote") {
            Char(0x2019);
        } else if (word == "ldblquote") {
            Char(0x201C);
        } else if (word == "rdblquote") {
            Char(0x201D);
        }
    }

    // \ucN and \uN: a UTF-16 unit and the number of stand-in characters after it. A lone low surrogate from U+DC80
    // on stands for a byte that was no UTF-8 (see RawByteSurrogate).
    void Unicode(std::string_view word, bool hasParam, long param) {
        if (word == "uc") {
            state.UnicodeSkip = static_cast<int>(std::clamp(param, 0L, 10L));
            return;
        }
        if (!hasParam)
            return;
        // The parameter is a signed 16-bit number in RTF, so units from 0x8000 on arrive negative:
        // -10179 + 65536 = 55357, which is 0xD83D.
        const long code = param < 0 ? param + 65536 : param;
        pendingSkip = 0;
        if (code >= 0xD800 && code < 0xDC00) {
            highSurrogate = static_cast<char32_t>(code);
        } else if (code >= 0xDC00 && code < 0xE000 && highSurrogate) {
            // Joins the pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. This test
            // comes before the raw-byte one, as both ranges share the units 0xDC80 to 0xDCFF.
            Char(0x10000 + ((highSurrogate - 0xD800) << 10) + (static_cast<char32_t>(code) - 0xDC00));
            highSurrogate = 0;
        } else if (code >= 0xDC80 && code < 0xDD00) {
            Char(RawByteBase + static_cast<char32_t>(code - RawByteSurrogate));
        } else if (code >= 0xDC00 && code < 0xE000) {
            Char(0xFFFD); // a half of a pair alone is no character
        } else if (code >= 0 && code < 0x110000) {
            highSurrogate = 0;
            Char(static_cast<char32_t>(code));
        }
        pendingSkip = state.UnicodeSkip;
    }

    bool SkippingStandIn() const {
        return pendingSkip > 0 &&
               (state.Destination == TDestination::Text || state.Destination == TDestination::FontTable);
    }

    void Char(char32_t c) {
        switch (state.Destination) {
        case TDestination::Skip:
            return;
        case TDestination::FontTable:
            if (c == ';') {
                if (tableFont >= 0)
                    fonts[tableFont] = tableName;
                tableName.clear();
            } else if (c >= 0x20 && c != '{' && c != '}' && c != '\\') {
                // A name keeps what Write can write of it: no control characters, braces or backslashes.
                AppendUtf8(tableName, c);
            }
            return;
        case TDestination::ColorTable:
            // Each ';' completes an entry, so the usual leading ';' makes entry 0 the automatic
            // colour and \cf1 means the first real one. Red is the low byte: 255, 128, 0 gives
            // 0x0080FF. Components not given count as 0 if at least one was.
            if (c == ';') {
                colors.push_back(
                    red < 0 && green < 0 && blue < 0
                        ? clNone
                        : static_cast<TColor>(std::max(red, 0) | std::max(green, 0) << 8 | std::max(blue, 0) << 16));
                red = green = blue = -1;
            }
            return;
        case TDestination::Text:
            break;
        }
        // Line ends and the other control characters but the tab are no text (nor written as text).
        if (c < 0x20 && c != '\t')
            return;
        // The font is worked out per character and a new run starts only when it differs, so
        // formatting words that change nothing do not split the text.
        const TRichFont font = CurrentFont();
        if (current.Runs.empty() || !(current.Runs.back().Font == font))
            current.Runs.push_back(TRichRun{{}, font});
        AppendUtf8(current.Runs.back().Text, c);
    }

    // Resolves the state's indexes against the tables read so far. An unknown font number leaves
    // the name as it is in the state's font; colour index 0, a negative one or one past the table
    // gives clNone.
    TRichFont CurrentFont() const {
        TRichFont font = state.Font;
        auto it = fonts.find(state.FontIndex);
        if (it != fonts.end())
            font.Name = it->second;
        font.Color = state.ColorIndex > 0 && static_cast<size_t>(state.ColorIndex) < colors.size()
                         ? colors[static_cast<size_t>(state.ColorIndex)]
                         : clNone;
        return font;
    }

    // An empty name is not stored, so an entry already finished by its ';' is not overwritten with
    // nothing.
    void EndGroup() {
        // A font entry closes with its group even when its ';' is missing.
        if (state.Destination == TDestination::FontTable && tableFont >= 0 && !tableName.empty()) {
            fonts[tableFont] = tableName;
            tableName.clear();
        }
    }

    // A line takes the font of its first run. A line without text takes the font in force at its
    // end, so an empty line keeps its height and style.
    void CloseLine() {
        current.Font = current.Runs.empty() ? CurrentFont() : current.Runs.front().Font;
        lines.push_back(std::move(current));
        current = TRichLine{};
    }

    std::string_view in;
    std::vector<TRichLine>& lines;
    size_t pos = 0;
    bool done = false;
    bool groupStart = false;
    TReadState state = [] {
        TReadState s;
        s.Font.HalfPoints = 24;
        return s;
    }();
    std::vector<TReadState> stack;
    TRichLine current;
    std::map<int, std::string> fonts;
    int defaultFont = 0;
    bool fontSet = false;
    int tableFont = -1;
    std::string tableName;
    std::vector<TColor> colors;
    int red = -1, green = -1, blue = -1;
    int pendingSkip = 0;
    char32_t highSurrogate = 0;
};

} // namespace

void AppendRtfText(std::string& out, std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        bool raw = false;
        const char32_t c = DecodeUtf8(text, pos, &raw);
        auto unit = [&](unsigned value) {
            out += "\\u" + std::to_string(value >= 0x8000 ? static_cast<int>(value) - 65536 : static_cast<int>(value)) +
                   "?";
        };
        if (raw) {
            unit(RawByteSurrogate + (c - RawByteBase));
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            // The space ends the control word; without it, letters that follow would be read as
            // part of its name.
            out += "\\tab ";
        } else if (c < 0x20) {
            continue;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            if (c >= 0x10000) {
                // U+1F600 less 0x10000 is 0xF600, which splits into 0x3D and 0x200, giving the
                // units 0xD83D and 0xDE00.
                unit(0xD800 + ((c - 0x10000) >> 10));
                unit(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                unit(c);
            }
        }
    }
}

std::string TRichLine::Text() const {
    std::string text;
    for (const TRichRun& run : Runs)
        text += run.Text;
    return text;
}

// Replaces the current lines. After a failure Lines is empty, not what it was before.
bool TRichText::Read(std::string_view rtf, std::string* error) {
    Lines.clear();
    TRtfReader reader(rtf, Lines);
    return reader.Run(error);
}

// Each line ends in \par, even the last, so reading the result gives the same number of lines.
// Font and colour numbers are given in order of first use.
std::string TRichText::Write() const {
    std::vector<std::string> fontNames;
    std::vector<TColor> colorTable;
    auto fontIndex = [&](const std::string& name) {
        for (size_t i = 0; i < fontNames.size(); ++i)
            if (fontNames[i] == name)
                return static_cast<int>(i);
        fontNames.push_back(name);
        return static_cast<int>(fontNames.size() - 1);
    };
    auto colorIndex = [&](TColor color) {
        if (color == clNone)
            return 0;
        for (size_t i = 0; i < colorTable.size(); ++i)
            if (colorTable[i] == color)
                return static_cast<int>(i + 1);
        colorTable.push_back(color);
        return static_cast<int>(colorTable.size());
    };
    std::string body;
    // States every attribute, the ones that are off included, so the result does not depend on
    // what an earlier run left switched on. The closing space keeps the text apart from the last
    // number.
    auto setFont = [&](const TRichFont& font) {
        body += "\\f" + std::to_string(fontIndex(font.Name)) + "\\fs" + std::to_string(font.HalfPoints);
        body += font.Bold ? "\\b" : "\\b0";
        body += font.Italic ? "\\i" : "\\i0";
        body += font.Underline ? "\\ul" : "\\ulnone";
        body += "\\cf" + std::to_string(colorIndex(font.Color)) + " ";
    };
    for (const TRichLine& line : Lines) {
        // An empty run carries nothing to read back; a line without text keeps its own font.
        if (line.Text().empty())
            setFont(line.Font);
        const TRichFont* previous = nullptr; // neighbours of one font read back as one run
        for (const TRichRun& run : line.Runs) {
            if (run.Text.empty())
                continue;
            if (!previous || !(*previous == run.Font))
                setFont(run.Font);
            previous = &run.Font;
            AppendRtfText(body, run.Text);
        }
        body += "\\par\r\n";
    }
    // A document without lines still gets one entry, so that \deff0 refers to a font that exists.
    if (fontNames.empty())
        fontNames.push_back(TRichFont{}.Name);
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (size_t i = 0; i < fontNames.size(); ++i) {
        std::string name;
        // A ';' would end the table entry early, and the reader drops braces and backslashes from
        // names anyway, so they are left out here too.
        for (char c : fontNames[i])
            if (c != ';' && c != '{' && c != '}' && c != '\\')
                name += c;
        out += "{\\f" + std::to_string(i) + "\\fnil ";
        AppendRtfText(out, name);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (TColor color : colorTable) {
        const auto value = static_cast<uint32_t>(color);
        out += "\\red" + std::to_string(value & 0xFF) + "\\green" + std::to_string((value >> 8) & 0xFF) + "\\blue" +
               std::to_string((value >> 16) & 0xFF) + ";";
    }
    out += "}\r\n";
    out += body;
    out += "}\r\n";
    return out;
}

// Accepts files up to 64 MiB. On every failure Lines ends up empty and the message, if asked for,
// names the path; on success the error text is left untouched.
bool TRichText::LoadFromFile(const std::string& path, std::string* error) {
    std::string bytes;
    switch (ReadFileBytes(path, bytes, 64u << 20)) {
    case TFileReadResult::Ok:
        break;
    case TFileReadResult::Missing:
        if (error)
            *error = "\"" + path + "\" does not exist.";
        Lines.clear();
        return false;
    case TFileReadResult::TooLarge:
    case TFileReadResult::Unreadable:
        if (error)
            *error = "\"" + path + "\" cannot be read.";
        Lines.clear();
        return false;
    }
    std::string why;
    if (!Read(bytes, &why)) {
        if (error)
            *error = "\"" + path + "\" is damaged: " + why + ".";
        return false;
    }
    return true;
}

bool TRichText::SaveToFile(const std::string& path, std::string* error) const {
    std::string why;
    if (WriteFileAtomic(path, Write(), &why))
        return true;
    if (error)
        *error = "\"" + path + "\" cannot be written: " + why;
    return false;
}

// Continues the last line and starts a new one at each '\n'. Appending "a\n" and then "b" gives
// the lines "a" and "b", since the first call leaves an empty line open. Every '\r' is dropped, so
// CR LF text works as well.
void TRichText::Append(std::string_view text, const TRichFont& font) {
    if (Lines.empty())
        Lines.push_back(TRichLine{{}, font});
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = text.find('\n', pos);
        std::string_view piece = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        std::string clean;
        for (char c : piece)
            if (c != '\r')
                clean += c;
        TRichLine& line = Lines.back();
        if (!clean.empty()) {
            // The first text on an empty line also sets the line's font, replacing the one it was
            // created with.
            if (line.Runs.empty())
                line.Font = font;
            if (!line.Runs.empty() && line.Runs.back().Font == font)
                line.Runs.back().Text += clean;
            else
                line.Runs.push_back(TRichRun{std::move(clean), font});
        }
        if (end == std::string_view::npos)
            break;
        Lines.push_back(TRichLine{{}, font});
        pos = end + 1;
    }
}

// Makes one line per string without splitting at line ends inside it, unlike Append. An empty
// string becomes a line without runs that still keeps the font.
TRichText TRichText::FromLines(const std::vector<std::string>& lines, const TRichFont& font) {
    TRichText text;
    for (const std::string& line : lines) {
        TRichLine richLine{{}, font};
        if (!line.empty())
            richLine.Runs.push_back(TRichRun{line, font});
        text.Lines.push_back(std::move(richLine));
    }
    return text;
}
