/*
 * Turns the details of a kept copy into one line of text and back. Text writes the words in a
 * fixed order, and FromText splits them at blanks, skips names it does not know and relies on that
 * order in one place: the hash belongs to a file word already read. Values must therefore contain
 * no blanks.
 */
#include "KeptDetails.h"

#include <charconv>
#include <cstdio>

namespace {

// Both directions use this table. A format missing here would be written as an empty name, and
// reading it back would give an empty origin.
constexpr std::pair<TKeptDetails::TFormat, std::string_view> FormatNames[] = {
    {TKeptDetails::TFormat::Utf8, "utf8"},
    {TKeptDetails::TFormat::Latin1, "latin1"},
    {TKeptDetails::TFormat::Latin1AsUtf8, "latin1-as-utf8"},
    {TKeptDetails::TFormat::Parser, "parser"},
};

} // namespace

// Words "name=value" apart by blanks, the first naming the form: "v1".
std::string TKeptDetails::Text() const {
    std::string text = "v1 origin=" + Origin + " format=";
    for (const auto& [format, name] : FormatNames)
        if (format == Format)
            text += name;
    if (File) {
        text += " file=" + StampText(File->Stamp);
        if (File->Hash) {
            // Sixteen hex digits, padded with zeros, and the closing null.
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(*File->Hash));
            text += std::string(" hash=") + hex;
        }
    }
    if (!Ends.empty())
        text += " ends=" + Ends;
    return text;
}

TKeptDetails TKeptDetails::FromText(std::string_view text) {
    TKeptDetails details;
    std::string origin;
    bool versioned = false, formatted = false;
    while (!text.empty()) {
        const size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        const size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        // Only the first '=' separates, so a value may contain more of them.
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1);
        if (word == "v1") {
            versioned = true;
        } else if (name == "origin") {
            origin = value;
        } else if (name == "format") {
            for (const auto& [format, formatName] : FormatNames)
                if (formatName == value) {
                    details.Format = format;
                    formatted = true;
                }
        } else if (name == "file") {
            if (const std::optional<TFileStamp> stamp = StampFromText(value))
                details.File = TKnownFile{*stamp, std::nullopt};
        } else if (name == "hash" && details.File) {
            uint64_t hash = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), hash, 16);
            // The whole value must be hex digits that fit 64 bits; "12g4" stops at 'g' and leaves
            // the hash unset, while the other details stay.
            if (ec == std::errc() && ptr == value.data() + value.size())
                details.File->Hash = hash;
        } else if (name == "ends") {
            details.Ends = value;
        }
    }
    // The origin is handed over last, and only when both "v1" and a known format were seen. Other
    // fields may be filled even when it stays empty, so callers must test the origin first.
    if (versioned && formatted)
        details.Origin = origin;
    return details;
}
