// The shared filter code on its own: the drive-letter rewrites with the host switch on (as on a host with
// drive letters), the continuation join, and the contract's guards.
#include "GccFilters.h"
#include "MessageFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the shared filter code directly, without loading a plug-in. RunHeronLike sends a text
// through RunHandleMessage with a table of the GCC filters, and Collect appends each emitted line
// to the vector that collected points to. The callback receives nothing but the line, so collected
// must be set before a call that can emit and is cleared afterwards, and two runs cannot overlap.
// Other tests call the continuation join, the quote-line check and the line emitter on their own.
std::vector<std::string>* collected = nullptr;

void Collect(const char* line) {
    collected->push_back(line);
}

constexpr TFilterTable heronLike = {{FilterGccCompilerOutput, FilterGccCompilerOutput, FilterGccCompilerOutput,
                                     FilterGccLinkerOutput, FilterGccLinkerOutput, FilterGccDllLinkerOutput,
                                     FilterGccLibrarianOutput}};

struct TRun {
    int32_t result;
    std::vector<std::string> lines;
};

TRun RunHeronLike(const std::string& output, const char* command, bool driveLetters) {
    TRun run;
    // Points into the local run, so it has to be cleared before the return, or it would outlive
    // the vector.
    collected = &run.lines;
    int32_t errors = 0;
    int32_t warnings = 0;
    run.result =
        RunHandleMessage(heronLike, output.c_str(), command, Collect, &errors, &warnings, TFilterOptions{driveLetters});
    collected = nullptr;
    return run;
}

} // namespace

TEST(DriveLetterRewriteTest, OnlyLeadingPathsInDriveFormAndOnlyWithTheHostSwitch) {
    struct TCase {
        const char* command;
        const char* output;
        const char* withDriveLetters;
    };
    const TCase cases[] = {
        {"Linker(CUI)", "//c/mingw/lib/crt2.o: undefined reference\r\n",
         "[Error] c:\\mingw\\lib\\crt2.o: undefined reference"},
        {"Linker for Lib", "//d/lib/x.a: archive has no index\n", "[Error] d:\\lib\\x.a: archive has no index"},
        {"Linker for DLL", "//c\n", "[Error] c:"},
        // The message after the path keeps its slashes.
        {"C Compiler", "c:/src/a.c:7: warning: x/y\r\n", "[Warning] c:\\src\\a.c:7: warning: x/y"},
        {"Linker(GUI)", "c:/a/b.o:c:/x/y.c:(.text+0x1): undefined reference to `f'\n",
         "[Error] c:\\a\\b.o:c:/x/y.c:(.text+0x1): undefined reference to `f'"},
        // Not the drive form: an absolute path of this kind, a short line, a compiler line.
        {"Linker(CUI)", "/usr/bin/ld: cannot find -lx\n", "[Error] /usr/bin/ld: cannot find -lx"},
        {"Linker(CUI)", "//\n", "[Error] //"},
        {"Linker(CUI)", "/\n", "[Error] /"},
        {"Linker(CUI)", "//1/x: bad\n", "[Error] //1/x: bad"},
        {"C Compiler", "//c/src/a.c:1: error: x\n", "[Error] //c/src/a.c:1: error: x"},
        {"C Compiler", "src/a.c:1: error: x/y\n", "[Error] src/a.c:1: error: x/y"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.output);
        TRun on = RunHeronLike(c.output, c.command, true);
        ASSERT_EQ(on.lines.size(), 1u);
        EXPECT_EQ(on.lines[0], c.withDriveLetters);
        // Without drive letters the line is shown as the tool printed it.
        TRun off = RunHeronLike(c.output, c.command, false);
        ASSERT_EQ(off.lines.size(), 1u);
        std::string printed = c.output;
        // Removes the line end, one or two characters, because emitted lines carry none.
        while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r'))
            printed.pop_back();
        // Drops the tag up to the first blank, so "[Error] //c" is compared as "//c". The tags
        // contain no blank themselves.
        EXPECT_EQ(off.lines[0].substr(off.lines[0].find(' ') + 1), printed);
    }
}

TEST(ContinuationJoinTest, JoinsIndentedContinuationsButNotQuotedSource) {
    struct TCase {
        const char* output;
        const char* joined;
    };
    // A line indented by three or more blanks is joined: the line break and three blanks go, the
    // rest stays. So "a\n   b\n    c\nd" gives "ab c\nd", the fourth blank before c being kept.
    // Two blanks are too few, and a first line has nothing to be joined to.
    const TCase cases[] = {
        {"In file included from a.h:1,\r\n                 from b.c:2:\r\nx\r\n",
         "In file included from a.h:1,              from b.c:2:\r\nx\r\n"},
        {"a\n   b\n    c\nd", "ab c\nd"},
        {"   first line stays\n", "   first line stays\n"},
        {"a\n  two blanks\n", "a\n  two blanks\n"},
        {"e: x\n    5 |   x = 1;\n      |   ^\n  +++ |+#include <a.h>\n",
         "e: x\n    5 |   x = 1;\n      |   ^\n  +++ |+#include <a.h>\n"},
        {"", ""},
    };
    for (const TCase& c : cases) {
        // The join edits its argument in place, so each case works on a copy.
        std::string text = c.output;
        JoinContinuationLines(text);
        EXPECT_EQ(text, c.joined) << c.output;
    }
}

TEST(ContinuationJoinTest, RecognisesSourceQuoteLines) {
    // The line number takes as many columns as it needs: from five digits on there is no blank before it.
    for (const char* line :
         {"    7 |   x = 1;", "      |   ^~~", "  +++ |+#include <stdlib.h>", " 1276 |  f()",
          "      |                       |", "12000 |     return x;", "123456 | }", "1234567 |", "7 | x"})
        EXPECT_TRUE(IsSourceQuoteLine(line)) << line;
    // Near misses: "12000| x" lacks the blank before the bar, "    7|x" lacks it too, "12000a | x"
    // has a letter beside the digits, and a bar or blanks alone are not enough.
    for (const char* line : {"a.c:1: error: x | y", "|", "7| x", "12000| x", "12000a | x", "x12000 | y",
                             "   from b.c:2:", "    7|x", "      "})
        EXPECT_FALSE(IsSourceQuoteLine(line)) << line;
}

TEST(HandleMessageGuardTest, NullArgumentsNeitherCrashNorCount) {
    std::vector<std::string> lines;
    collected = &lines;
    int32_t errors = 4;
    // Not zero at the start, so that a reset would show in the last check.
    int32_t warnings = 5;
    // A missing output still gives result 1, while a missing command, callback or error counter
    // gives 0.
    EXPECT_EQ(RunHandleMessage(heronLike, nullptr, "C Compiler", Collect, &errors, &warnings), 1);
    EXPECT_EQ(RunHandleMessage(heronLike, "a.c:1: error: x", nullptr, Collect, &errors, &warnings), 0);
    EXPECT_EQ(RunHandleMessage(heronLike, "a.c:1: error: x", "C Compiler", nullptr, &errors, &warnings), 0);
    EXPECT_EQ(RunHandleMessage(heronLike, "a.c:1: error: x", "C Compiler", Collect, nullptr, &warnings), 0);
    collected = nullptr;
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(warnings, 5);
}

TEST(LineEmitterTest, CutsOverlongLinesOnACharacterBoundary) {
    std::vector<std::string> lines;
    collected = &lines;
    TLineEmitter emitter(Collect);
    // "é" is two bytes; the cut at 102,399 bytes would fall inside one of them.
    std::string text = std::string(HandlerTextLimit - 10 - 1, 'x');
    for (int i = 0; i < 10; ++i)
        text += "\xc3\xa9";
    // The limit covers tag and text together. The tag has 8 bytes and the x's are 11 short of the
    // limit, so the first "é" begins at the limit minus 3.
    emitter.Emit("[Error] ", text);
    emitter.Emit("", "short");
    collected = nullptr;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_LE(lines[0].size(), HandlerTextLimit);
    // One whole "é" ends at the limit minus 1. The next would end one byte past the limit, so it
    // is dropped entirely rather than split.
    EXPECT_EQ(lines[0].size(), HandlerTextLimit - 1);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 2), "\xc3\xa9");
    EXPECT_EQ(lines[1], "short");
    // The shortened line counts like any other.
    EXPECT_EQ(emitter.Emitted(), 2);
}
