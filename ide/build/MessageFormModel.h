#pragma once
// The message window without its widgets: the lines of the page on screen with their tags, the stores of the
// three pages, the error navigation, the line format that names a file and a line, the eleven drawing styles
// and their registry values. TMessageForm shows it and forwards the user's actions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Colors.h"
#include "MessageLine.h"

class TRegistry;

struct TMessageLine {
    std::string Text;
    int32_t Tag = 0; // Build page: a TMessageKind (0 to 4); find pages: (match length << 16) | match column
};

// A page as it was when another page came on screen.
struct TMessagePageStore {
    std::vector<TMessageLine> Lines;
    int TopIndex = 0;
    int Selected = -1;
    int ScrollPos = 0;
};

// The place a message line names.
struct TMessageLocation {
    std::string File;
    int Line = 0;
    bool operator==(const TMessageLocation&) const = default;
};

// The file and line a message line names, or none. Accepted: a drive form ("C:\src\a.c:4: ..."; the name
// keeps its drive and gets '\' separators; the line number is its leading digits, 0 without any), an
// absolute path ("/src/a.c:4: ...") and a name relative to baseFolder ("src/a.c:4: ..."). The last two need
// a line number of digits only, so that texts such as "/usr/bin/ld: cannot find -lx" do not count; a
// relative name is refused while baseFolder is empty. A leading "[Warning] " and then "[Error] " are skipped.
std::optional<TMessageLocation> ParseMessageLocation(const std::string& text, const std::string& baseFolder);

// The eleven styles: seven for the Build page (one per TMessageKind), four for the find pages.
enum TFindStyle { fsDefault, fsOutline, fsDesc, fsOutput, FindStyleCount };

struct TMessageStyle {
    TColor Fg = clWindowText;
    TColor Bg = clWindow;
    std::string FontName = "MS Sans Serif";
    int32_t FontStyle = 0; // bit 0 bold, bit 1 italic; other bits kept
    int32_t FontSize = 9;  // points
};

struct TMessageStyles {
    std::array<TMessageStyle, BuildStyleCount> Build;
    bool RichText = false;
    std::array<TMessageStyle, FindStyleCount> Find;
    bool FIFRichText = false;

    TMessageStyle& BuildStyle(TMessageKind kind) { return Build[static_cast<size_t>(kind)]; }
    const TMessageStyle& BuildStyle(TMessageKind kind) const { return Build[static_cast<size_t>(kind)]; }

    // Reads the values of the key (without creating it); a value the key lacks, or one of another kind,
    // leaves that setting as it is. False, nothing read, when the key cannot be opened.
    bool Read(TRegistry& reg, const std::string& key);
    // Writes all 57 values, creating the key; false when it cannot be opened or written.
    bool Write(TRegistry& reg, const std::string& key) const;
};

// The style of a Build-page line.
TMessageKind BuildStyleOf(bool richText, int32_t tag, const std::string& text);
// The style of a find-page line; none when the line is drawn in three runs (a match with FIFRichText on).
std::optional<TFindStyle> FindStyleOf(bool fifRichText, int32_t tag);

// One run of a find-page match line: characters [From, To) of the text (in the units of textLength) in a
// style. Runs left of the horizontal position scrollPos are dropped and a run it cuts starts there.
struct TFindRun {
    int From = 0;
    int To = 0;
    TFindStyle Style = fsOutput;
    bool operator==(const TFindRun&) const = default;
};
std::vector<TFindRun> FindRuns(int textLength, int32_t tag, int scrollPos);

class TMessageFormModel {
public:
    static constexpr int PageCount = 3;
    static constexpr int MaxScrollPos = 260;

    // The page on screen.
    const std::vector<TMessageLine>& Lines() const { return lines; }
    int Count() const { return static_cast<int>(lines.size()); }
    int TopIndex = 0;
    int Selected = -1;
    int ScrollPos = 0;
    int CurrentPage = 0;
    int LastErrorIndex = -1;
    bool StylesLoaded = false;
    TMessageStyles Styles;

    void Append(const std::string& text, int32_t tag);
    // Appends every line of a multi-line text with the same tag.
    void AppendText(const std::string& text, int32_t tag);
    // Empties the page on screen; the other pages and LastErrorIndex stay.
    void Clear();
    // Stores the page on screen and loads page (the stores are made on the first switch).
    void SwitchPage(int page);
    bool StoresCreated() const { return !stores.empty(); }
    const TMessagePageStore& Store(int page) const { return stores.at(page); }

    // Index of the first line at or after index that begins with "[Error] "; -1 when none.
    int FindErrorFrom(int index) const;
    // The place the selected line names; none without a selection or for a line that names none.
    std::optional<TMessageLocation> SelectedLocation(const std::string& baseFolder) const;
    // All lines of the page, each followed by CR LF.
    std::string AllText() const;

private:
    std::vector<TMessageLine> lines;
    std::vector<TMessagePageStore> stores;
};
