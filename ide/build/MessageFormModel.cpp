/*
 * Keeps the lines of one page live and answers what the window asks about them: which place a line
 * names, which style or runs it is drawn in, where the next error is. New lines go to the end of
 * the live page, and SwitchPage exchanges that page with its store, so appending, clearing,
 * searching and copying act on the page on screen alone. Parsing and style choice are free
 * functions that hold no state. The styles go to and from the registry in two groups, whose name
 * tables share the order of the style arrays.
 */
#include "MessageFormModel.h"

#include <algorithm>
#include <charconv>

#include "AsciiText.h"
#include "Path.h"
#include "Registry.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Refuses an empty text and a sign, which from_chars alone would let through as in "-4".
bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The leading digits as a number; 0 without any (and for a number too large to be a line).
int LeadingNumber(const std::string& text) {
    int value = 0;
    // Parsing stops at the first non-digit, so "12abc" gives 12; "-3" parses but fails the value
    // >= 0 test and gives 0.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return ec == std::errc() && value >= 0 ? value : 0;
}

// The stored names of the Build-page styles, in the order of their TMessageKind numbers.
const char* const BuildPrefixes[BuildStyleCount] = {"Default", "Head", "Desc", "Output", "User", "Warning", "Error"};
// The names and the Build array are both indexed by kind, so the last kind must fit the count: 6 +
// 1 == 7.
static_assert(static_cast<size_t>(TMessageKind::Error) + 1 == BuildStyleCount);
// Same order as TFindStyle; changing one side alone would load one style's values into another.
const char* const FindPrefixes[FindStyleCount] = {"FIFDefault", "FIFOutline", "FIFDesc", "FIFOutput"};

// The stored order of one group of styles: colours, font names, font styles and sizes, then the flag.
template <size_t N>
void ReadGroup(TRegistry& reg, std::array<TMessageStyle, N>& styles, const char* const (&prefixes)[N], bool& flag,
               const char* flagName) {
    auto readInt = [&reg](const std::string& name, int32_t& target) {
        if (auto v = reg.ReadInteger(name))
            target = *v;
    };
    for (size_t i = 0; i < N; ++i) {
        readInt(std::string(prefixes[i]) + "Fg", styles[i].Fg);
        readInt(std::string(prefixes[i]) + "Bg", styles[i].Bg);
    }
    for (size_t i = 0; i < N; ++i) {
        const std::string name = std::string(prefixes[i]) + "FontName";
        if (reg.ValueExists(name))
            if (auto v = reg.ReadString(name))
                styles[i].FontName = *v;
    }
    for (size_t i = 0; i < N; ++i) {
        readInt(std::string(prefixes[i]) + "FontStyle", styles[i].FontStyle);
        readInt(std::string(prefixes[i]) + "FontSize", styles[i].FontSize);
    }
    if (auto v = reg.ReadBool(flagName))
        flag = *v;
}

template <size_t N>
bool WriteGroup(TRegistry& reg, const std::array<TMessageStyle, N>& styles, const char* const (&prefixes)[N], bool flag,
                const char* flagName) {
    bool ok = true;
    for (size_t i = 0; i < N; ++i) {
        // The write stands before "&& ok" so that an earlier failure does not skip it: the
        // remaining values are still written and the result stays false.
        ok = reg.WriteInteger(std::string(prefixes[i]) + "Fg", styles[i].Fg) && ok;
        ok = reg.WriteInteger(std::string(prefixes[i]) + "Bg", styles[i].Bg) && ok;
    }
    for (size_t i = 0; i < N; ++i)
        ok = reg.WriteString(std::string(prefixes[i]) + "FontName", styles[i].FontName) && ok;
    for (size_t i = 0; i < N; ++i) {
        ok = reg.WriteInteger(std::string(prefixes[i]) + "FontStyle", styles[i].FontStyle) && ok;
        ok = reg.WriteInteger(std::string(prefixes[i]) + "FontSize", styles[i].FontSize) && ok;
    }
    return reg.WriteBool(flagName, flag) && ok;
}

} // namespace

std::optional<TMessageLocation> ParseMessageLocation(const std::string& line, const std::string& baseFolder) {
    std::string text = line;
    if (StartsWith(text, WarningPrefix))
        text.erase(0, 10);
    if (StartsWith(text, ErrorPrefix))
        text.erase(0, 8);
    // The cut comes after the prefixes are gone; a name or number whose closing colon lies beyond
    // 259 characters is not recognised.
    if (text.size() > 259)
        text.resize(259);
    // The colon of a drive must not end the name, so the search starts behind it: in
    // "C:\src\a.c:4: x" the name ends at index 10 and the number at 12.
    const bool drive = text.size() >= 2 && text[1] == ':';
    const size_t nameEnd = text.find(':', drive ? 2 : 0);
    if (nameEnd == std::string::npos || nameEnd == 0)
        return std::nullopt;
    const size_t numberEnd = text.find(':', nameEnd + 1);
    if (numberEnd == std::string::npos)
        return std::nullopt;
    std::string file = text.substr(0, nameEnd);
    const std::string number = text.substr(nameEnd + 1, numberEnd - nameEnd - 1);
    if (drive) {
        std::replace(file.begin(), file.end(), '/', '\\');
        return TMessageLocation{TrimRight(file), LeadingNumber(number)};
    }
    file = TrimRight(file);
    int value = 0;
    if (file.empty() || !AllDigits(number) ||
        std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc())
        return std::nullopt;
    if (file[0] != '/') {
        if (baseFolder.empty())
            return std::nullopt;
        file = MakeAbsolutePath(baseFolder, ToNativePath(file));
    }
    return TMessageLocation{file, value};
}

bool TMessageStyles::Read(TRegistry& reg, const std::string& key) {
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(key, false))
        return false;
    ReadGroup(reg, Build, BuildPrefixes, RichText, "RichText");
    ReadGroup(reg, Find, FindPrefixes, FIFRichText, "FIFRichText");
    reg.CloseKey();
    return true;
}

bool TMessageStyles::Write(TRegistry& reg, const std::string& key) const {
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(key, true))
        return false;
    bool ok = WriteGroup(reg, Build, BuildPrefixes, RichText, "RichText");
    ok = WriteGroup(reg, Find, FindPrefixes, FIFRichText, "FIFRichText") && ok;
    // CloseKey is called first so that the key is closed even when a value could not be written.
    return reg.CloseKey() && ok;
}

TMessageKind BuildStyleOf(bool richText, int32_t tag, const std::string& text) {
    if (!richText)
        return TMessageKind::Default;
    switch (static_cast<TMessageKind>(tag)) {
    case TMessageKind::Head:
        return TMessageKind::Head;
    case TMessageKind::Desc:
        return TMessageKind::Desc;
    case TMessageKind::Output:
        // The marker counts anywhere in the text, not just at its start, and a line holding both
        // markers is drawn as a warning.
        if (text.find("[Warning]") != std::string::npos)
            return TMessageKind::Warning;
        if (text.find("[Error]") != std::string::npos)
            return TMessageKind::Error;
        return TMessageKind::Output;
    case TMessageKind::User:
        return TMessageKind::User;
    default:
        // Warning and Error are styles, not kinds a line is written with.
        return TMessageKind::Default;
    }
}

std::optional<TFindStyle> FindStyleOf(bool fifRichText, int32_t tag) {
    if (!fifRichText)
        return fsDefault;
    // The high half of the tag is the match length; zero means the line carries no match and is
    // drawn whole.
    if ((static_cast<uint32_t>(tag) >> 16) == 0)
        return fsDesc;
    return std::nullopt;
}

std::vector<TFindRun> FindRuns(int textLength, int32_t tag, int scrollPos) {
    // Going through uint32_t keeps a length of 0x8000 or more from turning negative in the shift.
    // Both ends are then clamped to the text, so a tag reaching past the end yields shorter or no
    // runs.
    const int column = static_cast<int>(static_cast<uint32_t>(tag) & 0xFFFF);
    const int length = static_cast<int>(static_cast<uint32_t>(tag) >> 16);
    const int matchFrom = std::min(column, textLength);
    const int matchTo = std::min(column + length, textLength);
    std::vector<TFindRun> runs;
    // Drops empty runs and those wholly left of scrollPos. With 12 characters, column 3, length 5
    // and scrollPos 4, the run 0 to 3 goes, the match becomes 4 to 8 and the rest is 8 to 12.
    auto add = [&](int from, int to, TFindStyle style) {
        if (from < to && scrollPos < to)
            runs.push_back({std::max(from, scrollPos), to, style});
    };
    if (column != 0)
        add(0, matchFrom, fsOutput);
    add(matchFrom, matchTo, fsOutline);
    add(matchTo, textLength, fsOutput);
    return runs;
}

void TMessageFormModel::Append(const std::string& text, int32_t tag) {
    lines.push_back({text, tag});
}

void TMessageFormModel::AppendText(const std::string& text, int32_t tag) {
    for (std::string& line : SplitMessageText(text))
        lines.push_back({std::move(line), tag});
}

// ScrollPos keeps its value, so new lines appear at the same horizontal offset.
void TMessageFormModel::Clear() {
    lines.clear();
    TopIndex = 0;
    Selected = -1;
}

void TMessageFormModel::SwitchPage(int page) {
    if (page < 0 || page >= PageCount)
        return;
    if (stores.empty())
        stores.resize(PageCount);
    // Storing comes before loading, so switching to the page already on screen moves its lines out
    // and copies them back unchanged.
    TMessagePageStore& out = stores[CurrentPage];
    out.Lines = std::move(lines);
    out.TopIndex = TopIndex;
    out.Selected = Selected;
    out.ScrollPos = ScrollPos;
    CurrentPage = page;
    const TMessagePageStore& in = stores[page];
    // A copy: the store keeps its lines and falls behind as the live page grows, until the next
    // switch replaces them.
    lines = in.Lines;
    Selected = in.Selected;
    TopIndex = in.TopIndex;
    ScrollPos = in.ScrollPos;
}

// A negative index searches from the top and one past the end finds nothing. The prefix must open
// the line, so "[Warning] [Error] x" is passed over.
int TMessageFormModel::FindErrorFrom(int index) const {
    for (int i = std::max(index, 0); i < Count(); ++i)
        if (StartsWith(lines[i].Text, ErrorPrefix))
            return i;
    return -1;
}

std::optional<TMessageLocation> TMessageFormModel::SelectedLocation(const std::string& baseFolder) const {
    // Selected is a public field that may hold -1 or an index past the end, so it is checked
    // before it is used.
    if (Selected < 0 || Selected >= Count())
        return std::nullopt;
    return ParseMessageLocation(lines[Selected].Text, baseFolder);
}

std::string TMessageFormModel::AllText() const {
    std::string out;
    for (const TMessageLine& line : lines)
        out += line.Text + "\r\n";
    return out;
}
