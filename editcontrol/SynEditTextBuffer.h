#pragma once
// The lines of a text with what each file needs to be written back byte for byte: every line's own line end,
// the encoding (UTF-8, else Latin-1) and a byte-order mark. In memory every line is UTF-8 without its line end.
// Lines of a loaded file point into the one buffer of the file's text; a line gets storage of its own when it
// is changed, so a large file costs little more than its size.
#include "GapVector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TSynLineEnd : uint8_t { None, LF, CRLF };
enum class TSynEncoding { UTF8, Latin1 };

class TSynEditStringList {
public:
    TSynEditStringList();
    TSynEditStringList(TSynEditStringList&&) = default;
    TSynEditStringList& operator=(TSynEditStringList&&) = default;
    TSynEditStringList(const TSynEditStringList&) = delete;
    TSynEditStringList& operator=(const TSynEditStringList&) = delete;

    // Lines of the text; 0 for an empty text (a single empty line that no line end follows).
    int Count() const;
    // Line by 0-based index (the empty text reads as one empty line at index 0).
    std::string_view Strings(int index) const { return lines[static_cast<size_t>(index)].Text(); }
    std::string_view operator[](int index) const { return Strings(index); }
    // Lines actually stored: never fewer than one.
    int StoredCount() const { return static_cast<int>(lines.size()); }

    // Every line followed by CR LF, the last one included ("" for the empty text).
    std::string Text() const;
    // Characters of the lines as the last load split them, their line ends not counted: counted while the file was
    // read, where counting the lines afterwards would cost a large file as much again.
    size_t LoadedCharCount() const { return loadedChars; }
    // Each line followed by its own line end, encoded as the file was, which SaveToFile writes, handed to write in
    // pieces of about a megabyte so that a large text is never held twice; stops at the first write that returns
    // false and returns false then. A Latin-1 text holding characters Latin-1 cannot hold gives UTF-8, and error
    // "latin1".
    bool WriteFileBytes(const std::function<bool(std::string_view)>& write, std::string* error = nullptr) const;

    TSynEncoding Encoding() const { return encoding; }
    void SetEncoding(TSynEncoding value) { encoding = value; }
    bool HasBom() const { return bom; }
    void SetBom(bool value) { bom = value; }
    // The line end that editing gives new lines: the file's first one, LF for a new text.
    TSynLineEnd DefaultLineEnd() const { return defaultLineEnd; }
    void SetDefaultLineEnd(TSynLineEnd value) { defaultLineEnd = value; }

    // Decodes file bytes: UTF-8 when valid (a byte-order mark is kept aside), else Latin-1; as Latin-1 when told so,
    // for bytes known to be Latin-1 that happen to be valid UTF-8.
    void LoadFromBytes(std::string_view bytes, std::optional<TSynEncoding> encodingOf = std::nullopt);
    // Reads a file; on failure the lines stay as they were and error says why.
    bool LoadFromFile(const std::string& fileName, std::string* error = nullptr);
    // Writes the file safely (temporary file, then rename). A Latin-1 text that gained characters Latin-1
    // cannot hold is written as UTF-8 (and the encoding becomes UTF-8), so nothing typed is lost.
    bool SaveToFile(const std::string& fileName, std::string* error = nullptr);
    // The hash (HashBytes) of the bytes the last load read or the last save wrote; none for a text never loaded
    // or saved.
    std::optional<uint64_t> FileBytesHash() const { return fileBytesHash; }

    // Raw line access for the text model (which keeps undo, hooks and caret right).
    class TLine {
    public:
        TLine() = default;
        TLine(std::string_view text, TSynLineEnd end) : lineEnd(end) { SetText(text); }
        // A line that points into storage the list keeps alive.
        static TLine View(const char* data, size_t size, TSynLineEnd end);
        ~TLine() { Release(); }
        TLine(TLine&& other) noexcept { *this = std::move(other); }
        TLine& operator=(TLine&& other) noexcept;
        TLine(const TLine&) = delete;
        TLine& operator=(const TLine&) = delete;

        std::string_view Text() const { return {data, size}; }
        // Gives the line storage of its own holding text, or the three pieces one after another (which may lie in
        // the line's old storage). An edit of a line that has storage of its own, its head where it was and room
        // enough, moves only the tail, or copies it in from another line joined to it: a long line is not copied
        // whole for each key typed into it nor for each line joined to its end. Returns the bytes written.
        size_t SetText(std::string_view text) { return SetText(text, {}, {}); }
        size_t SetText(std::string_view head, std::string_view middle, std::string_view tail);
        // Puts head and middle (neither in this line's storage) before the text. A long line gets room before its
        // text for the next ones, so that short lines joined to its front one after another do not copy it each
        // time. Returns the bytes written; 0, and nothing changed, for a line with no room there that is not long.
        size_t Prepend(std::string_view head, std::string_view middle);

        void* range = nullptr; // highlighter state at the end of the line
        TSynLineEnd lineEnd = TSynLineEnd::LF;

    private:
        void Release();
        const char* data = "";
        uint32_t size = 0;
        uint32_t capacity = 0; // of storage of its own, from data on
        uint32_t front = 0;    // of storage of its own, before data
        bool owned = false;
    };
    // A gap sits where the last line was put in or taken out, so that lines joined or split one after another
    // move only the lines between, not all those after them.
    TGapVector<TLine>& Raw() { return lines; }
    const TGapVector<TLine>& Raw() const { return lines; }
    // Replaces everything by text split at CR LF, LF or CR; ranges are reset.
    void SetTextRaw(std::string_view text);

private:
    TGapVector<TLine> lines;
    // Bytes of the text as UTF-8 with a CR LF after every line, at least what WriteFileBytes gives.
    size_t Utf8Size() const;
    // Takes over a buffer of file bytes and splits it into lines.
    void LoadFromBuffer(std::shared_ptr<char[]> data, size_t size, bool latin1 = false);

    std::shared_ptr<char[]> fileText; // what unchanged lines point into
    TSynEncoding encoding = TSynEncoding::UTF8;
    bool bom = false;
    TSynLineEnd defaultLineEnd = TSynLineEnd::LF;
    size_t loadedChars = 0;
    std::optional<uint64_t> fileBytesHash;
};
