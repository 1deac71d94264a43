/*
 * Turns the Debug page's texts into numbers fit to store and gathers the languages to choose from.
 * Text that is not a whole number is refused, while a number outside its range is moved to the
 * nearest bound. The language list is read from the directory anew on each call, and nothing is
 * kept between calls.
 */
#include "EnvOptions.h"

#include "AsciiText.h"
#include "Helperfunctions.h"
#include "IniFile.h"
#include "Path.h"

#include <algorithm>
#include <charconv>

namespace {

std::optional<long long> WholeNumber(const std::string& text) {
    std::string t = text;
    while (!t.empty() && IsBlank(t.back()))
        t.pop_back();
    size_t start = 0;
    while (start < t.size() && IsBlank(t[start]))
        ++start;
    // from_chars accepts no plus sign, so a leading one is stepped over here.
    if (start < t.size() && t[start] == '+')
        ++start;
    long long n = 0;
    auto [end, ec] = std::from_chars(t.data() + start, t.data() + t.size(), n);
    if (start == t.size() || ec == std::errc::invalid_argument || end != t.data() + t.size())
        return std::nullopt;
    // On overflow from_chars leaves n at 0, so a huge value of the same sign replaces it: a delay
    // of twenty nines then clamps to 1000 instead of 100.
    if (ec == std::errc::result_out_of_range)
        n = t[start] == '-' ? -1000000000000LL : 1000000000000LL;
    return n;
}

} // namespace

std::optional<TDebugOptionValues> ParseDebugOptions(bool detail, const std::string& delay, const std::string& pipe,
                                                    int* badField) {
    auto d = WholeNumber(delay);
    auto p = WholeNumber(pipe);
    if (!d || !p) {
        // When both texts fail, the delay is the one named.
        if (badField)
            *badField = !d ? 1 : 2;
        return std::nullopt;
    }
    TDebugOptionValues v;
    v.ShowDetailInfo = detail;
    v.CaptureOutputDelay = static_cast<int>(std::clamp(*d, 100LL, 1000LL));
    v.PipeBufferSize = static_cast<int>(std::clamp(*p, 10LL, 1024LL));
    return v;
}

std::vector<TLanguageChoice> ListLanguages(const std::string& langDir) {
    std::vector<std::string> files;
    ListFiles(files, langDir, false);
    std::vector<TLanguageChoice> out;
    bool englishFile = false;
    for (const std::string& file : files) {
        const std::string name = ExtractFileName(file);
        if (!SameText(ExtractFileExt(name), ".ini"))
            continue;
        TIniFile ini(file);
        // The default equals the skipped marker, so a file without the key drops out too.
        std::string display = ini.ReadString("language", "name", "none_lang");
        if (display == "none_lang")
            continue;
        out.push_back({display, name.substr(0, name.size() - 4)});
        englishFile = englishFile || out.back().BaseName == BuiltInLanguage;
    }
    // The program's own texts are a language too: the one a name without a file gives.
    if (!englishFile)
        out.push_back({BuiltInLanguage, BuiltInLanguage});
    std::stable_sort(out.begin(), out.end(), [](const TLanguageChoice& a, const TLanguageChoice& b) {
        return CompareText(a.Name, b.Name) < 0;
    });
    return out;
}
