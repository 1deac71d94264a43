// Random edits over column blocks and selected lines, checked against simple references: a grid of display cells
// for column blocks, the text as one string for selected lines, and the states before and after for Undo and Redo.
#include "SynEditModel.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int TabWidth = 4;

struct TRandom {
    std::mt19937 engine;
    explicit TRandom(unsigned seed) : engine(seed) {}
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
    // One to four lines of up to seven characters of the alphabet.
    std::vector<std::string> Lines(std::string_view alphabet) {
        std::vector<std::string> lines(static_cast<size_t>(Between(1, 4)));
        for (auto& line : lines)
            for (int n = Between(0, 7); n > 0; --n)
                line += alphabet[static_cast<size_t>(Between(0, static_cast<int>(alphabet.size()) - 1))];
        return lines;
    }
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    for (size_t at = 0;;) {
        const size_t next = text.find(separator, at);
        pieces.emplace_back(text.substr(at, next - at));
        if (next == std::string_view::npos)
            return pieces;
        at = next + separator.size();
    }
}

// A line's display cells, its tabs as the blanks they show, its first character at display column start.
std::string Cells(std::string_view line, int start = 1) {
    std::string cells;
    for (char c : line)
        cells.append(c == '\t' ? static_cast<size_t>(TabWidth - (start + cells.size() - 1) % TabWidth) : 1,
                     c == '\t' ? ' ' : c);
    return cells;
}

// A tab that starts at the display column or right of it (it moves to another stop when text before it changes).
bool TabFrom(std::string_view line, int display) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '\t' && static_cast<int>(Cells(line.substr(0, i)).size()) + 1 >= display)
            return true;
    return false;
}

} // namespace

// Typing, deleting and pasting over a column block: the display cells change as the same edit of a rectangle of
// cells says (tabs that an edge cuts are blanks), as long as no tab right of the block moves to another stop.
TEST(SelectionModesRandom, ColumnEditsAreRectangleEditsOfTheDisplayCells) {
    TMemoryClipboard clipboard;
    TRandom random(20261216);
    int checked = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::vector<std::string> lines = random.Lines("ab\t");
        const int count = static_cast<int>(lines.size());
        TSynEditModel m;
        m.SetClipboard(&clipboard);
        m.SetTabWidth(TabWidth);
        m.SetText(Joined(lines));
        // The block's ends are characters of their lines or lie past their ends; the lines between may have a tab cut.
        const int first = random.Between(1, count), last = random.Between(first, count);
        const TBufferCoord anchor{random.Between(1, m.LineLength(first) + 3), first};
        const TBufferCoord end{random.Between(1, m.LineLength(last) + 3), last};
        m.SetSelectionMode(TSynSelectionMode::smColumn);
        m.SetCaretAndSelection(end, anchor, end);
        const int c1 = m.CharToDisplayCol(first, anchor.Char), c2 = m.CharToDisplayCol(last, end.Char);
        const int left = std::min(c1, c2), right = std::max(c1, c2);
        const int op = random.Between(0, 2);
        // A paste goes where the block begins, or at the caret of a column caret (it is no selection). Its second row
        // may lie below the block, where text goes in at its left edge.
        const int pasteLine = left < right ? first : last;
        bool tabRightOfBlock = false;
        for (int line = 1; line <= count; ++line)
            tabRightOfBlock |= TabFrom(lines[static_cast<size_t>(line - 1)],
                                       op == 2 && line == pasteLine + 1 && line > last ? left : right);
        if (tabRightOfBlock)
            continue;
        ++checked;

        std::vector<std::string> cells;
        for (const auto& line : lines)
            cells.push_back(Cells(line));
        auto cut = [&](int line) {
            std::string& row = cells[static_cast<size_t>(line - 1)];
            if (static_cast<int>(row.size()) >= left)
                row.erase(static_cast<size_t>(left - 1), static_cast<size_t>(right - left));
        };
        auto put = [&](int line, const std::string& text) {
            if (static_cast<int>(cells.size()) < line)
                cells.resize(static_cast<size_t>(line));
            std::string& row = cells[static_cast<size_t>(line - 1)];
            row.resize(std::max(row.size(), static_cast<size_t>(left - 1)), ' ');
            row.insert(static_cast<size_t>(left - 1), text);
        };

        // What a block holds: its pieces shown from the block's left edge are the rectangle's cells.
        if (left < right) {
            std::vector<std::string> selected, expectedSelected;
            for (const auto& piece : Split(m.SelText(), "\r\n"))
                selected.push_back(Cells(piece, left));
            for (int line = first; line <= last; ++line) {
                const std::string& row = cells[static_cast<size_t>(line - 1)];
                expectedSelected.push_back(
                    static_cast<int>(row.size()) >= left
                        ? row.substr(static_cast<size_t>(left - 1), static_cast<size_t>(right - left))
                        : std::string());
            }
            ASSERT_EQ(selected, expectedSelected) << "round " << round;
        }

        if (op == 0) {
            m.ExecuteCommand(ecChar, 'X');
            for (int line = first; line <= last; ++line) {
                cut(line);
                put(line, "X");
            }
        } else if (op == 1) {
            if (left == right)
                continue; // a column caret deletes characters, not cells
            m.ExecuteCommand(random.Between(0, 1) ? ecDeleteChar : ecDeleteLastChar);
            for (int line = first; line <= last; ++line)
                cut(line);
        } else {
            clipboard.SetText("XY\nZW", true);
            m.ExecuteCommand(ecPaste);
            for (int line = first; line <= last; ++line)
                cut(line);
            put(pasteLine, "XY");
            put(pasteLine + 1, "ZW");
        }
        std::vector<std::string> shown;
        for (int line = 1; line <= m.LineCount(); ++line)
            shown.push_back(Cells(m.LineText(line)));
        ASSERT_EQ(shown, cells) << "round " << round << " op " << op << " block " << left << "-" << right;
    }
    EXPECT_GT(checked, 1000);
}

// Text typed or pasted over selected lines replaces them and their line breaks in the text as one string (in which
// every line, the last one too, ends in a line break).
TEST(SelectionModesRandom, TextOverSelectedLinesReplacesThemInTheWholeText) {
    TMemoryClipboard clipboard;
    TRandom random(59);
    const std::vector<std::string> pastes = {"P", "P\n", "P\nQ", "\n", "P\nQ\n"};
    for (int round = 0; round < 2000; ++round) {
        const std::vector<std::string> lines = random.Lines("ab");
        const int count = static_cast<int>(lines.size());
        TSynEditModel m;
        m.SetOptions(0);
        m.SetClipboard(&clipboard);
        m.SetText(Joined(lines));
        const int first = random.Between(1, count), last = random.Between(first, count);
        const TBufferCoord end{m.LineLength(last) + 1, last};
        m.SetSelectionMode(TSynSelectionMode::smLine);
        m.SetCaretAndSelection(end, {1, first}, end);
        if (!m.SelAvail())
            continue;
        std::string replacement;
        switch (random.Between(0, 3)) {
        case 0:
            m.ExecuteCommand(ecChar, 'x');
            replacement = "x";
            break;
        case 1:
            m.ExecuteCommand(random.Between(0, 1) ? ecDeleteChar : ecDeleteLastChar);
            break;
        case 2:
            m.ExecuteCommand(ecLineBreak);
            replacement = "\n";
            break;
        default:
            replacement = pastes[static_cast<size_t>(random.Between(0, static_cast<int>(pastes.size()) - 1))];
            clipboard.SetText(replacement, false);
            m.ExecuteCommand(ecPaste);
            break;
        }
        std::string expected = Joined(lines);
        size_t from = 0;
        for (int line = 1; line < first; ++line)
            from += lines[static_cast<size_t>(line - 1)].size() + 1;
        size_t to = from;
        for (int line = first; line <= last; ++line)
            to += lines[static_cast<size_t>(line - 1)].size() + 1;
        expected.replace(from, to - from, replacement);
        // The model keeps at least one line, and ends every line in a break.
        if (expected.empty() || expected.back() != '\n')
            expected += '\n';
        std::string text = m.Text();
        std::erase(text, '\r');
        ASSERT_EQ(text, expected) << "round " << round << " lines " << first << "-" << last;
    }
}

// Undo gives back the text, caret and selection from before a command, Redo those from after it.
TEST(SelectionModesRandom, UndoAndRedoGiveBackTheStatesAroundEachCommand) {
    TMemoryClipboard clipboard;
    TRandom random(4711);
    const std::vector<int> commands = {ecChar,     ecDeleteChar,  ecDeleteLastChar, ecLineBreak,  ecTab,
                                       ecShiftTab, ecBlockIndent, ecBlockUnindent,  ecDeleteWord, ecDeleteLastWord,
                                       ecPaste,    ecCut,         ecDeleteLine,     ecInsertLine};
    for (int round = 0; round < 3000; ++round) {
        const std::vector<std::string> lines = random.Lines("ab \t");
        const int count = static_cast<int>(lines.size());
        TSynEditModel m;
        m.SetClipboard(&clipboard);
        m.SetTabWidth(TabWidth);
        TSynEditorOptions options = eoScrollPastEol;
        for (TSynEditorOptions option : {eoTabIndent, eoTabsToSpaces, eoAutoIndent})
            if (random.Between(0, 1))
                options |= option;
        m.SetOptions(options);
        m.SetInsertMode(random.Between(0, 3) > 0);
        m.SetText(Joined(lines));
        const auto mode = static_cast<TSynSelectionMode>(random.Between(0, 2));
        m.SetSelectionMode(mode);
        const int anchorLine = random.Between(1, count), caretLine = random.Between(1, count);
        const TBufferCoord anchor{random.Between(1, m.LineLength(anchorLine) + 3), anchorLine};
        const TBufferCoord caret{random.Between(1, m.LineLength(caretLine) + 3), caretLine};
        m.SetCaretAndSelection(caret, anchor, caret);
        clipboard.SetText(random.Between(0, 1) ? "XY\nZW" : "p", random.Between(0, 1));
        auto state = [&] {
            return std::make_tuple(m.Text(), m.CaretXY(), m.BlockBegin(), m.BlockEnd(), m.SelectionMode());
        };
        const auto before = state();
        const int command = commands[static_cast<size_t>(random.Between(0, static_cast<int>(commands.size()) - 1))];
        m.ExecuteCommand(command, 'x');
        if (std::get<0>(state()) == std::get<0>(before))
            continue;
        const auto after = state();
        m.Undo();
        ASSERT_TRUE(state() == before) << "round " << round << " command " << command << " undo";
        m.Redo();
        ASSERT_TRUE(state() == after) << "round " << round << " command " << command << " redo";
    }
}
