// Real output of this machine's gcc, g++, ld and ar, made by building faulty files, through Heron and Egret.
#include "PluginCall.h"
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Feeds real tool output to both GCC plug-ins and checks the tagged lines and counts that come
// back. For each test the fixture copies the faulty sources into a temporary directory, Build runs
// a tool there and returns its text, and Classify passes that text to Heron and Egret, compares
// the two and returns one result for the test's own checks. Tests that link or archive must first
// build their objects in the same directory. One test also replays a stored output, and a missing
// tool skips the tests.
const std::string fixtures = std::string(QV_FIXTURES_DIR) + "/msghandlers/";

// Runs a tool in dir with the messages in English, as the IDE's build thread captures them (one pipe for both
// streams). The exit code is of no interest here.
std::string ToolOutput(const std::vector<std::string>& argv, const std::string& dir, const char* locale = "C") {
    TProcess process;
    TProcessOptions options;
    options.environment = {{"LC_ALL", locale}, {"GCC_COLORS", ""}};
    // A failed start comes back as text, so it turns up in the messages of the checks that follow
    // instead of stopping the test here.
    if (!process.Start(argv, dir, options))
        return "cannot start: " + process.Error();
    // The output is complete only after the tool has ended, so the wait comes before it is taken.
    process.Wait();
    return process.TakeOutput();
}

bool HaveTools() {
    for (const char* tool : {"gcc", "g++", "ld", "ar"}) {
        TRunCapturedResult r = RunCaptured({tool, "--version"});
        // The tool must both start and accept --version; a command that exists but fails counts as
        // missing.
        if (!r.started || r.exitCode != 0)
            return false;
    }
    return true;
}

class GccOutputTest : public ::testing::Test {
protected:
    // The skip returns from SetUp at once, so nothing is copied, and gtest then leaves out the
    // test body.
    void SetUp() override {
        if (!HaveTools())
            GTEST_SKIP() << "gcc, g++, ld or ar missing";
        // Tools write objects next to the sources, so they work on copies and the fixtures stay
        // unchanged. The folder must be flat: copy_file throws on a subdirectory.
        for (const auto& entry : std::filesystem::directory_iterator(fixtures))
            std::filesystem::copy_file(entry.path(), dir.path / entry.path().filename());
    }

    // Both GCC plug-ins must see the same thing in output printed with LF line ends.
    TPluginResult Classify(const std::string& output, const char* command) {
        // Each plug-in object is a temporary that ends with its statement, so the two runs follow
        // one another. Both start with counts of 0, which makes the counts comparable.
        TPluginResult heron = TPluginCall("Heron.so").Run(output, command);
        TPluginResult egret = TPluginCall("Egret.so").Run(output, command);
        // These checks have to be EXPECT: a fatal gtest assertion returns without a value, which a
        // function with a result cannot do. A failure here still fails the calling test.
        EXPECT_EQ(heron.result, 1);
        EXPECT_EQ(heron.lines, egret.lines) << output;
        EXPECT_EQ(heron.errors, egret.errors);
        EXPECT_EQ(heron.warnings, egret.warnings);
        for (const std::string& line : heron.lines) {
            EXPECT_EQ(line.find('\r'), std::string::npos) << line;
            EXPECT_FALSE(line.empty());
            // Context lines never make it into the message window.
            EXPECT_EQ(line.find(": In function"), std::string::npos) << line;
            EXPECT_EQ(line.find(": in function `"), std::string::npos) << line;
            EXPECT_EQ(line.find("In file included from"), std::string::npos) << line;
            // A leading blank would mean that a quoted source line or a caret line had slipped
            // through.
            EXPECT_NE(line.front(), ' ') << line;
        }
        return heron;
    }

    // The exit code is dropped, so a preparing step that fails shows up only in the checks of a
    // later step.
    std::string Build(const std::vector<std::string>& argv) { return ToolOutput(argv, dir.path.string()); }

    // gtest creates a new fixture object for each test, so objects and libraries built by one test
    // are not seen by another.
    TTempDir dir;
};

// Keeps the order of the lines and cuts the tag off: "[Error] a.c:1: error: x" becomes "a.c:1:
// error: x". Calling rfind with position 0 tests for a prefix without searching the rest of the
// line.
std::vector<std::string> Tagged(const TPluginResult& r, const std::string& tag) {
    std::vector<std::string> lines;
    for (const std::string& line : r.lines) {
        if (line.rfind(tag, 0) == 0)
            lines.push_back(line.substr(tag.size()));
    }
    return lines;
}

} // namespace

TEST_F(GccOutputTest, CompilerErrorsWarningsNotesAndIncludeChain) {
    // In the UTF-8 locale gcc puts typographic quotes around names, in the plain one ASCII quotes.
    // The classification must come out the same for both.
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        std::string output =
            ToolOutput({"gcc", "-Wall", "-Wextra", "-c", "diagnostics.c", "-o", "d.o"}, dir.path.string(), locale);
        TPluginResult r = Classify(output, "C Compiler");
        std::vector<std::string> errors = Tagged(r, "[Error] ");
        // Fatal on purpose, because the next lines index into the vector.
        ASSERT_EQ(errors.size(), 2u) << output;
        // Compares just the start of the line, which leaves the wording after it open.
        EXPECT_EQ(errors[0].rfind("diagnostics.c:7:5: error: ", 0), 0u) << errors[0];
        EXPECT_EQ(errors[1].rfind("diagnostics.c:10:15: error: expected ", 0), 0u) << errors[1];
        std::vector<std::string> warnings = Tagged(r, "[Warning] ");
        ASSERT_EQ(warnings.size(), 7u) << output;
        EXPECT_EQ(warnings[0].rfind("helper.h:1:", 0), 0u) << warnings[0];
        EXPECT_EQ(warnings[6].rfind("helper.h:1:12: warning: ", 0), 0u) << warnings[6];
        EXPECT_EQ(r.errors, 2);
        EXPECT_EQ(r.warnings, 7);
        // The notes are shown as they are, untagged; nothing else is.
        EXPECT_EQ(r.lines.size(), 2u + 7u + 3u);
        for (const std::string& line : r.lines) {
            if (line[0] != '[') {
                EXPECT_NE(line.find(": note: "), std::string::npos) << line;
            }
        }
    }
}

// A file of 12,000 lines: gcc quotes its lines with five-digit numbers and no blank before them.
TEST_F(GccOutputTest, SourceQuotesOfLinesWithFiveDigitNumbers) {
    // Run on the stored output and on the local build, so both must give exactly these lines, in
    // this order.
    auto check = [&](const std::string& output) {
        TPluginResult r = Classify(output, "C Compiler");
        const std::vector<std::string> errors = {
            "big.c:11998:17: error: invalid operands to binary + (have 'int' and 'struct other')",
            "big.c:11999:12: error: 'missing_name' undeclared (first use in this function)",
            "big.c:11999:24: error: expected ';' before '}' token",
        };
        const std::vector<std::string> warnings = {
            "big.c:11997:5: warning: implicit declaration of function 'printf' [-Wimplicit-function-declaration]",
            "big.c:11997:5: warning: incompatible implicit declaration of built-in function 'printf' "
            "[-Wbuiltin-declaration-mismatch]",
            "big.c:11998:9: warning: unused variable 'r' [-Wunused-variable]",
            "big.c:11994:9: warning: unused variable 'unused' [-Wunused-variable]",
        };
        EXPECT_EQ(Tagged(r, "[Error] "), errors) << output;
        EXPECT_EQ(Tagged(r, "[Warning] "), warnings) << output;
        EXPECT_EQ(r.errors, 3);
        EXPECT_EQ(r.warnings, 4);
        // Besides them only the three notes.
        EXPECT_EQ(r.lines.size(), errors.size() + warnings.size() + 3) << output;
    };
    SCOPED_TRACE("stored output of gcc 12");
    check(ReadAllBytes(fixtures + "gcc-12000-lines.txt"));

    SCOPED_TRACE("this machine's gcc");
    std::string source;
    for (int i = 1; i <= 11990; ++i)
        source += "int f" + std::to_string(i) + "(void) { return " + std::to_string(i) + "; }\n";
    source += "struct point { int x; };\n"
              "struct other { int y; };\n"
              "int main(void) {\n"
              "    int unused;\n"
              "    struct point p = {0};\n"
              "    struct other q = {1};\n"
              "    printf(\"%d\\n\", p.x);\n"
              "    int r = p.x + q;\n"
              "    return missing_name\n"
              "}\n";
    dir.Write("big.c", source);
    check(Build({"gcc", "-Wall", "-c", "big.c", "-o", "big.o"}));
}

TEST_F(GccOutputTest, FatalErrorCountsOnceAndTheEndNoteNot) {
    std::string output = Build({"gcc", "-c", "missing_header.c", "-o", "m.o"});
    TPluginResult r = Classify(output, "C Compiler");
    // The comparison is with the full list, so it also proves that the quoted #include line and
    // its caret were dropped. The closing line is shown but has no tag and leaves the count at 1.
    std::vector<std::string> expected = {
        "[Error] missing_header.c:1:10: fatal error: not_there.h: No such file or directory",
        "compilation terminated."};
    EXPECT_EQ(r.lines, expected) << output;
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.warnings, 0);
}

TEST_F(GccOutputTest, WarningThatQuotesErrorStaysAWarning) {
    std::string output = Build({"gcc", "-c", "warning_marker.c", "-o", "w.o"});
    TPluginResult r = Classify(output, "C Compiler");
    ASSERT_EQ(r.lines.size(), 1u) << output;
    // The text holds both ": warning: " and "error:". Looking for "error:" anywhere in the line
    // would give the wrong tag.
    EXPECT_EQ(r.lines[0].rfind("[Warning] warning_marker.c:1:2: warning: #warning error:", 0), 0u) << r.lines[0];
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.warnings, 1);
}

TEST_F(GccOutputTest, CxxTemplateErrorsWithTheirNotesAndInstantiationContext) {
    std::string output = Build({"g++", "-c", "templates.cpp", "-o", "t.o"});
    TPluginResult r = Classify(output, "C++ Compiler");
    // One error per place gcc reports one; "required from here" and the candidates are untagged.
    std::vector<std::string> errors = Tagged(r, "[Error] ");
    ASSERT_FALSE(errors.empty()) << output;
    for (const std::string& line : errors)
        EXPECT_NE(line.find(": error: "), std::string::npos) << line;
    // The number of errors is counted in gcc's own text instead of being fixed here, so the test
    // holds for compilers that report a different number.
    size_t reported = 0;
    for (size_t at = output.find(": error: "); at != std::string::npos; at = output.find(": error: ", at + 1))
        ++reported;
    EXPECT_EQ(errors.size(), reported) << output;
    EXPECT_EQ(r.errors, static_cast<int32_t>(reported));
    EXPECT_EQ(r.warnings, 0);
    // The "required from here" lines carry no error marker, so they are looked for among all
    // emitted lines, not among the tagged ones.
    bool requiredFrom = false;
    for (const std::string& line : r.lines)
        requiredFrom = requiredFrom || line.find("required from here") != std::string::npos;
    EXPECT_TRUE(requiredFrom) << output;
}

TEST_F(GccOutputTest, LinkerUndefinedReferenceAndCollect2AreErrors) {
    std::string output = Build({"gcc", "undefined.c", "-o", "u"});
    TPluginResult r = Classify(output, "Linker(CUI)");
    // One missing symbol gives two lines and so two errors: the linker's own message and the
    // closing one from collect2, which gcc runs to do the linking.
    ASSERT_EQ(r.lines.size(), 2u) << output;
    EXPECT_EQ(r.lines[0].rfind("[Error] ", 0), 0u);
    EXPECT_NE(r.lines[0].find("undefined reference to `missing'"), std::string::npos) << r.lines[0];
    EXPECT_EQ(r.lines[1], "[Error] collect2: error: ld returned 1 exit status");
    EXPECT_EQ(r.errors, 2);
    EXPECT_EQ(r.warnings, 0);
}

TEST_F(GccOutputTest, LinkerMultipleDefinitionAndSharedObjectErrors) {
    // With -c and no -o, gcc names the objects after the sources, which is where twice_a.o and
    // twice_b.o in the next step come from.
    Build({"gcc", "-c", "twice_a.c", "twice_b.c"});
    TPluginResult twice = Classify(Build({"gcc", "twice_a.o", "twice_b.o", "-o", "tw"}), "Linker(GUI)");
    ASSERT_EQ(twice.lines.size(), 2u);
    EXPECT_NE(twice.lines[0].find("multiple definition of `shared'"), std::string::npos) << twice.lines[0];
    EXPECT_EQ(twice.errors, 2);

    // A shared library may normally leave symbols undefined. Without --no-undefined the link would
    // succeed and there would be no error to classify.
    TPluginResult dll =
        Classify(Build({"gcc", "-shared", "-Wl,--no-undefined", "undefined.c", "-o", "libu.so"}), "Linker for DLL");
    EXPECT_EQ(dll.errors, 2);
    EXPECT_EQ(dll.warnings, 0);
}

TEST_F(GccOutputTest, LinkerCalledDirectly) {
    Build({"gcc", "-c", "undefined.c", "-o", "undefined.o"});
    // Called directly, ld gets none of the startup files that gcc adds, hence the warning about
    // _start. No collect2 line follows either, so there is one error here where the link through
    // gcc gives two.
    TPluginResult r = Classify(Build({"ld", "undefined.o", "-o", "u"}), "Linker(CUI)");
    std::vector<std::string> expected = {"[Warning] ld: warning: cannot find entry symbol _start; defaulting to ",
                                         "[Error] undefined.c:(.text+0x5): undefined reference to `missing'"};
    ASSERT_EQ(r.lines.size(), 2u);
    // The address that ld prints after "defaulting to" is not fixed, so the comparison stops
    // before it.
    EXPECT_EQ(r.lines[0].substr(0, expected[0].size()), expected[0]);
    EXPECT_EQ(r.lines[1], expected[1]);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.warnings, 1);

    r = Classify(Build({"ld", "no_such_object.o", "-o", "x"}), "Linker(GUI)");
    EXPECT_EQ(r.lines, std::vector<std::string>{"[Error] ld: cannot find no_such_object.o: No such file or directory"});
    EXPECT_EQ(r.errors, 1);
}

TEST_F(GccOutputTest, LinkerWarningIsAWarningAndItsNoteIsNot) {
    Build({"gcc", "-c", "no_stack_note.s", "-o", "ns.o"});
    std::string output = Build({"gcc", "uses_assembly.c", "ns.o", "-o", "ua"});
    TPluginResult r = Classify(output, "Linker(CUI)");
    // No output means that the linker accepted the object silently, and there is no warning to
    // check.
    if (output.empty())
        GTEST_SKIP() << "this linker does not warn about executable stacks";
    std::vector<std::string> warnings = Tagged(r, "[Warning] ");
    ASSERT_EQ(warnings.size(), 1u) << output;
    EXPECT_NE(warnings[0].find("missing .note.GNU-stack section"), std::string::npos);
    EXPECT_EQ(r.errors, 0) << output;
    // The linker's note must not raise this count: warning and note together still give 1.
    EXPECT_EQ(r.warnings, 1);
}

TEST_F(GccOutputTest, ArchiverChatterDroppedFailuresKept) {
    Build({"gcc", "-c", "library_member.c", "-o", "member.o"});
    // "ar: creating libv.a" and "a - member.o" are only reports.
    TPluginResult verbose = Classify(Build({"ar", "rv", "libv.a", "member.o"}), "Linker for Lib");
    // The message after << is evaluated only when the check fails, that is when there is a line,
    // so front() is never called on an empty vector.
    EXPECT_TRUE(verbose.lines.empty()) << verbose.lines.front();
    EXPECT_EQ(verbose.errors, 0);

    // The c modifier keeps ar from announcing the new archive, which leaves the failure as the one
    // line.
    TPluginResult failed = Classify(Build({"ar", "rc", "libf.a", "no_such_member.o"}), "Linker for Lib");
    ASSERT_EQ(failed.lines.size(), 1u);
    EXPECT_EQ(failed.lines[0], "[Error] ar: no_such_member.o: No such file or directory");
    EXPECT_EQ(failed.errors, 1);

    // Depending on how ar was built, it may report that u is ignored, or print nothing.
    std::string modifier = Build({"ar", "rcu", "libu.a", "member.o"});
    TPluginResult ignored = Classify(modifier, "Linker for Lib");
    EXPECT_EQ(ignored.errors, 0) << modifier;
    // Holds in both cases: with no lines the count must be 0, and each line that does appear must
    // have been counted as a warning.
    EXPECT_EQ(ignored.warnings, static_cast<int32_t>(ignored.lines.size()));
}
