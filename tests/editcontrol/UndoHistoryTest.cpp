// Undo and redo give back exactly the texts the document had, step by step, also once the undo list is full: an
// undo step (a Replace All of any size, a paste, a typed letter) is kept or dropped whole.
#include "SynEditModel.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

std::string Lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

} // namespace

TEST(UndoHistory, ReplaceAllIsOneStepEvenOverTheUndoLimit) {
    struct {
        const char* what;
        int lines;
        int typedAfter; // letters typed at the end after the Replace All
        bool prompted;  // through the prompt, answered "Yes to all" at once, as the Replace dialog does
    } cases[] = {
        {"more replacements than the limit", 1500, 0, false},
        {"more replacements than the limit, prompted", 1500, 0, true},
        {"a full list, then typing", 1000, 30, false},
        {"a full list, then typing, prompted", 1000, 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSynEditModel m;
        ASSERT_EQ(m.MaxUndo(), 1024);
        const std::string original = Lines(c.lines, "ab");
        m.SetText(original);
        const std::string loaded = m.Text();
        TSynSearchOptions options = ssoMatchCase | ssoEntireScope | ssoReplaceAll;
        if (c.prompted) {
            options |= ssoPrompt | ssoReplace;
            m.OnReplaceText = [](const std::string&, const std::string&, int, int, TSynReplaceAction& action) {
                action = raReplaceAll;
            };
        }
        EXPECT_EQ(m.SearchReplace("a", "X", options), c.lines);
        const std::string replaced = m.Text();
        m.SetCaretXY({3, c.lines});
        for (int i = 0; i < c.typedAfter; ++i)
            m.ExecuteCommand(ecChar, U'z');
        for (int i = 0; i < c.typedAfter; ++i)
            m.Undo();
        EXPECT_EQ(m.Text(), replaced);
        ASSERT_TRUE(m.CanUndo());
        m.Undo();
        EXPECT_EQ(m.Text(), loaded);
        EXPECT_FALSE(m.CanUndo());
        EXPECT_FALSE(m.Modified());
        m.Redo();
        EXPECT_EQ(m.Text(), replaced);
    }
}

TEST(UndoHistory, LimitCountsSteps) {
    TSynEditModel m;
    m.SetMaxUndo(2);
    m.SetText(Lines(10, "ab"));
    const std::string original = m.Text();
    // Step 1: ten items, each replacement answered by itself.
    m.OnReplaceText = [](const std::string&, const std::string&, int, int, TSynReplaceAction& action) {
        action = raReplace;
    };
    m.SearchReplace("a", "X", ssoMatchCase | ssoEntireScope | ssoReplace | ssoReplaceAll | ssoPrompt);
    const std::string first = m.Text();
    m.SetCaretXY({1, 1});
    m.ExecuteCommand(ecChar, U'q'); // step 2
    EXPECT_EQ(m.UndoItemCount(), 11);
    m.ExecuteCommand(ecChar, U'r'); // step 3: the first step goes, all of it
    EXPECT_EQ(m.UndoItemCount(), 2);
    m.Undo();
    m.Undo();
    EXPECT_EQ(m.Text(), first);
    EXPECT_FALSE(m.CanUndo());
    EXPECT_TRUE(m.Modified()); // the loaded text is out of reach
    // Lowering the limit drops whole steps too.
    m.Redo();
    m.Redo();
    m.SetText(original);
    m.SetMaxUndo(0);
    m.SearchReplace("a", "X", ssoMatchCase | ssoEntireScope | ssoReplaceAll);
    m.ExecuteCommand(ecChar, U'q');
    m.SetMaxUndo(1);
    EXPECT_EQ(m.UndoItemCount(), 1);
    m.SetMaxUndo(0);
    m.SetText(original);
    m.SearchReplace("a", "X", ssoMatchCase | ssoEntireScope | ssoReplaceAll);
    m.SetMaxUndo(1);
    m.Undo();
    EXPECT_EQ(m.Text(), original);
}

// A CR alone inside a line is a character of it, as a loaded file may hold one. Text the document gives back itself
// (Undo, Redo, a moved selection, the unchanged parts of a line that Replace All puts back) keeps it so.
TEST(UndoHistory, ALoneCrStaysACharacter) {
    const TSynSearchOptions replaceAll = ssoMatchCase | ssoEntireScope | ssoReplaceAll;
    auto select = [](TBufferCoord from, TBufferCoord to) {
        return [=](TSynEditModel& m) { m.SetCaretAndSelection(to, from, to); };
    };
    struct {
        const char* what;
        std::string file;
        std::function<void(TSynEditModel&)> edit;
        std::string edited;
    } cases[] = {
        {"Replace All", "a\tb\rc\td\n", [&](TSynEditModel& m) { m.SearchReplace("\t", "-", replaceAll); },
         "a-b\rc-d\r\n"},
        {"Replace All backward", "a\tb\rc\td\n",
         [&](TSynEditModel& m) { m.SearchReplace("\t", "-", replaceAll | ssoBackwards); }, "a-b\rc-d\r\n"},
        {"a deleted selection over it", "ab\rcd\n",
         [&](TSynEditModel& m) {
             select({2, 1}, {5, 1})(m);
             m.ExecuteCommand(ecDeleteChar);
         },
         "ad\r\n"},
        {"a deleted selection of it and the line break after it", "a\r\r\nb\n",
         [&](TSynEditModel& m) {
             select({2, 1}, {1, 2})(m);
             m.ExecuteCommand(ecDeleteChar);
         },
         "ab\r\n"},
        {"a moved selection", "ab\rcd\nxy\n",
         [&](TSynEditModel& m) {
             select({2, 1}, {5, 1})(m);
             m.MoveSelectionTo({2, 2}, false);
         },
         "ad\r\nxb\rcy\r\n"},
        {"a moved column block", "ab\rcd\nxy\n",
         [&](TSynEditModel& m) {
             m.SetSelectionMode(TSynSelectionMode::smColumn);
             select({2, 1}, {5, 1})(m);
             m.MoveSelectionTo({1, 2}, false);
         },
         "ad\r\nb\rcxy\r\n"},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSynEditModel m;
        ASSERT_TRUE(m.LoadFromFile(dir.Write("lone-cr.txt", c.file)));
        const std::string loaded = m.Text();
        c.edit(m);
        EXPECT_EQ(m.Text(), c.edited);
        m.Undo();
        EXPECT_EQ(m.Text(), loaded);
        m.Redo();
        EXPECT_EQ(m.Text(), c.edited);
        m.Undo();
        EXPECT_EQ(m.Text(), loaded);
    }
}

// Random edits, undos and redos against the list of texts the document really had. Every edit here changes the text
// and makes one undo step; a small limit is crossed again and again. The saved state is tracked too: the document
// is unmodified exactly when it is back at the text it had when saved.
TEST(UndoHistory, RandomEditsUndoToTextsTheDocumentHad) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        for (int maxUndo : {1, 3, 8}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", limit " + std::to_string(maxUndo));
            std::mt19937 rng(seed * 100 + static_cast<unsigned>(maxUndo));
            auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
            TMemoryClipboard clipboard;
            TSynEditModel m;
            m.SetClipboard(&clipboard);
            m.SetMaxUndo(maxUndo);
            m.SetText("ab cd\naab\n\nbca");
            std::vector<std::string> history{m.Text()};
            size_t at = 0; // the current text's place in history
            int saved = 0; // the saved text's place, -1 once out of reach
            auto anywhere = [&] {
                const int line = 1 + pick(std::max(1, m.LineCount()));
                return TBufferCoord{1 + pick(m.LineLength(line) + 1), line};
            };
            auto randomText = [&](int maxLength) {
                static const char letters[] = "abc \n";
                std::string s;
                for (int n = pick(maxLength + 1); n > 0; --n)
                    s += letters[pick(5)];
                return s;
            };
            for (int op = 0; op < 600; ++op) {
                const std::string before = m.Text();
                const int kind = pick(10);
                if (kind == 0 && at > 0) {
                    m.Undo();
                    --at;
                    ASSERT_EQ(m.Text(), history[at]) << "undo, op " << op;
                } else if (kind == 1 && at + 1 < history.size()) {
                    m.Redo();
                    ++at;
                    ASSERT_EQ(m.Text(), history[at]) << "redo, op " << op;
                } else if (kind == 2) {
                    m.SetModified(false);
                    saved = static_cast<int>(at);
                    continue;
                } else {
                    // An edit: typing, deleting, pasting over a selection, Replace All.
                    if (kind <= 4 || before.size() < 8) {
                        m.SetCaretXY(anywhere());
                        m.ExecuteCommand(ecChar, U"xyz"[pick(3)]);
                    } else if (kind == 5) {
                        TBufferCoord pos = anywhere();
                        if (pos == TBufferCoord{1, 1})
                            pos = m.LineCount() > 1 ? TBufferCoord{1, 2} : TBufferCoord{2, 1};
                        m.SetCaretXY(pos);
                        m.ExecuteCommand(ecDeleteLastChar);
                    } else if (kind <= 7) {
                        const TBufferCoord a = anywhere(), b = anywhere();
                        m.SetCaretAndSelection(b, a, b);
                        std::string paste = randomText(6);
                        // Not the selected text itself: the text changes.
                        std::string crLf;
                        for (char ch : paste)
                            crLf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                        if (crLf == m.SelText())
                            paste += 'p';
                        clipboard.SetText(paste, false);
                        m.PasteFromClipboard();
                    } else {
                        const std::string text = m.Text();
                        const size_t from = static_cast<size_t>(pick(static_cast<int>(text.size())));
                        std::string pattern = text.substr(from, 1);
                        if (pattern == "\r" || pattern == "\n")
                            pattern = "a";
                        if (text.find(pattern) == std::string::npos)
                            continue;
                        std::string replace = randomText(3);
                        while (replace.size() == pattern.size())
                            replace += 'q';
                        TSynSearchOptions options = ssoMatchCase | ssoEntireScope | ssoReplaceAll;
                        int asked = 0;
                        if (pick(2)) {
                            // Prompted: the first occurrence replaced, the others answered at random (cancel too).
                            options |= ssoPrompt | ssoReplace;
                            m.OnReplaceText = [&](const std::string&, const std::string&, int, int,
                                                  TSynReplaceAction& action) {
                                action = asked++ == 0 ? raReplace : TSynReplaceAction(pick(4));
                            };
                        }
                        m.SearchReplace(pattern, replace, options);
                        m.OnReplaceText = nullptr;
                    }
                    ASSERT_NE(m.Text(), before) << "op " << op;
                    history.resize(at + 1);
                    if (saved > static_cast<int>(at))
                        saved = -1;
                    history.push_back(m.Text());
                    ++at;
                    // Only maxUndo steps stay undoable.
                    if (history.size() > static_cast<size_t>(maxUndo) + 1) {
                        history.erase(history.begin());
                        --at;
                        saved = saved > 0 ? saved - 1 : -1;
                    }
                }
                ASSERT_EQ(m.CanUndo(), at > 0) << "op " << op;
                ASSERT_EQ(m.CanRedo(), at + 1 < history.size()) << "op " << op;
                ASSERT_EQ(m.Modified(), saved != static_cast<int>(at)) << "op " << op;
            }
        }
    }
}

namespace {

void LoadBytes(TSynEditModel& m, std::string_view bytes) {
    TSynEditStringList loaded;
    loaded.LoadFromBytes(bytes);
    m.TakeLines(std::move(loaded));
}

// What saving writes.
std::string FileBytes(const TSynEditModel& m) {
    std::string bytes;
    m.Lines().WriteFileBytes([&](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

} // namespace

// Replacements that join and split lines, made at once, give the text and the bookmarks that the same replacements
// made one by one give, each one's After names the end of its text, and one Undo gives the file its very bytes back
// (mixed line ends, a CR inside a line, a last line without a break), Redo the replaced ones.
TEST(UndoHistory, ReplacementsThatJoinAndSplitLinesComeBackByteForByte) {
    const std::pair<const char*, std::string> files[] = {
        {"LF", "one\ntwo\nthree\nfour\n"},
        {"CR LF", "one\r\ntwo\r\nthree\r\nfour\r\n"},
        {"mixed, CR LF first", "one\r\ntwo\nthree\r\nfour\n"},
        {"mixed, LF first, no last break", "one\ntwo\r\nthree\r\nfour"},
        {"a CR inside a line", "o\rne\ntwo\r\r\nthree\nfour\r\n"},
    };
    using TRanges = std::vector<TSynEditModel::TReplacement>;
    // The ranges as (column, line) pairs of the text before; the end of a line asked from the model.
    const std::pair<const char*, std::function<TRanges(const TSynEditModel&)>> batches[] = {
        {"every line joined to the next",
         [](const TSynEditModel& m) {
             TRanges r;
             for (int line = 1; line < m.LineCount(); ++line)
                 r.push_back({{m.LineLength(line) + 1, line}, {1, line + 1}, " ", {}, {}});
             return r;
         }},
        {"every line split",
         [](const TSynEditModel& m) {
             TRanges r;
             for (int line = 1; line <= m.LineCount(); ++line)
                 r.push_back({{2, line}, {2, line}, "\n", {}, {}});
             return r;
         }},
        {"joined and split by one range, then a line taken whole",
         [](const TSynEditModel&) {
             return TRanges{{{3, 1}, {2, 3}, "X\nY\n", {}, {}}, {{1, 4}, {1, 5}, "", {}, {}}};
         }},
        {"ranges that meet at a line break",
         [](const TSynEditModel& m) {
             return TRanges{{{2, 1}, {m.LineLength(1) + 1, 1}, "-", {}, {}},
                            {{m.LineLength(1) + 1, 1}, {1, 2}, "\n\n", {}, {}},
                            {{1, 2}, {2, 2}, "", {}, {}}};
         }},
        {"the whole text",
         [](const TSynEditModel& m) {
             return TRanges{{{1, 1}, {m.LineLength(m.LineCount()) + 1, m.LineCount()}, "all\nof it", {}, {}}};
         }},
    };
    for (const auto& [fileName, file] : files)
        for (const auto& [batchName, makeRanges] : batches) {
            SCOPED_TRACE(std::string(fileName) + ", " + batchName);
            TSynEditModel once, single;
            LoadBytes(once, file);
            LoadBytes(single, file);
            ASSERT_EQ(FileBytes(once), file);
            for (int mark = 1; mark <= 4; ++mark) {
                once.SetBookMark(mark, 1, mark);
                single.SetBookMark(mark, 1, mark);
            }
            TRanges ranges = makeRanges(once);
            const TRanges copy = ranges;
            // From the last to the first, each single edit leaves the places of those before it as they were.
            for (auto r = copy.rbegin(); r != copy.rend(); ++r)
                single.ReplaceText(r->Start, r->End, r->Text);
            once.ReplaceTexts(ranges, ranges.size() - 1);
            const std::string replaced = FileBytes(once);
            EXPECT_EQ(replaced, FileBytes(single));
            for (int mark = 1; mark <= 4; ++mark) {
                int x = 0, y = 0, singleX = 0, singleY = 0;
                ASSERT_TRUE(once.GetBookMark(mark, x, y));
                ASSERT_TRUE(single.GetBookMark(mark, singleX, singleY));
                EXPECT_EQ(y, singleY) << "bookmark " << mark;
            }
            const std::string all = once.Text();
            for (size_t k = 0; k < copy.size(); ++k) {
                const std::string text = WithCrLf(copy[k].Text);
                const int at = once.RowColToCharIndex(ranges[k].After);
                ASSERT_GE(at, static_cast<int>(text.size())) << "range " << k;
                EXPECT_EQ(all.substr(static_cast<size_t>(at) - text.size(), text.size()), text) << "range " << k;
            }
            EXPECT_EQ(once.CaretXY(), ranges.back().After);
            EXPECT_EQ(once.UndoStepCount(), 1);
            once.Undo();
            EXPECT_EQ(FileBytes(once), file);
            EXPECT_FALSE(once.Modified());
            once.Redo();
            EXPECT_EQ(FileBytes(once), replaced);
            EXPECT_EQ(once.CaretXY(), ranges.back().After);
            once.Undo();
            EXPECT_EQ(FileBytes(once), file);
        }
    // A line break that a single edit took comes back with its own line end too.
    for (const auto& [fileName, file] : files)
        for (int line = 1; line < 4; ++line) {
            SCOPED_TRACE(std::string(fileName) + ", the break of line " + std::to_string(line));
            TSynEditModel m;
            LoadBytes(m, file);
            m.SetCaretXY({m.LineLength(line) + 1, line});
            m.ExecuteCommand(ecDeleteChar);
            m.Undo();
            EXPECT_EQ(FileBytes(m), file);
        }
}
