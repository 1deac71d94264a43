// libFuzzer target over Consoler.ini, the console window's settings: each input is stored as the file, read as the
// window reads it, written over it as the window writes it and read back, which must give the same settings. A
// difference is printed before the abort. Built by scripts/fuzz (group consoler).
#include "ConsoleModel.h"
#include "FuzzCheck.h"
#include "TempDir.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string Fields(const TConsoleFont& font) {
    return "[" + Visible(font.Name) + "] " + std::to_string(font.Size) + " " + std::to_string(font.Style);
}

// Every setting the file keeps; placed: whether the file holds the window's place.
std::string Fields(const TConsoleSettings& s, bool placed) {
    return "console " + Fields(s.ConsoleFont) + " colours " + std::to_string(s.TextColor) + " " +
           std::to_string(s.InputTextColor) + " " + std::to_string(s.BackColor) + " wrap " +
           std::to_string(s.WordWrap) + "\ncommand " + Fields(s.CommandFont) + " colours " +
           std::to_string(s.CommandTextColor) + " " + std::to_string(s.CommandBackColor) + "\nstate " +
           std::to_string(s.State) + " placed " + std::to_string(placed) + " at " + std::to_string(s.Left) + "," +
           std::to_string(s.Top) + " size " + std::to_string(s.Width) + "x" + std::to_string(s.Height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TTempDir dir;
    const std::string file = dir.Write("Consoler.ini", std::string(reinterpret_cast<const char*>(data), size));
    TConsoleSettings read;
    FuzzCheck(read.Read(file));
    FuzzCheck(read.Write(file));
    TConsoleSettings back;
    FuzzCheck(back.Read(file));
    // The window stores its place when it is in the normal state.
    const std::string expected = Fields(read, read.PlaceStored || read.State == 0);
    const std::string found = Fields(back, back.PlaceStored);
    if (found != expected) {
        std::fprintf(stderr, "read:\n%s\nread back:\n%s\n", expected.c_str(), found.c_str());
        FuzzCheck(found == expected);
    }
    return 0;
}
