// libFuzzer target over the rich-text reader: each input is read as a document; what was read is written as the
// IDE writes it and read back, which must give the same lines, and writing those again the same document. A
// difference is printed before the abort. Built by scripts/fuzz (group richtext).
#include "FuzzCheck.h"
#include "RichText.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string Shown(const TRichFont& font) {
    return "[" + Visible(font.Name) + "] " + std::to_string(font.HalfPoints) + (font.Bold ? " b" : "") +
           (font.Italic ? " i" : "") + (font.Underline ? " u" : "") + " colour " + std::to_string(font.Color);
}

std::string Shown(const TRichText& rich) {
    std::string text;
    for (const TRichLine& line : rich.Lines) {
        text += "line in " + Shown(line.Font) + "\n";
        for (const TRichRun& run : line.Runs)
            text += "  [" + Visible(run.Text) + "] in " + Shown(run.Font) + "\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TRichText read;
    std::string error;
    if (!read.Read(std::string_view(reinterpret_cast<const char*>(data), size), &error)) {
        FuzzCheck(read.Lines.empty() && !error.empty());
        return 0;
    }
    const std::string written = read.Write();
    TRichText back;
    FuzzCheck(back.Read(written, &error));
    if (back.Lines != read.Lines) {
        std::fprintf(stderr, "read:\n%s\nwritten:\n%s\nread back:\n%s\n", Shown(read).c_str(), Visible(written).c_str(),
                     Shown(back).c_str());
        FuzzCheck(back.Lines == read.Lines);
    }
    FuzzCheck(back.Write() == written);
    return 0;
}
