#pragma once
// What the HTML and RTF exporters share: the settings the Export command gives them, the colours of the stored
// data as RGB, and the names the Export command proposes and writes.
#include "SynEditModel.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

// Tabs expanded to the tab width, for a line whose first character stands in display column column (1-based);
// column is advanced past the text.
void ExpandTabs(std::string_view text, int tabWidth, int& column, std::string& out);

class TSynCustomExporter {
public:
    virtual ~TSynCustomExporter() = default;

    // Every token gets its background (else only the text's colours are written).
    bool UseBackground = true;
    std::string FontName = "Courier New";
    int FontSize = 10; // points
    std::string Title;
    // The colours of text without a colour of its own.
    TColor Color = clWindow;
    TColor FontColor = clWindowText;

    // The open dialog's filter of the format ("description|patterns").
    virtual std::string DefaultFilter() const = 0;
    // The whole document of lines first..last (1-based, inclusive) of the model, with its highlighter, written
    // as it is made.
    virtual void ExportRange(TSynEditModel& model, int first, int last, std::ostream& out) = 0;
    // ExportRange of every line into a file (written atomically); false, with error naming the file, when it
    // cannot be written.
    bool ExportToFile(TSynEditModel& model, const std::string& path, std::string* error = nullptr);

protected:
    // Walks the tokens of lines first..last (clamped to the text) with tabs expanded: token(attribute, text)
    // for each token, lineEnd() after each line; out receives buffer whenever it has grown large, and at the end.
    template <typename TToken, typename TLineEnd>
    static void ForEachToken(TSynEditModel& model, int first, int last, std::string& buffer, std::ostream& out,
                             TToken&& token, TLineEnd&& lineEnd);
};

template <typename TToken, typename TLineEnd>
void TSynCustomExporter::ForEachToken(TSynEditModel& model, int first, int last, std::string& buffer, std::ostream& out,
                                      TToken&& token, TLineEnd&& lineEnd) {
    std::vector<TSynEditModel::TSynToken> tokens;
    std::string expanded;
    first = std::max(first, 1);
    last = std::min(last, model.LineCount());
    for (int line = first; line <= last; ++line) {
        model.GetLineTokens(line, tokens);
        const bool tabs = model.LineText(line).find('\t') != std::string_view::npos;
        int column = 1;
        for (const auto& t : tokens) {
            // Most tokens hold no tab: they are handed on as they are, and only the column moves.
            if (!tabs || t.Text.find('\t') == std::string::npos) {
                column += t.Length;
                token(t.Attribute, t.Text);
                continue;
            }
            expanded.clear();
            ExpandTabs(t.Text, model.TabWidth(), column, expanded);
            token(t.Attribute, expanded);
        }
        lineEnd();
        if (buffer.size() >= 1 << 16) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    }
}

// A stored colour (0x00BBGGRR, system colours as this platform's defaults) as 0xRRGGBB; clNone gives fallback.
uint32_t ColorToRgb(TColor color, uint32_t fallback);

// The name the export dialog proposes for a file: its name without folder, every "." replaced by "_".
std::string ProposedExportName(const std::string& fileName);
// The chosen name with ".html" or ".rtf" appended when it has no extension.
std::string ExportFileName(const std::string& chosen, bool html);
// The part of an HTML document that Copy as HTML takes: from the first "<pre>" through the end of the first
// "</pre>" when both are present, else the whole text.
std::string HtmlClipboardPart(const std::string& html);
