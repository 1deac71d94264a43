/*
 * Looks up interface texts in an ini table by section and number, and fills in one argument where
 * a text is a format. A lookup goes through ReadText, which falls back to the text the caller
 * passed; GetString then adds line breaks, while the format path first compares the entry's
 * conversions with the default's. Formats are parsed by Conversions and rebuilt piece by piece, so
 * an entry from the language file never reaches snprintf whole. The free functions at the end also
 * work while CurrentLanguage is null.
 */
#include "Language.h"

#include "AsciiText.h"
#include "IniFile.h"
#include "PromptService.h"

#include <cstdio>
#include <vector>

// Null until it is assigned, so the free functions below test it before each use and then return
// the English text.
TLanguage* CurrentLanguage = nullptr;

namespace {

// Number also covers "%c", because a character argument is passed as an int.
enum class TArgKind { String, Number, Other };

// One conversion of a format: where it stands and what it takes.
struct TConversion {
    // Offsets into the format; end - begin is the length copied when the conversion is left as
    // written.
    size_t begin = 0;
    size_t end = 0; // one past the conversion letter
    TArgKind kind = TArgKind::Other;
    std::string flags, width, precision;
    char letter = 0;
};

// The conversions of a printf format, "%%" excluded. A '*' width or precision would take an argument of its own,
// so such a conversion counts as Other and is never fed.
std::vector<TConversion> Conversions(const std::string& format) {
    // For "%-5.2ld" the result is begin 0, flags "-", width "5", precision ".2", letter 'd' and
    // end 7.
    std::vector<TConversion> found;
    size_t i = 0;
    while ((i = format.find('%', i)) != std::string::npos) {
        TConversion c;
        c.begin = i++;
        if (i < format.size() && format[i] == '%') {
            ++i;
            continue;
        }
        bool star = false;
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
            c.flags += format[i++];
        while (i < format.size() && ((format[i] >= '0' && format[i] <= '9') || format[i] == '*')) {
            star |= format[i] == '*';
            c.width += format[i++];
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            // The dot is kept as part of precision, so that a bare "." differs from no precision
            // and the pieces can simply be joined again.
            c.precision.push_back('.');
            while (i < format.size() && ((format[i] >= '0' && format[i] <= '9') || format[i] == '*')) {
                star |= format[i] == '*';
                c.precision += format[i++];
            }
        }
        // Length modifiers are skipped and not stored. The rebuilt conversion therefore takes a
        // plain int or char pointer, which is what the callers pass, even where the entry says
        // "%ld".
        while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos)
            ++i;
        // A conversion cut off by the end of the text is not recorded; FormatFirstOfKind then
        // copies its characters as ordinary text.
        if (i >= format.size())
            break;
        c.letter = format[i++];
        c.end = i;
        if (!star && c.letter == 's')
            c.kind = TArgKind::String;
        else if (!star && std::string_view("diuxXoc").find(c.letter) != std::string_view::npos)
            c.kind = TArgKind::Number;
        found.push_back(c);
    }
    return found;
}

// Widths and precisions come from a language file: keep them within reason so a typo cannot ask for gigabytes.
bool ReasonableSize(const std::string& digits) {
    // At most four digits pass: "9999" and ".9999" are accepted, "10000" is not. A rejected
    // conversion is copied to the output unformatted.
    std::string d = digits.empty() || digits[0] != '.' ? digits : digits.substr(1);
    return d.size() <= 4;
}

// Copies format to the result and lets render replace the first usable conversion of the given
// kind. Conversions are listed in rising order of begin, so one index is enough to keep pace with
// i. With the number 50, "%d%% of %s" becomes "50% of %s".
template <typename Render> std::string FormatFirstOfKind(const std::string& format, TArgKind kind, Render render) {
    std::string out;
    bool used = false;
    std::vector<TConversion> conversions = Conversions(format);
    size_t next = 0;
    for (size_t i = 0; i < format.size();) {
        if (next < conversions.size() && conversions[next].begin == i) {
            const TConversion& c = conversions[next++];
            if (!used && c.kind == kind && ReasonableSize(c.width) && ReasonableSize(c.precision)) {
                out += render("%" + c.flags + c.width + c.precision, c.letter);
                used = true;
            } else {
                out.append(format, c.begin, c.end - c.begin);
            }
            i = c.end;
            continue;
        }
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        out += format[i++];
    }
    return out;
}

// Formats in two passes: the first only measures, the second writes. The buffer has one extra byte
// for the terminating NUL, which resize then removes. A negative length reports a failure and
// gives the empty text.
template <typename... Args> std::string Sprintf(const std::string& format, Args... args) {
    int n = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (n < 0)
        return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format.c_str(), args...);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string BreakLines(const std::string& text) {
    return ReplaceAll(text, "\\n", "\n");
}

} // namespace

std::string FormatWithString(const std::string& format, const std::string& arg) {
    return FormatFirstOfKind(format, TArgKind::String,
                             [&](const std::string& prefix, char) { return Sprintf(prefix + "s", arg.c_str()); });
}

// The argument's type has to match the letter, so u, x, X and o get an unsigned value and -1 with
// "%x" prints as "ffffffff". The default branch serves both 'd' and 'i'.
std::string FormatWithNumber(const std::string& format, int n) {
    return FormatFirstOfKind(format, TArgKind::Number, [&](const std::string& prefix, char letter) {
        switch (letter) {
        case 'c':
            return Sprintf(prefix + "c", n);
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            return Sprintf(prefix + letter, static_cast<unsigned>(n));
        default:
            return Sprintf(prefix + "d", n);
        }
    });
}

// "%s" wins even when a "%d" stands before it: "%d of %s" with "x" gives "%d of x".
std::string ReplacePlaceholder(const std::string& text, const std::string& value) {
    size_t at = text.find("%s");
    if (at == std::string::npos)
        at = text.find("%d");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + value + text.substr(at + 2);
}

// Only the kinds are compared, so "%d" agrees with "%5x" but not with "%s". A conversion of kind
// Other makes the result false even for two equal formats; CheckedFormat then keeps the default.
bool SameConversions(const std::string& a, const std::string& b) {
    std::vector<TConversion> x = Conversions(a), y = Conversions(b);
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].kind != y[i].kind || x[i].kind == TArgKind::Other)
            return false;
    return true;
}

TLanguage::TLanguage(const std::string& iniPath) {
    Open(iniPath);
}

// Defined here, where TIniFile is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TLanguage::~TLanguage() {
    Close();
}

void TLanguage::Open(const std::string& iniPath) {
    ini = std::make_unique<TIniFile>(iniPath, TIniRules::LanguageFile);
    ok = ini->LoadOk();
}

void TLanguage::Close() {
    ini.reset();
}

void TLanguage::ReadText(const std::string& section, int id, const std::string& deflt, std::string& out) const {
    // Both are tested because Close drops the table but leaves ok as it was.
    if (!ok || !ini) {
        out = deflt;
        return;
    }
    out = ini->ReadString(section, std::to_string(id), deflt);
}

void TLanguage::GetString(const std::string& section, int id, std::string& text) const {
    // text is both default and result here, so without an entry it keeps its wording and only its
    // line breaks change.
    ReadText(section, id, text, text);
    text = BreakLines(text);
}

namespace {

// The looked-up format when its conversions agree with the English default's; otherwise the default.
std::string CheckedFormat(const TLanguage& language, const std::string& section, int id, const std::string& deflt) {
    std::string looked;
    language.ReadText(section, id, deflt, looked);
    return SameConversions(looked, deflt) ? looked : deflt;
}

} // namespace

void TLanguage::FormatString(const std::string& section, int id, std::string& text, const std::string& arg) const {
    // Line breaks are put in before the argument, so a backslash-n inside arg, as in a path, is
    // not touched.
    text = FormatWithString(BreakLines(CheckedFormat(*this, section, id, text)), arg);
}

void TLanguage::FormatNumber(const std::string& section, int id, std::string& text, int n) const {
    text = FormatWithNumber(BreakLines(CheckedFormat(*this, section, id, text)), n);
}

void TLanguage::TranslateItem(const std::string& section, const std::string& text, std::string& out) const {
    size_t hash = text.find('#');
    // At least two digits must follow the first '#': "Name#12" is looked up as 12, while "Name#5"
    // is returned whole, suffix included.
    if (hash == std::string::npos || text.size() - hash - 1 < 2) {
        out = text;
        return;
    }
    std::string digits = text.substr(hash + 1);
    for (char c : digits)
        if (c < '0' || c > '9') {
            out = text;
            return;
        }
    // A digit string that ParseInt does not accept also leaves the text whole.
    std::optional<int32_t> id = ParseInt(digits);
    if (!id) {
        out = text;
        return;
    }
    // The part before '#' serves as the default, so a missing entry shows "Name" without its
    // number. out is written last, after text has been read.
    std::string name = text.substr(0, hash);
    GetString(section, *id, name);
    out = name;
}

void TLanguage::GetProjectTypeItem(const std::string& text, std::string& out) const {
    TranslateItem("item_prjtypes", text, out);
}
void TLanguage::GetHighlighterItem(const std::string& text, std::string& out) const {
    TranslateItem("hgl_items", text, out);
}
void TLanguage::GetUserToolItem(const std::string& text, std::string& out) const {
    TranslateItem("user_tools", text, out);
}
void TLanguage::GetUserHelpItem(const std::string& text, std::string& out) const {
    TranslateItem("user_helps", text, out);
}
void TLanguage::GetBuilderMsgItem(const std::string& text, std::string& out) const {
    TranslateItem("builder_msg", text, out);
}

// text is taken by value: it brings in the English default and is then overwritten with the text
// to show, leaving the caller's string alone.
int TLanguage::ShowMessage(std::string text, int id, int flags) const {
    GetString("msg_info", id, text);
    return PromptService().MessageBox(text, ApplicationTitle(), flags);
}

int TLanguage::ShowMessageFmt(std::string text, int id, int flags, const std::string& arg) const {
    FormatString("msg_info", id, text, arg);
    return PromptService().MessageBox(text, ApplicationTitle(), flags);
}

int TLanguage::ShowMessageFmtInt(std::string text, int id, int flags, int n) const {
    FormatNumber("msg_info", id, text, n);
    return PromptService().MessageBox(text, ApplicationTitle(), flags);
}

std::string LanguageText(const std::string& section, int id, const std::string& english) {
    return LanguageText(CurrentLanguage, section, id, english);
}

std::string LanguageText(const TLanguage* language, const std::string& section, int id, const std::string& english) {
    std::string text = english;
    if (language)
        language->GetString(section, id, text);
    return text;
}

std::string LanguageControlText(const std::string& section, int id, const std::string& english) {
    std::string text = english;
    if (CurrentLanguage)
        CurrentLanguage->ReadText(section, id, english, text);
    return text;
}
