/*
 * Loads and stores the console's fonts, colours and place, steps through the lines sent before,
 * and turns plain console text into coloured rich text. ConsoleSettingsFile chooses the path that
 * TConsoleSettings::Read and Write are then given. In TConsoleHistory, Add, Up and Down share one
 * position, so where a new line is stored depends on how far the user has stepped back.
 */
#include "ConsoleModel.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "IniFile.h"

namespace {

// The font's present values are the fallbacks, so a section with only FontSize changes only the
// size.
void ReadFont(const TIniFile& ini, const char* section, TConsoleFont& font) {
    // A name holding a lone CR could never be written back, and would stop every later save of the settings.
    if (std::string name = ini.ReadString(section, "FontName", font.Name); name.find('\r') == std::string::npos)
        font.Name = std::move(name);
    font.Size = ini.ReadInteger(section, "FontSize", font.Size);
    // Keeps just the bold and italic bits: a stored 6 becomes 2, italic.
    font.Style = ini.ReadInteger(section, "FontStyle", font.Style) & 3;
}

bool WriteFont(TIniFile& ini, const char* section, const TConsoleFont& font) {
    return ini.WriteString(section, "FontName", font.Name) && ini.WriteInteger(section, "FontSize", font.Size) &&
           ini.WriteInteger(section, "FontStyle", font.Style & 3);
}

} // namespace

// A failed load returns before any field is touched, so the presets stay whole.
bool TConsoleSettings::Read(const std::string& fileName) {
    TIniFile ini(fileName);
    if (!ini.LoadOk())
        return false;
    ReadFont(ini, "Console", ConsoleFont);
    TextColor = ini.ReadInteger("Console", "TextColor", TextColor);
    InputTextColor = ini.ReadInteger("Console", "InputTextColor", InputTextColor);
    BackColor = ini.ReadInteger("Console", "BackColor", BackColor);
    WordWrap = ini.ReadBool("Console", "WordWrap", WordWrap);
    ReadFont(ini, "Command", CommandFont);
    CommandTextColor = ini.ReadInteger("Command", "TextColor", CommandTextColor);
    CommandBackColor = ini.ReadInteger("Command", "BackColor", CommandBackColor);
    // Both coordinates must be present; a stored width or height alone does not count as a place.
    PlaceStored = ini.ValueExists("Window", "Top") && ini.ValueExists("Window", "Left");
    Top = ini.ReadInteger("Window", "Top", Top);
    Left = ini.ReadInteger("Window", "Left", Left);
    Width = ini.ReadInteger("Window", "Width", Width);
    Height = ini.ReadInteger("Window", "Height", Height);
    State = ini.ReadInteger("Window", "State", State);
    if (State < 0 || State > 2)
        State = 0;
    return true;
}

// The chain stops at the first key that fails, so later keys are then not attempted.
bool TConsoleSettings::Write(const std::string& fileName) const {
    TIniFile ini(fileName);
    if (!ini.LoadOk())
        return false;
    bool ok = WriteFont(ini, "Console", ConsoleFont) && ini.WriteInteger("Console", "TextColor", TextColor) &&
              ini.WriteInteger("Console", "InputTextColor", InputTextColor) &&
              ini.WriteInteger("Console", "BackColor", BackColor) && ini.WriteBool("Console", "WordWrap", WordWrap) &&
              WriteFont(ini, "Command", CommandFont) && ini.WriteInteger("Command", "TextColor", CommandTextColor) &&
              ini.WriteInteger("Command", "BackColor", CommandBackColor) && ini.WriteInteger("Window", "State", State);
    if (ok && State == 0)
        ok = ini.WriteInteger("Window", "Top", Top) && ini.WriteInteger("Window", "Left", Left) &&
             ini.WriteInteger("Window", "Width", Width) && ini.WriteInteger("Window", "Height", Height);
    return ok;
}

// An existing file must itself be writable, while for a missing one the folder must be, since the
// file has to be created there. A read-only Consoler.ini in a writable folder thus leads to the
// per-user path.
std::string ConsoleSettingsFile(const std::string& programDir) {
    const std::string beside = (std::filesystem::path(programDir) / "Consoler.ini").string();
    if (std::filesystem::exists(beside) ? access(beside.c_str(), W_OK) == 0 : access(programDir.c_str(), W_OK) == 0)
        return beside;
    std::filesystem::path folder;
    // An empty XDG_CONFIG_HOME counts as unset. With neither variable set, the path is relative to
    // the working directory.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"))
        folder = std::filesystem::path(home) / ".config";
    folder /= "quarvel";
    std::error_code error;
    // The error code keeps a failure from throwing; the path is returned all the same.
    std::filesystem::create_directories(folder, error);
    return (folder / "Consoler.ini").string();
}

// Inserts at the position, not always at the end. With a, b, c and position 3, two Ups lead to b
// at 1; adding d gives a, d, b, c and position 2, so the next Up returns d. Repeated lines are
// kept.
void TConsoleHistory::Add(const std::string& line) {
    if (line.empty())
        return;
    // Down on an empty history leaves the position at -1: the line then goes first.
    const int at = std::clamp(position, 0, static_cast<int>(lines.size()));
    lines.insert(lines.begin() + at, line);
    position = at + 1;
}

// Stops at the first entry and returns it again on further calls. An empty history gives false
// with the position at 0.
bool TConsoleHistory::Up(std::string& line) {
    position = position - 1 <= 0 ? 0 : position - 1;
    if (position >= static_cast<int>(lines.size()))
        return false;
    line = lines[static_cast<size_t>(position)];
    return true;
}

// Stops at the last entry. With three lines and position 3, right after sending, the position goes
// to 4, is set back to 2, and the last line is returned.
bool TConsoleHistory::Down(std::string& line) {
    const int count = static_cast<int>(lines.size());
    position += 1;
    if (position >= count)
        position = count - 1;
    if (position < 0 || position >= count)
        return false;
    line = lines[static_cast<size_t>(position)];
    return true;
}

TRichText ConsoleRichText(const std::string& text, TColor outputColor, TColor commandColor) {
    TRichFont output;
    output.Name = "Courier New";
    // RTF counts font sizes in half points, so this is 9 points.
    output.HalfPoints = 18;
    output.Color = outputColor;
    TRichFont command = output;
    command.Color = commandColor;
    TRichText rich;
    size_t start = 0;
    // The bound is inclusive so that the text after a final line end counts as a line: "a\n" gives
    // two lines, the second empty, and an empty text gives one.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        // Echoed commands start with '>'; each line keeps its own colour, the empty ones too.
        rich.Lines.push_back({});
        rich.Lines.back().Font = line.rfind('>', 0) == 0 ? command : output;
        if (!line.empty())
            rich.Append(line, rich.Lines.back().Font);
        start = end + 1;
    }
    return rich;
}
