// libFuzzer target over keys.dat: each input is stored as the file, read as the main window reads it, applied as
// the actions, the editors and the Shortcuts page apply it, written as the IDE writes it and read back, which must
// give the same table. Built by scripts/fuzz (group keys).
#include "EditingText.h"
#include "FuzzCheck.h"
#include "KeyAssign.h"
#include "KeyMap.h"
#include "SynEditKeyCmds.h"
#include "TempDir.h"
#include "VirtualKeys.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The actions of the shipped table (tests/fixtures/usertools/default_keys.dat is the table of 128 actions).
constexpr int ActionCount = 128;

const TTempDir& WorkDir() {
    static const TTempDir dir;
    return dir;
}

std::vector<TKeyCommandItem> CommandList() {
    std::vector<TKeyAction> actions;
    for (int i = 0; i < ActionCount; ++i)
        actions.push_back({"Category", "Action " + std::to_string(i), i % 7 == 0 ? 0 : 1});
    std::vector<std::string> editorNames;
    for (int c = 0; c < EditorKeyCommandCount; ++c)
        editorNames.push_back(EditorKeyCommands()[c].Name);
    return MakeCommandList(actions, editorNames);
}

// Each shortcut the Shortcuts page shows as a text means the same key when it is typed again.
void ShowShortcuts(const std::vector<int32_t>& table) {
    TKeyAssignModel page;
    page.LoadKeys(table.data(), ActionCount + EditorKeyCommandCount, CommandList());
    for (int item = 0; item < static_cast<int>(page.Commands().size()); ++item) {
        page.Select(item);
        for (const std::string& text : page.ShortcutTexts())
            if (!text.empty())
                FuzzCheck(ShortCutToText(TextToShortCut(text)) == text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = WorkDir().Write("keys.dat", std::string(reinterpret_cast<const char*>(data), size));
    const auto table = LoadKeyMapFile(file, ActionCount);
    FuzzCheck(table && table->size() == KeyMapEntries(ActionCount));

    for (int i = 0; i < ActionCount; ++i) {
        const TKeyGroup group = ApplicableGroup(&(*table)[static_cast<size_t>(i * KeyGroupSize)]);
        FuzzCheck(group.Secondary.size() < KeyGroupSize);
        ShortCutToQtKey(static_cast<TShortCut>(group.Primary));
        for (int key : group.Secondary)
            ShortCutToQtKey(static_cast<TShortCut>(key));
    }
    TSynEditKeyStrokes keystrokes;
    keystrokes.ResetDefaults();
    ApplyKeyMap(keystrokes, &(*table)[static_cast<size_t>(ActionCount * KeyGroupSize)]);
    FuzzCheck(keystrokes.Count() <= EditorKeyCommandCount * KeyGroupSize);
    ShowShortcuts(*table);

    const std::string written = WorkDir() / "written.dat";
    std::string error;
    FuzzCheck(SaveKeyMapFile(written, *table, &error));
    FuzzCheck(LoadKeyMapFile(written, ActionCount) == table);
    return 0;
}
