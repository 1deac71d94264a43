/*
 * Writes a range of lines as an RTF document. ExportRange first collects the colours of the
 * default look and of the highlighter's attributes, because the table in the header must be
 * complete before the text can refer to it by index. It then writes the font, colour table, title
 * and size, and lets ForEachToken walk the tokens, putting a format before a token where the look
 * changes. Formats are built once per attribute and compared as text.
 */
#include "SynExporterRTF.h"

#include "RichText.h"

#include <algorithm>
#include <map>

void TSynExporterRTF::ExportRange(TSynEditModel& model, int first, int last, std::ostream& out) {
    const uint32_t textRgb = ColorToRgb(FontColor, 0x000000);
    const uint32_t backRgb = ColorToRgb(Color, 0xFFFFFF);
    // The colour table comes before the text: every colour the highlighter's attributes can give.
    std::map<uint32_t, int> colorIndex;
    std::vector<uint32_t> colors;
    auto indexOf = [&](uint32_t rgb) {
        // Indexes start at 1, because the colour table written below opens with an empty entry
        // that takes index 0. A colour that is already there keeps its first index.
        auto [it, added] = colorIndex.emplace(rgb, static_cast<int>(colors.size()) + 1);
        if (added)
            colors.push_back(rgb);
        return it->second;
    };
    // The text colour goes in first and so gets index 1, the default that formatOf gives for a
    // foreground.
    indexOf(textRgb);
    indexOf(backRgb);
    if (TSynCustomHighlighter* highlighter = model.Highlighter())
        for (int i = 0; i < highlighter->AttrCount(); ++i) {
            indexOf(ColorToRgb(highlighter->Attribute(i)->Foreground(), textRgb));
            indexOf(ColorToRgb(highlighter->Attribute(i)->Background(), backRgb));
        }

    std::string buffer = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
    std::string font;
    // A semicolon ends the font's entry in the table, and braces and backslashes are RTF syntax,
    // so they are left out.
    for (char c : FontName)
        if (c != ';' && c != '{' && c != '}' && c != '\\')
            font += c;
    AppendRtfText(buffer, font);
    buffer += ";}}\r\n{\\colortbl ;";
    for (uint32_t rgb : colors)
        buffer += "\\red" + std::to_string((rgb >> 16) & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) +
                  "\\blue" + std::to_string(rgb & 0xFF) + ";";
    buffer += "}\r\n{\\info{\\title ";
    AppendRtfText(buffer, Title);
    // \fs counts half points: size 10 is written as \fs20.
    buffer += "}}\r\n\\pard\\plain\\f0\\fs" + std::to_string(std::clamp(FontSize, 1, 1638) * 2) + "\r\n";

    std::map<const TSynHighlighterAttributes*, std::string> formats;
    auto formatOf = [&](const TSynHighlighterAttributes* attr) -> const std::string& {
        auto it = formats.find(attr);
        if (it != formats.end())
            return it->second;
        const TFontStyles style = attr ? attr->Style() : 0;
        // A colour missing from the table (an attribute the highlighter did not register) is the default one.
        auto tableIndex = [&](TColor color, uint32_t fallback, int defaultIndex) {
            auto found = colorIndex.find(ColorToRgb(color, fallback));
            return found == colorIndex.end() ? defaultIndex : found->second;
        };
        // Text without an attribute asks for clNone, which ColorToRgb turns into the default
        // colour.
        std::string format = "\\cf" + std::to_string(tableIndex(attr ? attr->Foreground() : clNone, textRgb, 1));
        if (UseBackground)
            format += "\\highlight" + std::to_string(tableIndex(attr ? attr->Background() : clNone, backRgb, 2));
        // Each style is written as on or off, since a format stays in effect: without "\b0" the
        // text after a bold token would stay bold.
        format += style & fsBold ? "\\b" : "\\b0";
        format += style & fsItalic ? "\\i" : "\\i0";
        format += style & fsUnderline ? "\\ul" : "\\ulnone";
        format += style & fsStrikeOut ? "\\strike" : "\\strike0";
        // The space ends the last control word and is not shown; without it a token starting with
        // a digit or letter would be read as part of that word.
        format += ' ';
        return formats.emplace(attr, format).first->second;
    };

    const std::string* lastFormat = nullptr; // the format stays in effect across tokens and paragraphs
    ForEachToken(
        model, first, last, buffer, out,
        [&](const TSynHighlighterAttributes* attr, std::string_view text) {
            const std::string& format = formatOf(attr);
            // Comparing the text and not the attribute also saves the format between two
            // attributes that look the same. The pointer stays valid, as a std::map does not move
            // its elements.
            if (!lastFormat || format != *lastFormat)
                buffer += format;
            lastFormat = &format;
            AppendRtfText(buffer, text);
        },
        [&] { buffer += "\\par\r\n"; });
    buffer += "}\r\n";
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}
