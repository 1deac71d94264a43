// libFuzzer target over one list file of the Tools and Help menus (Tools.dat or Helps.dat, QV_FUZZ_LIST): each input
// is stored as the file, read as the IDE reads it, written as the IDE writes it and read back, which must give the
// same entries. A difference is printed before the abort. Built by scripts/fuzz (groups tools, helps).
#include "FuzzCheck.h"
#include "Help.h"
#include "TempDir.h"
#include "Tools.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every field of an entry, bytes shown as they are (each target uses one of them).
[[maybe_unused]] std::string Fields(const TTool& tool) {
    return "name=[" + tool.GetName() + "] program=[" + tool.GetProgram() + "] parameters=[" + tool.GetParameters() +
           "] dir=[" + tool.GetWorkingDir() + "] shortcut=" + std::to_string(tool.GetShortcut()) +
           " capture=" + std::to_string(tool.GetCaptureOutput()) + " mode=" + std::to_string(tool.GetOutputMode()) +
           " bits=" + std::to_string(tool.GetControlBits());
}

[[maybe_unused]] std::string Fields(const THelp& help) {
    return "name=[" + help.GetName() + "] type=" + std::to_string(help.GetType()) + " target=[" + help.GetTargetFile() +
           "] shortcut=" + std::to_string(help.GetShortcut());
}

template <typename TList> std::vector<std::string> Entries(const TList& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i)
        entries.push_back(Fields(*list.Get(i)));
    return entries;
}

void PrintEntries(const char* what, const std::vector<std::string>& entries) {
    std::fprintf(stderr, "%s:\n", what);
    for (const std::string& entry : entries)
        std::fprintf(stderr, "  %s\n", Visible(entry).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TTempDir dir;
    const std::string file = dir.Write("input.dat", std::string(reinterpret_cast<const char*>(data), size));
    QV_FUZZ_LIST read(file);
    if (!read.LoadFromFile()) {
        FuzzCheck(read.GetCount() == 0 && read.GetErrorCode() < 0);
        return 0;
    }
    // The IDE writes a list back over the file it came from.
    std::string error;
    FuzzCheck(read.SaveToFile(&error));
    QV_FUZZ_LIST back(file);
    FuzzCheck(back.LoadFromFile() == 1);
    if (Entries(back) != Entries(read)) {
        PrintEntries("read", Entries(read));
        PrintEntries("read back", Entries(back));
        FuzzCheck(Entries(back) == Entries(read));
    }
    return 0;
}
