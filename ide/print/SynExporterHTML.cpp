/*
 * Writes a range of lines as an HTML page with inline styles. ExportRange puts the head and the
 * opening tags into a buffer, lets ForEachToken walk the tokens, wraps each in the span of its
 * attribute and closes the page at the end. The span tags are built once per attribute and looked
 * up from then on. ForEachToken passes the buffer to the stream and empties it whenever it grows
 * large, so the callbacks may only append to it.
 */
#include "SynExporterHTML.h"

#include <cstdio>
#include <unordered_map>

namespace {

std::string Hex(uint32_t rgb) {
    // Room for "#", six digits and the terminating zero; the mask keeps the number to six digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
    return text;
}

} // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    // The four characters that need an entity are all below '?': one comparison passes over every other byte, and
    // a text without any of them (most tokens) is appended whole.
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) > '>' || (c != '&' && c != '<' && c != '>' && c != '"'))
            continue;
        // Appends the plain run before the special character, then its entity: for "a<b" that is
        // "a", "&lt;", and after the loop "b".
        out.append(text.data() + plain, i - plain);
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;";
        plain = i + 1;
    }
    out.append(text.data() + plain, text.size() - plain);
}

void TSynExporterHTML::ExportRange(TSynEditModel& model, int first, int last, std::ostream& out) {
    const uint32_t textRgb = ColorToRgb(FontColor, 0x000000);
    const uint32_t backRgb = ColorToRgb(Color, 0xFFFFFF);
    std::string font;
    // The name goes between single quotes inside a double-quoted style attribute, so characters
    // that could end either of them, or start a tag or entity, are dropped.
    for (char c : FontName)
        if (c != '\'' && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&' && c != ';')
            font += c;
    std::string buffer;
    buffer += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"generator\" "
              "content=\"Quarvel\">\n<title>";
    AppendHtmlEscaped(buffer, Title);
    buffer += "</title>\n</head>\n<body style=\"background-color: " + Hex(backRgb) + ";\">\n<pre><code style=\"";
    buffer += "font-family: '" + font + "', monospace; font-size: " + std::to_string(FontSize) +
              "pt; color: " + Hex(textRgb) + ";";
    if (UseBackground)
        buffer += " background-color: " + Hex(backRgb) + ";";
    buffer += "\">";

    // The opening tag of each attribute's span, made once; empty for text in the default look.
    std::unordered_map<const TSynHighlighterAttributes*, std::string> spans;
    // Null is a key like any other and gives an empty tag. The returned reference stays valid
    // while more spans are added, as an unordered_map does not move its elements.
    auto spanOf = [&](const TSynHighlighterAttributes* attr) -> const std::string& {
        auto it = spans.find(attr);
        if (it != spans.end())
            return it->second;
        std::string style;
        if (attr) {
            if (attr->Foreground() != clNone)
                style += "color: " + Hex(ColorToRgb(attr->Foreground(), textRgb)) + ";";
            if (UseBackground && attr->Background() != clNone)
                style += " background-color: " + Hex(ColorToRgb(attr->Background(), backRgb)) + ";";
            if (attr->Style() & fsBold)
                style += " font-weight: bold;";
            if (attr->Style() & fsItalic)
                style += " font-style: italic;";
            // Both decorations go into one property, because a second text-decoration would
            // replace the first.
            if (attr->Style() & (fsUnderline | fsStrikeOut))
                style += std::string(" text-decoration:") + (attr->Style() & fsUnderline ? " underline" : "") +
                         (attr->Style() & fsStrikeOut ? " line-through" : "") + ";";
        }
        // Without a foreground colour the style starts with the space meant as a separator.
        if (!style.empty() && style[0] == ' ')
            style.erase(0, 1);
        return spans.emplace(attr, style.empty() ? std::string() : "<span style=\"" + style + "\">").first->second;
    };

    ForEachToken(
        model, first, last, buffer, out,
        [&](const TSynHighlighterAttributes* attr, std::string_view text) {
            const std::string& span = spanOf(attr);
            buffer += span;
            AppendHtmlEscaped(buffer, text);
            if (!span.empty())
                buffer += "</span>";
        },
        [&] { buffer += '\n'; });
    // The walk leaves the text gathered since its last large write in the buffer, so it goes out
    // here together with the closing tags.
    buffer += "</code></pre>\n</body>\n</html>\n";
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}
