/*
 * Builds, reads and writes the flat shortcut table. A group is known only by its position: action
 * i owns entries i * 5 to i * 5 + 4, and editor command c has group actionCount + c.
 * DesignedKeyMap makes a table from shortcut texts, LoadKeyMapFile and SaveKeyMapFile turn bytes
 * into entries and back, and MakeCommandList pairs texts with group numbers. The action count has
 * to be the same at each step, because another count shifts the editor groups.
 */
#include "KeyMap.h"

#include "AsciiText.h"
#include "TextFile.h"
#include "VirtualKeys.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

// The row number is the command's offset behind the action groups, so moving a row gives the keys
// in existing files to a different command.
const TEditorKeyCommand editorCommands[EditorKeyCommandCount] = {
    {12071, "ecUp", 38},
    {12072, "ecSelUp", 8230},
    {12073, "ecScrollUp", 16422},
    {12074, "ecDown", 40},
    {12075, "ecSelDown", 8232},
    {12076, "ecScrollDown", 16424},
    {12077, "ecLeft", 37},
    {12078, "ecSelLeft", 8229},
    {12079, "ecWordLeft", 16421},
    {12080, "ecSelWordLeft", 24613},
    {12081, "ecRight", 39},
    {12082, "ecSelRight", 8231},
    {12083, "ecWordRight", 16423},
    {12084, "ecSelWordRight", 24615},
    {12085, "ecPageDown", 34},
    {12086, "ecSelPageDown", 8226},
    {12087, "ecPageBottom", 16418},
    {12088, "ecSelPageBottom", 24610},
    {12089, "ecPageUp", 33},
    {12090, "ecSelPageUp", 8225},
    {12091, "ecPageTop", 16417},
    {12092, "ecSelPageTop", 24609},
    {12093, "ecLineStart", 36},
    {12094, "ecSelLineStart", 8228},
    {12095, "ecEditorTop", 16420},
    {12096, "ecSelEditorTop", 24612},
    {12097, "ecLineEnd", 35},
    {12098, "ecSelLineEnd", 8227},
    {12099, "ecEditorBottom", 16419},
    {12100, "ecSelEditorBottom", 24611},
    {12101, "ecToggleMode", 45},
    {12102, "ecDeleteChar", 46},
    {12103, "ecDeleteLastChar", 8},
    {12104, "ecDeleteLastWord", 16392},
    {12105, "ecLineBreak", 13},
    {12106, "ecTab", 9},
    {12107, "ecShiftTab", 8201},
    {12108, "ecBlockIndent", 24649},
    {12109, "ecBlockUnindent", 24661},
    {12110, "ecInsertLine", 16460},
    {12111, "ecDeleteWord", 16468},
    {12112, "ecDeleteLine", 16473},
    {12113, "ecMatchBracket", 24642},
};

} // namespace

const TEditorKeyCommand* EditorKeyCommands() {
    return editorCommands;
}

std::optional<std::vector<int32_t>> LoadKeyMapFile(const std::string& path, int actionCount) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return std::nullopt;
    // Both buffers start as zeros, so entries beyond the end of a short file read as empty.
    std::vector<int32_t> table(KeyMapEntries(actionCount), 0);
    std::vector<unsigned char> bytes(table.size() * 4, 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The end of the file keeps what was read; only a failure of the stream itself discards the table.
    if (in.bad())
        return std::nullopt;
    // Shifting makes the result independent of the machine's byte order: the bytes 26 20 00 00
    // (hex) give 0x2026, which is 8230.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<int32_t>(
            static_cast<uint32_t>(bytes[4 * i]) | static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
            static_cast<uint32_t>(bytes[4 * i + 2]) << 16 | static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
    return table;
}

bool SaveKeyMapFile(const std::string& path, const std::vector<int32_t>& table, std::string* error) {
    std::string bytes(table.size() * 4, '\0');
    for (size_t i = 0; i < table.size(); ++i) {
        // The unsigned copy keeps the shifts free of sign extension for negative entries.
        const auto v = static_cast<uint32_t>(table[i]);
        for (size_t b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    return WriteFileAtomic(path, bytes, error);
}

// The group must have KeyGroupSize readable entries. An empty primary does not end the scan, but a
// gap after it does: {0, 65, 0, 66, 0} gives Primary 0 and Secondary {65}.
TKeyGroup ApplicableGroup(const int32_t* group) {
    TKeyGroup g;
    g.Primary = group[0] & 0xFFFF;
    for (int j = 1; j < KeyGroupSize && group[j] != 0; ++j)
        g.Secondary.push_back(group[j] & 0xFFFF);
    return g;
}

std::vector<TKeyCommandItem> MakeCommandList(const std::vector<TKeyAction>& actions,
                                             const std::vector<std::string>& editorNames) {
    std::vector<TKeyCommandItem> items;
    // Skipped actions still count in the index: with three actions and Tag 0 on the second, the
    // listed groups are 0 and 2, and the editor commands start at 3.
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i].Tag != 0)
            items.push_back({actions[i].Category + ". " + actions[i].Caption, static_cast<int>(i)});
    for (size_t c = 0; c < editorNames.size() && c < EditorKeyCommandCount; ++c)
        items.push_back({"Edit. " + editorNames[c], static_cast<int>(actions.size() + c)});
    // The sort is stable, so items whose texts compare equal stay in table order.
    std::stable_sort(items.begin(), items.end(), [](const TKeyCommandItem& a, const TKeyCommandItem& b) {
        return CompareText(a.Text, b.Text) < 0;
    });
    return items;
}

std::vector<int32_t> DesignedKeyMap(const std::vector<std::vector<std::string>>& actionShortcuts) {
    const int actions = static_cast<int>(actionShortcuts.size());
    std::vector<int32_t> table(KeyMapEntries(actions), 0);
    for (int i = 0; i < actions; ++i) {
        int j = 0;
        // j advances only when a key is stored. A text that yields 0 therefore leaves no gap for
        // readers to stop at, and texts beyond the fifth key are dropped.
        for (const std::string& text : actionShortcuts[static_cast<size_t>(i)])
            if (int key = TextToShortCut(text) & 0xFFFF; key != 0 && j < KeyGroupSize)
                table[static_cast<size_t>(i * KeyGroupSize + j++)] = key;
    }
    for (int c = 0; c < EditorKeyCommandCount; ++c)
        table[static_cast<size_t>((actions + c) * KeyGroupSize)] = editorCommands[c].Designed;
    return table;
}
