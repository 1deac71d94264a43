// Each plug-in through its real .so, loaded by name, with the IDE's way of calling it.
#include "PluginCall.h"

#include <gtest/gtest.h>

namespace {

// An empty list with a type of its own, since EXPECT_EQ cannot deduce one from a bare {}.
const std::vector<std::string> noLines;

// One captured output and what the plug-in must make of it. The expected counters are their values
// after the call, not the number of messages found: a row that starts at 10 errors and finds two
// more expects 12.
struct TCase {
    const char* command;
    std::string output;
    // In the order of emission and compared as a whole, so a missing, extra or reordered line
    // fails the row.
    std::vector<std::string> lines;
    // Signed because a count can end below zero: Heron, given 0 errors and 5 warnings and two
    // error lines, ends at 0 + 2 - 5 = -3.
    int32_t errors;
    int32_t warnings;
    // What the counters hold before the call. These two stay last so that a row which starts from
    // zero can leave them out.
    int32_t errorsBefore = 0;
    int32_t warningsBefore = 0;
};

// Runs a whole table through one TPluginCall, row after row, so something a plug-in carried over
// from one row could show as a failure in a later one.
void RunTable(const char* plugin, const std::vector<TCase>& cases) {
    TPluginCall call(plugin);
    // A failed ASSERT returns from this function only, not from the TEST that called it. That is
    // enough as long as the table is the last thing a test does.
    ASSERT_TRUE(call.Ready()) << call.Error();
    for (const TCase& c : cases) {
        // The checks below are shared by all tables, so a failure's own text would not tell which
        // row it came from. The trace adds plug-in, command and output.
        SCOPED_TRACE(std::string(plugin) + " " + c.command + ": " + c.output);
        // Run takes the output first and the command second, the reverse of their order in TCase.
        TPluginResult r = call.Run(c.output, c.command, c.errorsBefore, c.warningsBefore);
        // 1 means that the command name was known, whatever the output held, so a row for an
        // unknown name does not belong in these tables.
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_EQ(r.warnings, c.warnings);
    }
}

// The contract tests that loop over this list pick up a new plug-in as soon as it is added. Its
// message formats still need a table test of their own.
const char* const pluginNames[] = {"Heron.so", "Egret.so", "Crane.so", "Stork.so", "Ibis.so", "Plover.so"};
// The spelling counts to the last character: the contract test below expects a name in another
// case, or with a blank at its end, to be refused.
const char* const commandNames[] = {"C Compiler",  "C++ Compiler",   "Resource Compiler", "Linker(CUI)",
                                    "Linker(GUI)", "Linker for DLL", "Linker for Lib"};

} // namespace

// A known name gives 1 even when there is nothing to read. An unknown one gives 0, emits nothing
// and leaves both counters at the values the caller passed in.
TEST(PluginContractTest, KnownNamesAreHandledOthersLeaveEverythingAlone) {
    for (const char* plugin : pluginNames) {
        TPluginCall call(plugin);
        ASSERT_TRUE(call.Ready()) << plugin << ": " << call.Error();
        for (const char* command : commandNames) {
            // With empty output, the result of 1 can only come from the name, not from a message
            // found in the text.
            TPluginResult r = call.Run("", command);
            EXPECT_EQ(r.result, 1) << plugin << " " << command;
            EXPECT_EQ(r.lines, noLines) << plugin << " " << command;
        }
        // Near misses, each aimed at a comparison that is too loose: one that ignores case, one
        // that trims blanks, one that accepts a part of a name. "Linker" is the beginning of four
        // known names.
        for (const char* command : {"c compiler", "Compiler", "", "C Compiler ", "Linker"}) {
            // The text holds messages in two tools' forms, so a plug-in that reads it before
            // checking the name has something to emit or count. The counters start at 7 and 9,
            // different and not zero, so that a reset or a swap shows as well.
            TPluginResult r = call.Run("a.c:1: error: x\nError! E1: y\n", command, 7, 9);
            EXPECT_EQ(r.result, 0) << plugin << " '" << command << "'";
            EXPECT_EQ(r.lines, noLines);
            EXPECT_EQ(r.errors, 7);
            EXPECT_EQ(r.warnings, 9);
        }
    }
}

// Compares the two runs with each other instead of with fixed lines, so the test stays valid for
// each plug-in's own format. What the lines should look like is left to the tables.
TEST(PluginContractTest, BothGuiAndConsoleLinkerNamesGiveTheSameResult) {
    // One text for all the plug-ins: it mixes the linker message forms of the different tools, so
    // that each plug-in finds at least one line to report.
    const std::string output = "/usr/bin/ld: x.o: in function `main':\nx.c:(.text+0x5): undefined reference to `f'\n"
                               "Error: Unresolved external _f\nx.obj : warning LNK4075: y\nError! E2028: z\n"
                               "OPTLINK : Warning 2: w\n";
    for (const char* plugin : pluginNames) {
        TPluginCall call(plugin);
        TPluginResult cui = call.Run(output, "Linker(CUI)");
        TPluginResult gui = call.Run(output, "Linker(GUI)");
        EXPECT_EQ(cui.lines, gui.lines) << plugin;
        EXPECT_EQ(cui.errors, gui.errors) << plugin;
        EXPECT_EQ(cui.warnings, gui.warnings) << plugin;
        // Two empty results would also be equal, and the comparisons above would then prove
        // nothing.
        EXPECT_FALSE(cui.lines.empty()) << plugin;
    }
}

// First come outputs made of line ends alone, which must give neither lines nor counts. Then comes
// a text whose last line has no line end, where a loop that looks for LF could lose the line or
// its last character.
TEST(PluginContractTest, LineLoopKeepsLastCharacterAndPassesOverEmptyLines) {
    // Every plug-in: a trailing CR goes, nothing else; empty lines (LF LF, CR LF CR LF) are not emitted.
    for (const char* plugin : pluginNames) {
        TPluginCall call(plugin);
        // A line that holds only a CR is empty once the CR is cut, so the check for empty lines
        // has to come after that cut. Done the other way round, "\r\n" would emit an empty line.
        for (const char* output : {"\n\n", "\r\n\r\n", "\r\n", ""}) {
            TPluginResult r = call.Run(output, "C Compiler");
            EXPECT_EQ(r.lines, noLines) << plugin;
            EXPECT_EQ(r.errors, 0) << plugin;
            EXPECT_EQ(r.warnings, 0) << plugin;
        }
        // Only the ends of the lines are compared, because their beginnings differ by plug-in:
        // Heron puts a tag before a linker error, while Crane shows it as it came.
        TPluginResult r = call.Run("Error: x\r\n\r\nError: yz", "Linker for DLL");
        // The indexing below needs both lines, hence an ASSERT. A count of three would mean that
        // the empty line in the middle was emitted.
        ASSERT_EQ(r.lines.size(), 2u) << plugin;
        // The input has a CR right after the x, so any other last character means that the CR
        // stayed or that too much was cut.
        EXPECT_EQ(r.lines[0].substr(r.lines[0].size() - 1), "x") << plugin;
        // The text stops at the z without LF. Taking the end one character too early would leave "
        // y" here.
        EXPECT_EQ(r.lines[1].substr(r.lines[1].size() - 2), "yz") << plugin;
    }
}

// The message is 14 characters of position and kind plus 150,000 of text, far more than the buffer
// takes. It must come out as one shortened line that is still tagged and counted.
TEST(PluginContractTest, OverlongLineIsCutToWhatTheCaptureBufferHolds) {
    std::string message = "a.c:1: error: " + std::string(150000, 'x');
    TPluginCall call("Heron.so");
    TPluginResult r = call.Run(message + "\n", "C Compiler");
    // The part that does not fit is dropped, not emitted as a second line.
    ASSERT_EQ(r.lines.size(), 1u);
    // The limit covers the tag too: 8 characters of "[Error] ", 14 of "a.c:1: error: " and 102,377
    // of the x's make 102,399.
    EXPECT_EQ(r.lines[0].size(), 102399u); // the IDE's 102,400-byte buffer less the NUL
    // The cut takes from the end, so the tag and the position, 8 + 14 = 22 characters, survive.
    EXPECT_EQ(r.lines[0].substr(0, 22), "[Error] a.c:1: error: ");
    EXPECT_EQ(r.errors, 1);
}

// The kind must come from the message's own wording, not from any "error" or "warning" in the
// line: an undefined reference to `warning_hook' is an error, and "#warning error: later" is a
// warning. Shown and counted are separate matters: the long compiler row emits seven lines but
// counts 2 errors and 1 warning.
TEST(HeronTest, Table) {
    // The second line of an include chain. Its 17 blanks match the length of "In file included ",
    // which puts this "from" below the first one. Neither line of the chain is to be shown.
    const std::string from17 = std::string(17, ' ') + "from b.c:2:";
    RunTable(
        "Heron.so",
        {
            {"C Compiler",
             "a.c: In function main:\r\na.c:3: error: x undeclared\r\na.c:4: warning: y set but not read\r\n",
             {"[Error] a.c:3: error: x undeclared", "[Warning] a.c:4: warning: y set but not read"},
             1,
             1},
            {"C Compiler",
             "In file included from a.h:1,\r\n" + from17 + "\r\nb.c:5: error: x\r\n",
             {"[Error] b.c:5: error: x"},
             1,
             0},
            // The same include chain as GCC prints it here, with LF only.
            {"C++ Compiler",
             "In file included from a.h:1,\n" + from17 + "\nb.c:5: error: x\n",
             {"[Error] b.c:5: error: x"},
             1,
             0},
            {"C Compiler", "b.c:5: error: x", {"[Error] b.c:5: error: x"}, 1, 0},
            // Paths stay as the tool printed them on a host without drive letters, messages always.
            {"C Compiler", "c:/src/a.c:7: warning: x/y\r\n", {"[Warning] c:/src/a.c:7: warning: x/y"}, 0, 1},
            {"Linker(CUI)",
             "//c/mingw/lib/crt2.o: undefined reference\r\n",
             {"[Error] //c/mingw/lib/crt2.o: undefined reference"},
             1,
             0},
            {"Linker for Lib",
             "a - x.o\r\nr - y.o\r\nCreating archive libx.a\r\nar.exe: creating libx.a\r\nar: creating libx.a\n",
             {},
             0,
             0},
            {"Linker for Lib",
             "ar: missing.o: No such file or directory\nar: `u' modifier ignored since `D' is the default\n",
             {"[Error] ar: missing.o: No such file or directory",
              "[Warning] ar: `u' modifier ignored since `D' is the default"},
             1,
             1},
            {"Linker for DLL",
             "Creating library file: libx.dll.a\nx: no export definition file provided\ny may not be what you "
             "want\nCannot export Warnings_table: symbol not found\n",
             {"[Warning] x: no export definition file provided", "[Warning] y may not be what you want",
              "[Error] Cannot export Warnings_table: symbol not found"},
             1,
             2},
            // The linker's own "Warning:" is a warning, whatever its case.
            {"Linker for DLL",
             "Warning: resolving _x by linking to __imp__x\n",
             {"[Warning] Warning: resolving _x by linking to __imp__x"},
             0,
             1},
            // The counter the caller passes for warnings is taken off the error count as a whole.
            {"C Compiler",
             "a.c:1: error: x\na.c:2: error: y\n",
             {"[Error] a.c:1: error: x", "[Error] a.c:2: error: y"},
             -3,
             5,
             0,
             5},
            // Current GCC: quoted source and carets are dropped, notes shown untagged and not counted.
            {"C Compiler",
             "b.c:7:5: error: 'x' undeclared\n    7 |     x = 1;\n      |     ^\n"
             "b.c:7:5: note: each undeclared identifier is reported only once\n"
             "b.c:3:1: note: include '<stdlib.h>'\n    2 | #include <stdio.h>\n  +++ |+#include <stdlib.h>\n"
             "b.c:1:2: warning: #warning error: later\n"
             "c.c:1:10: fatal error: nothere.h: No such file or directory\ncompilation terminated.\n"
             "cc1: some warnings being treated as errors\nb.c: At top level:\n",
             {"[Error] b.c:7:5: error: 'x' undeclared",
              "b.c:7:5: note: each undeclared identifier is reported only once", "b.c:3:1: note: include '<stdlib.h>'",
              "[Warning] b.c:1:2: warning: #warning error: later",
              "[Error] c.c:1:10: fatal error: nothere.h: No such file or directory", "compilation terminated.",
              "cc1: some warnings being treated as errors"},
             2,
             1},
            {"Linker(GUI)",
             "/usr/bin/ld: /tmp/cc.o: in function `main':\nu.c:(.text+0x5): undefined reference to `warning_hook'\n"
             "collect2: error: ld returned 1 exit status\n/usr/bin/ld: warning: x.o: missing .note.GNU-stack\n"
             "/usr/bin/ld: NOTE: This behaviour is deprecated\n",
             {"[Error] u.c:(.text+0x5): undefined reference to `warning_hook'",
              "[Error] collect2: error: ld returned 1 exit status",
              "[Warning] /usr/bin/ld: warning: x.o: missing .note.GNU-stack",
              "/usr/bin/ld: NOTE: This behaviour is deprecated"},
             2,
             1},
        });
}

// Much the same message forms as Heron's. The include chain has follow-up lines indented by 17 and
// by 4 blanks, and both must go, so the width of the indent must not matter. The line "At top
// level:" goes with them, which leaves the one warning.
TEST(EgretTest, Table) {
    RunTable("Egret.so",
             {
                 {"C Compiler", "a.c:3: error: x\n", {"[Error] a.c:3: error: x"}, 1, 0},
                 {"Resource Compiler", "a.c:3: error: x\r\n", {"[Error] a.c:3: error: x"}, 1, 0},
                 {"C Compiler",
                  "In file included from a.h:1,\n                 from b.c:2:\n    from c.c:3:\na.h: At top level:\n"
                  "a.h:1:12: warning: 'f' defined but not used\n",
                  {"[Warning] a.h:1:12: warning: 'f' defined but not used"},
                  0,
                  1},
                 // The archiver's report of a new archive is dropped; its failures are not.
                 {"Linker for Lib",
                  "/usr/bin/ar: creating libx.a\n\\bin\\ar: creating liby.a\n/usr/bin/ar: missing.o: No such file or "
                  "directory\n",
                  {"[Error] /usr/bin/ar: missing.o: No such file or directory"},
                  1,
                  0},
                 {"Linker(CUI)",
                  "//c/cygwin/lib/crt0.o: undefined reference\n",
                  {"[Error] //c/cygwin/lib/crt0.o: undefined reference"},
                  1,
                  0},
                 {"Linker for DLL",
                  "x: no export definition file provided\n",
                  {"[Warning] x: no export definition file provided"},
                  0,
                  1},
             });
}

// Compiler lines are rebuilt as tag, file, line, code and text: "Error E2451 C:\my src\a.c 5:
// Undefined symbol y" becomes "[Error] C:\my src\a.c:5: E2451 Undefined symbol y". Neither the
// drive's colon nor the blank in the folder name may be taken for the end of the file name. Linker
// and librarian lines are shown unchanged yet still counted, except summaries such as "No Errors".
TEST(CraneTest, Table) {
    // The row that starts at 10 errors and 3 warnings ends at 12 and 3: the fatal line and the
    // error line add one each, and unlike in Heron the warnings passed in take nothing off.
    RunTable(
        "Crane.so",
        {
            {"C Compiler",
             "Borland C++ 5.5.1 for Win32 Copyright (c) 1993, 2000 Borland\r\na.c:\r\n"
             "Warning W8004 C:\\src\\a.c 12: x is assigned a value that is never used\r\n"
             "Error E2451 C:\\src\\a.c 5: Undefined symbol y\r\n",
             {"Borland C++ 5.5.1 for Win32 Copyright (c) 1993, 2000 Borland",
              "[Warning] C:\\src\\a.c:12: W8004 x is assigned a value that is never used",
              "[Error] C:\\src\\a.c:5: E2451 Undefined symbol y"},
             1,
             1},
            // A fatal error is an error; a blank in the file name stays.
            {"C++ Compiler",
             "Turbo Incremental Link 5.00\nFatal F1003 a.c 1: Error directive\n"
             "Error E2451 C:\\my src\\a.c 5: Undefined symbol y\n",
             {"Turbo Incremental Link 5.00", "[Error] a.c:1: F1003 Error directive",
              "[Error] C:\\my src\\a.c:5: E2451 Undefined symbol y"},
             12,
             3,
             10,
             3},
            // No code after the kind word: counted, position left alone. No ": " to put the code behind: it
            // stays where it is.
            {"C Compiler",
             "Warning a.c 3: no code\nError E2451 no position\n",
             {"[Warning] a.c 3: no code", "[Error] E2451 no position"},
             1,
             1},
            {"Resource Compiler",
             "Error C:\\src\\a.rc 12 3: Expecting resource name\nWarning a.rc 4 1: odd\nBorland Resource "
             "Compiler\n",
             {"[Error] C:\\src\\a.rc:12:3: Expecting resource name", "[Warning] a.rc:4:1: odd",
              "Borland Resource Compiler"},
             1,
             1},
            {"Linker(CUI)",
             "Error: Unresolved external _main\r\nFatal: Unable to open file\r\nWarning: x\r\nTurbo Link\r\n",
             {"Error: Unresolved external _main", "Fatal: Unable to open file", "Warning: x", "Turbo Link"},
             2,
             1},
            {"Linker for Lib",
             "TLIB 4.5\nNo Errors\nno Warnings\nError: cannot open x.obj\nWarning: 'y' not found in library\n",
             {"TLIB 4.5", "No Errors", "no Warnings", "Error: cannot open x.obj", "Warning: 'y' not found in library"},
             1,
             1},
        });
}

// "C:\a.c(12): Warning! W201: ..." becomes "[Warning] C:\a.c:12: W201: ...", the kind word moving
// into the tag. Damaged positions still count as errors: with no file name the result starts at
// ":12:", and without the opening bracket the line stays whole behind its tag. Those two take the
// count from 3 to 5.
TEST(StorkTest, Table) {
    RunTable(
        "Stork.so",
        {
            {"C Compiler",
             "C:\\a.c(12): Warning! W201: Unreachable code\r\n"
             "C:\\src\\a.c(12): Error! E1009: Expecting a semicolon\r\n",
             {"[Warning] C:\\a.c:12: W201: Unreachable code", "[Error] C:\\src\\a.c:12: E1009: Expecting a semicolon"},
             1,
             1},
            {"C++ Compiler",
             "(12): Error! E1009: x\n12): Error! E1009: x\nwcc386 a.c\n\n",
             {"[Error] :12: E1009: x", "[Error] 12): Error! E1009: x", "wcc386 a.c"},
             5,
             2,
             3,
             2},
            {"Linker for Lib",
             "Error! E2028: x is an undefined reference\nWarning! W1008: cannot open y\ncreating a DOS "
             "executable\n",
             {"Error! E2028: x is an undefined reference", "Warning! W1008: cannot open y",
              "creating a DOS executable"},
             1,
             1},
        });
}

// The kind is read right behind the position, so "error later" at the end of a warning's text does
// not make it an error. Further " : " in the text stay as they are. A fatal error counts as an
// error, which gives 2 and 1 in both rows, and the linker lines get no tag.
TEST(IbisTest, Table) {
    RunTable("Ibis.so",
             {
                 {"C Compiler",
                  "C:\\src\\a.cpp(7) : error C2065: x : undeclared identifier\r\n"
                  "a.cpp(8) : warning C4101: y : unreferenced local variable : error later\r\n"
                  "a.cpp(3) : fatal error C1083: Cannot open include file\r\na.cpp\r\n",
                  {"[Error] C:\\src\\a.cpp:7: C2065: x : undeclared identifier",
                   "[Warning] a.cpp:8: C4101: y : unreferenced local variable : error later",
                   "[Error] a.cpp:3: C1083: Cannot open include file", "a.cpp"},
                  2,
                  1},
                 {"Linker(GUI)",
                  "LINK : fatal error LNK1104: cannot open file x.lib\r\na.obj : warning LNK4075: ignoring\r\n"
                  "a.obj : error LNK2019: unresolved\r\n",
                  {"LINK : fatal error LNK1104: cannot open file x.lib", "a.obj : warning LNK4075: ignoring",
                   "a.obj : error LNK2019: unresolved"},
                  2,
                  1},
             });
}

// The kind word goes into the tag, but a number behind it stays: "Warning 2: possible ..." becomes
// "[Warning] a.c:4: 2: possible ...". In the librarian row the line with both "Error 2" and
// "Warning here" counts once, as an error, so the totals are 1 and 1.
TEST(PloverTest, Table) {
    RunTable("Plover.so",
             {
                 {"C Compiler",
                  "a.c(3) : Error: undefined identifier x\na.c(4) : Warning 2: possible unintended assignment\n",
                  {"[Error] a.c:3: undefined identifier x", "[Warning] a.c:4: 2: possible unintended assignment"},
                  1,
                  1},
                 {"Linker for Lib",
                  "lib : Warning : x\nOPTLINK : Error 2: y Warning here\nplain\n",
                  {"lib : Warning : x", "OPTLINK : Error 2: y Warning here", "plain"},
                  1,
                  1},
             });
}
