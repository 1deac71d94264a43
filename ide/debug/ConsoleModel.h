#pragma once
// The console window's logic without widgets: its settings file "Consoler.ini", the history of sent lines,
// and the rich-text form of its text.
#include <string>
#include <vector>

#include "Colors.h"
#include "RichText.h"

struct TConsoleFont {
    std::string Name = "Terminal";
    int Size = 9;
    int Style = 0; // bit 0 bold, bit 1 italic
};

struct TConsoleSettings {
    TConsoleFont ConsoleFont;
    TColor TextColor = 32768;
    TColor InputTextColor = 16777215;
    TColor BackColor = clNone;
    bool WordWrap = true;
    TConsoleFont CommandFont;
    TColor CommandTextColor = 32768;
    TColor CommandBackColor = clNone;
    int Top = 200, Left = 500, Width = 450, Height = 500;
    int State = 0; // 0 normal, 1 minimised, 2 maximised
    // The file holds a place of the window (else it is the preset one).
    bool PlaceStored = false;

    // Missing keys and values that are no numbers keep the defaults. False when the file exists but could not
    // be read: it must then not be written over.
    bool Read(const std::string& fileName);
    // The window's place only in the normal state. False when the file could not be written.
    bool Write(const std::string& fileName) const;
};

// Where "Consoler.ini" lives: beside the program when that folder may be written, else in the per-user folder.
std::string ConsoleSettingsFile(const std::string& programDir);

class TConsoleHistory {
public:
    // A line that was sent; an empty one is not kept.
    void Add(const std::string& line);
    // The entry for the Up and Down keys, or false (the key then does its usual work).
    bool Up(std::string& line);
    bool Down(std::string& line);
    const std::vector<std::string>& Lines() const { return lines; }
    int Position() const { return position; }

private:
    std::vector<std::string> lines;
    int position = 0;
};

// The console's text as rich text in one colour per line kind (lines starting with '>' are commands), as Save to
// File writes it.
TRichText ConsoleRichText(const std::string& text, TColor outputColor, TColor commandColor);
