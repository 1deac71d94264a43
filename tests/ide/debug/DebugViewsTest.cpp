// The debug windows' models on replies of the real gdb 13: rows, members, the memory dump and its caret.
#include "DebugViews.h"

#include "GdbFixture.h"
#include "GdbReplies.h"

#include <cmath>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {

// gdb as canned replies, read by the front end's own parsers.
class TCannedGdb : public TDebugQueries {
public:
    bool Answers() override { return answers; }
    int Evaluate(const std::string& expression, std::string& value) override {
        ++queries;
        return GdbReplies::EvaluatedValue(ReplyTo("p " + expression), value) ? 1 : 0;
    }
    int WhatIs(const std::string& expression, std::string& type) override {
        return GdbReplies::TypeOf(ReplyTo("whatis " + expression), type) ? 1 : 0;
    }
    bool InfoLocals(std::string& text) override {
        text = GdbReplies::LocalsText(ReplyTo("info locals"));
        return true;
    }
    int GetCurrentFunction(std::string& name) override {
        return GdbReplies::CurrentFunction(ReplyTo("backtrace 1"), name) ? 1 : 0;
    }
    bool ExamineMemory(const std::string& address, std::string& text) override {
        text = ReplyTo("x /184xb " + address);
        return true;
    }
    void SetVariable(const std::string& name, const std::string& value) override { set[name] = value; }
    void AskAll(std::vector<TDebugQuery>& batch) override {
        ++batches;
        if (whileAsking)
            whileAsking();
        TDebugQueries::AskAll(batch);
    }

    std::string ReplyTo(const std::string& command) {
        const auto it = replies.find(command);
        if (it != replies.end())
            return it->second;
        return more ? more(command) : "No symbol in current context.\n(gdb) ";
    }

    std::map<std::string, std::string> replies;
    // The reply to a command not in replies.
    std::function<std::string(const std::string&)> more;
    std::map<std::string, std::string> set;
    // What the user does while a batch waits for gdb.
    std::function<void()> whileAsking;
    bool answers = true;
    int queries = 0;
    int batches = 0;
};

std::string Shown(const TValueRow& row) {
    return row.Name + "=" + row.Value + (row.Changed ? " *" : "");
}

std::vector<std::string> Rows(const TRowSource& rows) {
    std::vector<std::string> out;
    for (long i = 0; i < rows.RowCount(); ++i)
        out.push_back(Shown(rows.Row(i)));
    return out;
}

TEST(DebugViews, UpdateRowMarksChanges) {
    TValueRows rows;
    EXPECT_EQ(rows.UpdateRow("a", "1"), 0u);
    EXPECT_EQ(rows.UpdateRow("b", "2"), 1u);
    EXPECT_EQ(rows.UpdateRow("a", "3"), 0u);
    EXPECT_EQ(Rows(rows), (std::vector<std::string>{"a=3 *", "b=2"}));
    rows.UpdateRow("a", "3");
    rows.UpdateRow("B", "2"); // names compare exactly
    EXPECT_EQ(Rows(rows), (std::vector<std::string>{"a=3", "b=2", "B=2"}));
}

TEST(DebugViews, SplitLocalsOfRealReplies) {
    TValueRows rows;
    DebugViews::SplitLocals(GdbReplies::LocalsText(Reply("info-locals-views")), rows);
    ASSERT_EQ(rows.Rows.size(), 6u);
    EXPECT_EQ(rows.Rows[0].Name, "o");
    EXPECT_EQ(rows.Rows[0].Value, "{n = 1, in = {a = 2, b = {3, 4, 5}}, name = \"a,b}\\000\\000\\000\"}");
    EXPECT_EQ(rows.Rows[2].Value, "0x7fffffffe648");
    EXPECT_EQ(rows.Rows[4].Name, "big");
    EXPECT_EQ(rows.Rows[4].Value.substr(0, 28), "<error reading variable big ");
    rows.Clear();
    DebugViews::SplitLocals(GdbReplies::LocalsText(Reply("info-locals-none")), rows);
    EXPECT_TRUE(rows.Rows.empty());
}

TEST(DebugViews, SplitMembers) {
    const struct {
        std::string value;
        std::vector<std::string> rows;
    } cases[] = {
        {"= {x = 1, y = 2}", {"x=1", "y=2"}},
        {"= {n = 1, in = {a = 2, b = {3, 4, 5}}, name = \"a,b}\\000\\000\\000\"}",
         {"n=1", "in={a = 2, b = {3, 4, 5}}", "name=\"a,b}\\000\\000\\000\""}},
        // Commas, braces and "= " inside strings and character literals belong to the value.
        {"= {s = \"x = y, }\", c = 44 ',', d = 125 '}', q = 34 '\"', e = 39 '\\''}",
         {"s=\"x = y, }\"", "c=44 ','", "d=125 '}'", "q=34 '\"'", "e=39 '\\''"}},
        {"= {s = \"a\\\"b, c\", n = 2}", {"s=\"a\\\"b, c\"", "n=2"}},
        // Folded pretty output has no blank after the commas.
        {"= {n = 1,in = {a = 2,b = {3,4,5}},d = 1.5}", {"n=1", "in={a = 2,b = {3,4,5}}", "d=1.5"}},
        {"= 42", {}},
        {"= {1, 2, 3}", {}},
        {"= {{x = 1}, {x = 2}}", {}},
    };
    for (const auto& c : cases) {
        TValueRows rows;
        DebugViews::SplitMembers(c.value, rows);
        EXPECT_EQ(Rows(rows), c.rows) << c.value;
    }
    TValueRows rows;
    std::string value;
    ASSERT_TRUE(GdbReplies::EvaluatedValue(Reply("print-pretty"), value));
    DebugViews::SplitMembers(value, rows);
    ASSERT_EQ(rows.Rows.size(), 10u);
    EXPECT_EQ(rows.Rows[1].Name, "in");
    EXPECT_EQ(rows.Rows[2].Value, "\"abc\\000\\000\\000\\000\"");
}

TEST(DebugViews, ArraySizeAndNames) {
    EXPECT_EQ(DebugViews::ArraySize("int [3]"), 3);
    EXPECT_EQ(DebugViews::ArraySize("char [4][5]"), 4);
    EXPECT_EQ(DebugViews::ArraySize("int [1000000]"), 1000000);
    EXPECT_EQ(DebugViews::ArraySize("int *"), 0);
    EXPECT_EQ(DebugViews::ArraySize("struct outer"), 0);
    EXPECT_EQ(DebugViews::ArraySize("int []"), 0);
    EXPECT_EQ(DebugViews::ArraySize("int [3"), 0);
    EXPECT_EQ(DebugViews::MemberName("o", "in"), "o.in");
    EXPECT_EQ(DebugViews::MemberName("o.in.b", "[2]"), "o.in.b[2]");
}

TEST(DebugViews, DumpOfRealReplies) {
    std::string address = "&x";
    std::vector<std::string> lines = DebugViews::DumpLines(Reply("x-memory"), address);
    EXPECT_EQ(address, "0x7fffffffe674");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "0x7fffffffe674:\t70 e2 49 41 48 e6 ff ff   p.IAH...",
                         "0x7fffffffe67c:\tff 7f 00 00 01 00 00 00   ..",
                         "0x7fffffffe684:\t00 00 00 00 4a 92 df f7   ",
                     }));
    address = "&g";
    lines = DebugViews::DumpLines(Reply("x-memory-symbol"), address);
    EXPECT_EQ(address, "0x555555558010 ");
    EXPECT_EQ(lines[0], "0x555555558010 :\t07 00 00 00 00 00 00 00   .");
    EXPECT_EQ(lines[2], "0x555555558020 :\t00 00 00 00 00 00 00 00   ");
    // An unreadable address: gdb's line as it came with the three blanks every line gets, and the address box
    // keeps its text.
    address = "0";
    lines = DebugViews::DumpLines(Reply("x-memory-unreadable"), address);
    EXPECT_EQ(address, "0");
    EXPECT_EQ(lines, (std::vector<std::string>{"0x0:\tCannot access memory at address 0x0   "}));
    // Control bytes cannot break a line; a line cut short is a message.
    address.clear();
    lines = DebugViews::DumpLines("0x10:\t0x41\t0x0a\t0x09\t0x42\t0x00\t0x43\t0x44\t0x45\n0x18:\t0x4\n(gdb) ", address);
    EXPECT_EQ(lines, (std::vector<std::string>{"0x10:\t41 0a 09 42 00 43 44 45   A..B", "0x18:\t0x4   "}));
    EXPECT_EQ(address, "0x10");
}

TEST(DebugViews, ParseHexByte) {
    const std::pair<std::string, int> cases[] = {{"0x00", 0},  {"0x0a", 10}, {"0xFF", 255}, {"0x7f", 127},
                                                 {"0x1g", 16}, {"12", 18},   {"0x", 0},     {"", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(DebugViews::ParseHexByte(text), value) << text;
}

TEST(DebugViews, CaretColumnsAndSnap) {
    const std::string line = "0x7fffffffe674:\t70 e2 49 41 48 e6 ff ff   p.IAH...";
    const std::set<int> columns = DebugViews::CaretColumns(line);
    ASSERT_EQ(columns.size(), 24u);
    // ':' at 0-based 14: the digits of the first byte at 1-based 17 and 18, the characters from 43.
    EXPECT_EQ(*columns.begin(), 17);
    EXPECT_EQ(line[16], '7');
    EXPECT_EQ(line[42], 'p');
    EXPECT_TRUE(columns.count(38) && columns.count(39) && !columns.count(40) && columns.count(43) && columns.count(50));
    EXPECT_TRUE(DebugViews::CaretColumns("Cannot access memory").empty());
    const struct {
        int x;
        bool backward;
        int result;
    } cases[] = {
        {1, false, 17},  // before the first digit
        {16, true, 17},  // Left from the first digit stays there
        {19, false, 20}, // the blank between two bytes, going right
        {19, true, 18},  // and going left
        {40, false, 43}, // Right from the eighth byte's last digit: the first character
        {42, true, 39},  // Left from the first character: the last digit
        {60, false, 50}, // past the end: the last column
        {45, false, 45},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DebugViews::SnapColumn(columns, c.x, c.backward), c.result) << c.x << " " << c.backward;
    EXPECT_EQ(DebugViews::SnapColumn({}, 7, false), 7);
}

TEST(DebugViews, LocalsFollowTheFunction) {
    TCannedGdb gdb;
    gdb.replies["backtrace 1"] = "#0  main () at /tmp/a.c:5\n(gdb) ";
    gdb.replies["info locals"] = "a = 1\nb = 2\n(gdb) ";
    TLocalsModel locals;
    locals.Refresh(gdb);
    EXPECT_EQ(locals.Context, " main () ");
    gdb.replies["info locals"] = "a = 5\n(gdb) ";
    locals.Refresh(gdb);
    EXPECT_EQ(Rows(locals.List), (std::vector<std::string>{"a=5 *", "b=2"})); // b went out of scope: kept
    locals.Refresh(gdb);
    EXPECT_EQ(Rows(locals.List), (std::vector<std::string>{"a=5", "b=2"}));
    gdb.replies["backtrace 1"] = "#0  add (x=1) at /tmp/a.c:2\n#1  main () at /tmp/a.c:5\n(gdb) ";
    gdb.replies["info locals"] = "s = 0\n(gdb) ";
    locals.Refresh(gdb);
    EXPECT_EQ(Rows(locals.List), (std::vector<std::string>{"s=0"}));
    // While the program runs nothing is asked and the rows wait for the next stop.
    gdb.answers = false;
    locals.Refresh(gdb);
    EXPECT_EQ(locals.Context, " add (x=1) ");
    EXPECT_EQ(Rows(locals.List), (std::vector<std::string>{"s=0"}));
    // A stop without a frame (a watch's call ended the stop's thread) shows nothing of the stop before.
    gdb.answers = true;
    gdb.replies["backtrace 1"] = "No stack.\n(gdb) ";
    locals.Refresh(gdb);
    EXPECT_EQ(locals.Context, "");
    EXPECT_TRUE(locals.List.Rows.empty());
}

TEST(DebugViews, WatchRules) {
    TCannedGdb gdb;
    gdb.replies["p t"] = "$1 = 3\n(gdb) ";
    std::vector<std::string> list;
    TWatchModel watch;
    EXPECT_FALSE(watch.AddWatch("t")); // no list bound
    watch.SetWatchList(&list);
    EXPECT_TRUE(watch.AddWatch("t"));
    EXPECT_TRUE(watch.AddWatch("nosuch"));
    EXPECT_FALSE(watch.AddWatch("t"));
    EXPECT_TRUE(watch.AddWatch("T"));
    watch.Refresh(gdb);
    EXPECT_EQ(Rows(watch.List), (std::vector<std::string>{"t=3", "nosuch= Not Available", "T= Not Available"}));
    // While the program runs the list changes and the values wait.
    gdb.answers = false;
    watch.RemoveWatch("nosuch");
    watch.Refresh(gdb);
    EXPECT_EQ(list, (std::vector<std::string>{"t", "T"}));
    EXPECT_EQ(Rows(watch.List), (std::vector<std::string>{"t=3", "T= Not Available"}));
    watch.DeleteAll();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(watch.List.Rows.empty());

    // Deleted while gdb answers (a call runs, the window serves the user), a watch stays deleted: one watch, then all,
    // also while a refresh of the deletion itself asks in between.
    gdb.answers = true;
    for (const char* expression : {"t", "u", "v"})
        watch.AddWatch(expression);
    gdb.whileAsking = [&] {
        gdb.whileAsking = nullptr;
        watch.RemoveWatch("u");
        watch.Refresh(gdb);
    };
    watch.Refresh(gdb);
    EXPECT_EQ(list, (std::vector<std::string>{"t", "v"}));
    EXPECT_EQ(Rows(watch.List), (std::vector<std::string>{"t=3", "v= Not Available"}));
    gdb.whileAsking = [&] {
        gdb.whileAsking = nullptr;
        watch.DeleteAll();
    };
    watch.Refresh(gdb);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(watch.List.Rows.empty());
}

TEST(DebugViews, InspectorRules) {
    TCannedGdb gdb;
    gdb.replies["whatis arr"] = Reply("whatis-array");
    for (int i = 0; i < 3; ++i)
        gdb.replies["p arr[" + std::to_string(i) + "]"] = "$1 = " + std::to_string(10 * (i + 1)) + "\n(gdb) ";
    gdb.replies["whatis o"] = "type = struct outer\n(gdb) ";
    gdb.replies["p o"] = Reply("print-nested-string");
    gdb.replies["whatis ptr"] = Reply("whatis-pointer");

    TInspectorModel inspector;
    inspector.Inspect(gdb, "arr");
    EXPECT_EQ(inspector.Info, "arr:int [3]");
    inspector.ReadElements(gdb, 0, 2);
    EXPECT_EQ(Rows(inspector), (std::vector<std::string>{"[0]=10", "[1]=20", "[2]=30"}));
    inspector.Inspect(gdb, "o");
    EXPECT_EQ(Rows(inspector),
              (std::vector<std::string>{"n=1", "in={a = 2, b = {3, 4, 5}}", "name=\"a,b}\\000\\000\\000\""}));
    inspector.Inspect(gdb, "nosuch");
    EXPECT_EQ(inspector.RowCount(), 0);
    EXPECT_TRUE(inspector.Info.empty());

    EXPECT_EQ(InspectOrChange(gdb, "arr", "{10, 20, 30}"), TInspectAction::Inspect);
    EXPECT_EQ(InspectOrChange(gdb, "o.in", "{a = 2, b = {3, 4, 5}}"), TInspectAction::Inspect);
    EXPECT_EQ(InspectOrChange(gdb, "ptr", "0x7fffffffe648"), TInspectAction::Change);
    EXPECT_EQ(MemoryAddressOf(gdb, "ptr"), "ptr");
    EXPECT_EQ(MemoryAddressOf(gdb, "o"), "&o");
}

TEST(DebugViews, TheInspectorListsEveryElementAndReadsThoseInView) {
    TCannedGdb gdb;
    gdb.replies["whatis big"] = "type = int [200000]\n(gdb) ";
    int factor = 3;
    gdb.more = [&](const std::string& command) {
        const long i = std::atol(command.c_str() + std::string("p big[").size());
        return "$1 = " + std::to_string(i == 7 ? factor * i : 3 * i) + "\n(gdb) ";
    };
    TInspectorModel inspector;
    inspector.Inspect(gdb, "big");
    EXPECT_EQ(inspector.RowCount(), 200000);
    EXPECT_EQ(gdb.queries, 0); // opened without reading an element
    EXPECT_EQ(Shown(inspector.Row(150000)), "[150000]=");
    // The rows in view, one batch; read rows are not asked again until the next stop.
    inspector.ReadElements(gdb, 149995, 150010);
    EXPECT_EQ(gdb.queries, 16);
    EXPECT_EQ(gdb.batches, 1);
    EXPECT_EQ(Shown(inspector.Row(150000)), "[150000]=450000");
    inspector.ReadElements(gdb, 150000, 150020);
    EXPECT_EQ(gdb.queries, 26);
    // Past the end nothing is asked.
    inspector.ReadElements(gdb, 199998, 250000);
    EXPECT_EQ(gdb.queries, 28);
    EXPECT_EQ(Shown(inspector.Row(199999)), "[199999]=599997");
    // A stop: the values read so far stay shown and are read again as they come into view, a changed one marked.
    inspector.ReadElements(gdb, 0, 9);
    factor = 5;
    inspector.Refresh(gdb);
    EXPECT_EQ(gdb.queries, 38);
    EXPECT_EQ(Shown(inspector.Row(7)), "[7]=21");
    inspector.ReadElements(gdb, 6, 8);
    EXPECT_EQ(gdb.queries, 41);
    EXPECT_EQ(Rows(inspector).size(), 200000u);
    EXPECT_EQ(Shown(inspector.Row(6)), "[6]=18");
    EXPECT_EQ(Shown(inspector.Row(7)), "[7]=35 *");
    EXPECT_EQ(Shown(inspector.Row(8)), "[8]=24");
    // An element gdb cannot read shows no value; another expression of the same type starts afresh.
    gdb.more = [](const std::string&) { return std::string("Cannot access memory at address 0x0\n(gdb) "); };
    gdb.replies["whatis other"] = "type = int [200000]\n(gdb) ";
    inspector.Inspect(gdb, "other");
    EXPECT_EQ(Shown(inspector.Row(7)), "[7]=");
    inspector.ReadElements(gdb, 7, 7);
    EXPECT_EQ(Shown(inspector.Row(7)), "[7]=");

    // An array too long to list whole lists its first elements.
    gdb.replies["whatis huge"] = "type = char [4294967296]\n(gdb) ";
    inspector.Inspect(gdb, "huge");
    EXPECT_EQ(inspector.Elements, 4294967296L);
    EXPECT_EQ(inspector.RowCount(), TInspectorModel::MaxElements);
}

TEST(DebugViews, EveryTextOfASelectedRowReadsWellOnNavy) {
    // WCAG's contrast ratio of two colours.
    const auto luminance = [](uint32_t rgb) {
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        for (int k = 0; k < 3; ++k) {
            const double c = ((rgb >> (16 - 8 * k)) & 0xFF) / 255.0;
            sum += weights[k] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const auto contrast = [&](uint32_t a, uint32_t b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    for (const bool changed : {false, true})
        for (const bool red : {false, true}) {
            const uint32_t text = DebugViews::CellTextColor(true, changed, red, 0x000000);
            EXPECT_GE(contrast(text, DebugViews::SelectedRowColor), 7.0) << changed << red;
        }
    // The changed mark stays visible on a selected Locals row, and in plain red elsewhere.
    EXPECT_NE(DebugViews::CellTextColor(true, true, true, 0), DebugViews::CellTextColor(true, false, true, 0));
    EXPECT_EQ(DebugViews::CellTextColor(true, true, false, 0), 0xFFFFFFu);
    EXPECT_EQ(DebugViews::CellTextColor(false, true, false, 0x123456), 0xFF0000u);
    EXPECT_EQ(DebugViews::CellTextColor(false, false, true, 0x123456), 0x123456u);
}

} // namespace
