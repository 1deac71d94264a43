/*
 * Converts stored colours to RGB, expands tabs, builds the names of export files and writes an
 * exported document to disk. ExportToFile gives WriteFileAtomic a source that, when called, runs
 * the virtual ExportRange over the whole model into a stream on a TWriterBuf, which passes the
 * text straight on to the file's writer. A failed write is kept in that buffer, so the exporter
 * can run to its end and the failure still comes out as the source's result. The name, colour and
 * tab functions keep no state; ExpandTabs leaves the running column with its caller.
 */
#include "SynExporter.h"

#include "TextFile.h"

#include <cerrno>
#include <streambuf>

namespace {

// A stream that hands each piece it is given to a file's writer as it comes: the exporters write in large pieces,
// and a page many times the size of its source is never held whole.
class TWriterBuf : public std::streambuf {
public:
    explicit TWriterBuf(const TBytesWriter& write) : write(write) {}
    // False when a write failed, with errno as that write left it (for the caller's message): the export goes on
    // to its end without writing.
    bool Succeeded() const {
        if (failed)
            errno = failedErrno;
        return !failed;
    }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        // Returning less than count makes the stream set its badbit, so later writes by the
        // exporter stop there and do not reach the writer again.
        if (!failed && !write(std::string_view(text, static_cast<size_t>(count)))) {
            failed = true;
            failedErrno = errno;
        }
        return failed ? 0 : count;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }

private:
    const TBytesWriter& write;
    bool failed = false;
    int failedErrno = 0;
};

// The system colours (0x80000000 + n) as a default light desktop shows them.
uint32_t SystemColorRgb(int index, uint32_t fallback) {
    static const uint32_t table[] = {0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
                                     0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
                                     0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
                                     0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};
    // The table covers the indexes 0 to 30; a higher one gives the fallback.
    if (index < 0 || index >= static_cast<int>(sizeof table / sizeof table[0]))
        return fallback;
    return table[index];
}

} // namespace

uint32_t ColorToRgb(TColor color, uint32_t fallback) {
    if (color == clNone)
        return fallback;
    const auto value = static_cast<uint32_t>(color);
    if (value & 0x80000000u)
        return SystemColorRgb(static_cast<int>(value & 0xFFu), fallback);
    // Swaps the outer bytes: the stored 0x00112233 (blue 11, green 22, red 33) becomes 0x332211.
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

bool TSynCustomExporter::ExportToFile(TSynEditModel& model, const std::string& path, std::string* error) {
    const TBytesSource page = [&](const TBytesWriter& write) {
        TWriterBuf buffer(write);
        std::ostream out(&buffer);
        ExportRange(model, 1, model.LineCount(), out);
        // TWriterBuf holds no text back, so there is nothing to flush before the result is asked
        // for.
        return buffer.Succeeded();
    };
    std::string why;
    if (WriteFileAtomic(path, page, &why))
        return true;
    if (error)
        *error = "\"" + path + "\" cannot be written: " + why;
    return false;
}

std::string ProposedExportName(const std::string& fileName) {
    const size_t slash = fileName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // "/src/main.cpp" gives "main_cpp"; ExportFileName then finds no extension in it and appends
    // its own.
    for (char& c : name)
        if (c == '.')
            c = '_';
    return name;
}

std::string ExportFileName(const std::string& chosen, bool html) {
    const size_t slash = chosen.find_last_of('/');
    const size_t dot = chosen.find_last_of('.');
    // A dot counts only after the last slash: "/a.b/page" still gets an extension, "/a.b/page.txt"
    // is kept.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return chosen;
    return chosen + (html ? ".html" : ".rtf");
}

std::string HtmlClipboardPart(const std::string& html) {
    const size_t open = html.find("<pre>");
    const size_t close = html.find("</pre>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return html;
    // The 6 is the length of "</pre>", so that the closing tag is included.
    return html.substr(open, close + 6 - open);
}

void ExpandTabs(std::string_view text, int tabWidth, int& column, std::string& out) {
    // The width divides below, so it must not be 0.
    if (tabWidth < 1)
        tabWidth = 1;
    for (char c : text) {
        if (c == '\t') {
            // The next tab stop: with width 8, column 3 goes to (2 / 8 + 1) * 8 + 1 = 9, which is
            // 6 spaces; a tab already on stop 9 goes on to 17.
            const int next = ((column - 1) / tabWidth + 1) * tabWidth + 1;
            out.append(static_cast<size_t>(next - column), ' ');
            column = next;
            continue;
        }
        out += c;
        // UTF-8 continuation bytes (10xxxxxx) take no column, so a character of several bytes
        // counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++column;
    }
}
