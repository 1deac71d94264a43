// kindscan: the scanner's rules on a table of sources, each in LF and in CR LF form, and the program's exit
// codes for the same table and for its failures.
#include "Process.h"
#include "SourceKindScanner.h"
#include "TempDir.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct TCase {
    const char* source;
    int kind;
};

// Sources in LF form; each is also tried with CR LF line ends.
const TCase table[] = {
    {"int main(void) { return 0; }\n", SOURCE_KIND_CUI},
    {"int main (void)\n", SOURCE_KIND_CUI},
    {"int main\n(void)\n", SOURCE_KIND_CUI},
    {"int main \t\n (void)\n", SOURCE_KIND_CUI},
    {"int\twmain(int argc, wchar_t** argv)\n", SOURCE_KIND_CUI},
    {"int _tmain(int argc, TCHAR** argv)\n", SOURCE_KIND_CUI},
    {"int WINAPI WinMain(HINSTANCE h, HINSTANCE p, LPSTR c, int s)\n", SOURCE_KIND_GUI},
    {"int WINAPI wWinMain(\n", SOURCE_KIND_GUI},
    {"int APIENTRY _tWinMain(\n", SOURCE_KIND_GUI},
    {"BOOL APIENTRY DllMain(HMODULE m, DWORD r, LPVOID p)\n", SOURCE_KIND_DLL},
    {"BOOL WINAPI DllEntryPoint(\n", SOURCE_KIND_DLL},
    // Console wins over GUI, GUI over DLL.
    {"int WINAPI WinMain(\nint main(\n", SOURCE_KIND_CUI},
    {"BOOL DllMain(\nint WINAPI WinMain(\n", SOURCE_KIND_GUI},
    // A blank, tab or line feed must stand right before the name; the whole name counts, case included.
    {"main(void) {}\n", SOURCE_KIND_NONE},
    {"int *main(void);\n", SOURCE_KIND_NONE},
    {"int A::main(void);\n", SOURCE_KIND_NONE},
    {"int xmain(void);\n", SOURCE_KIND_NONE},
    {"int mainly(void);\n", SOURCE_KIND_NONE},
    {"int Main(void);\n", SOURCE_KIND_NONE},
    {"int main;\n", SOURCE_KIND_NONE},
    // A prototype or a call counts like a definition.
    {"int main(int, char**);\n", SOURCE_KIND_CUI},
    {"void f(void) { return main(); }\n", SOURCE_KIND_CUI},
    // Names in string literals and comments do not count.
    {"const char* s = \" main(\";\n", SOURCE_KIND_NONE},
    {"const wchar_t* s = L\" main(\";\n", SOURCE_KIND_NONE},
    {"/* int main( */\n", SOURCE_KIND_NONE},
    {"/* x **/ int main(\n", SOURCE_KIND_CUI},
    {"/* never closed int main(\n", SOURCE_KIND_NONE},
    {"// int main(\n", SOURCE_KIND_NONE},
    {"// int main( on a last line without a line feed", SOURCE_KIND_NONE},
    // The line feed that ends a line comment serves as the blank before a name on the next line.
    {"//x\nmain(\n", SOURCE_KIND_CUI},
    {"/*x*/main(\n", SOURCE_KIND_NONE},
    // Escapes the literal knows keep it a literal; others (and a raw line break) make the quote stand alone.
    {"s = \"\\x41 main(\";\n", SOURCE_KIND_NONE},
    {"s = \"\\101\\\\\\\"\\a\\? main(\";\n", SOURCE_KIND_NONE},
    {"s = \"a\\\n main(\";\n", SOURCE_KIND_NONE},
    {"s = \"\\d main(\";\n", SOURCE_KIND_CUI},
    {"s = \"\\xg main(\";\n", SOURCE_KIND_CUI},
    {"s = \"abc\n main(\";\n", SOURCE_KIND_CUI},
    // No character literals: a double quote between single quotes opens a string literal.
    {"c = '\"'; int main(); d = '\"';\n", SOURCE_KIND_NONE},
    {"c = '\"'; int main();\n", SOURCE_KIND_CUI},
    // A carriage return alone is no blank.
    {"int\rmain(\n", SOURCE_KIND_NONE},
    {"int add(int a, int b) { return a + b; }\n", SOURCE_KIND_NONE},
    {"", SOURCE_KIND_NONE},
};

int ScanText(std::string_view bytes) {
    return SourceKindOf(ScanSource(ReadAsTextMode(bytes)));
}

struct TKindscanRun {
    int exitCode;
    std::string output;
};

TKindscanRun RunKindscan(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {QV_KINDSCAN};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    TRunCapturedResult r = RunCaptured(argv);
    return {r.exitCode, r.output};
}

// The exit status a code leaves on this platform (-1 reads as 255).
int ExitStatus(int kind) {
    return kind & 0xff;
}

} // namespace

TEST(SourceKindScannerTest, TableInLfAndCrLf) {
    for (const TCase& c : table) {
        EXPECT_EQ(ScanText(c.source), c.kind) << c.source;
        EXPECT_EQ(ScanText(WithCrLf(c.source)), c.kind) << "CR LF: " << c.source;
    }
}

TEST(SourceKindScannerTest, ReadsCrLfAsTextModeDoes) {
    // Without the text-mode reading these would differ: a CR before the line feed is no blank, and a
    // backslash before CR LF is no escape the literal rule knows.
    EXPECT_EQ(ReadAsTextMode("a\r\nb\rc\r\n\r\n"), "a\nb\rc\n\n");
    EXPECT_EQ(ScanSource("int main\r\n(void)").consoleCount, 0);
    EXPECT_EQ(ScanText("int main\r\n(void)"), SOURCE_KIND_CUI);
    EXPECT_EQ(ScanText("s = \"a\\\r\n main(\";\r\n"), SOURCE_KIND_NONE);
    // A Ctrl-Z ends the text.
    EXPECT_EQ(ReadAsTextMode("ab\x1a\ncd"), "ab");
    EXPECT_EQ(ScanText("int x;\x1a\nint main(void)\n"), SOURCE_KIND_NONE);
}

TEST(SourceKindScannerTest, CountsEveryEntryPoint) {
    TEntryCounts counts = ScanSource("int main(\n int main (\nint WinMain(\nint wWinMain(\nint DllMain(\n");
    EXPECT_EQ(counts.consoleCount, 2);
    EXPECT_EQ(counts.guiCount, 2);
    EXPECT_EQ(counts.dllCount, 1);
}

TEST(KindscanProgramTest, ExitCodesForTheTable) {
    TTempDir dir;
    int n = 0;
    for (const TCase& c : table) {
        for (const std::string& bytes : {std::string(c.source), WithCrLf(c.source)}) {
            std::string file = dir.Write("case" + std::to_string(n++) + ".c", bytes);
            TKindscanRun run = RunKindscan({file});
            EXPECT_EQ(run.exitCode, ExitStatus(c.kind)) << c.source;
            EXPECT_EQ(run.output, "");
        }
    }
}

TEST(KindscanProgramTest, FixtureSources) {
    const std::string fixtures = std::string(QV_FIXTURES_DIR) + "/kindscan/";
    struct TFixture {
        const char* file;
        int kind;
    };
    for (const TFixture& f : {TFixture{"console_crlf.c", SOURCE_KIND_CUI}, TFixture{"gui_crlf.cpp", SOURCE_KIND_GUI},
                              TFixture{"dll.c", SOURCE_KIND_DLL}, TFixture{"library.c", SOURCE_KIND_NONE},
                              TFixture{"ctrl_z.c", SOURCE_KIND_NONE}}) {
        // A path with a blank, as the IDE's quoting passes it.
        TTempDir dir;
        std::string file = dir / (std::string("my sources ") + f.file);
        std::filesystem::copy_file(fixtures + f.file, file);
        EXPECT_EQ(RunKindscan({file}).exitCode, ExitStatus(f.kind)) << f.file;
    }
}

TEST(KindscanProgramTest, FailuresReadAsNone) {
    TTempDir dir;
    TKindscanRun none = RunKindscan({});
    EXPECT_EQ(none.exitCode, 255);
    EXPECT_EQ(none.output, "");

    std::string missing = dir / "missing.c";
    TKindscanRun run = RunKindscan({missing});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.output, "could not open " + missing + "\n");

    run = RunKindscan({dir.path.string()});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.output, "could not open " + dir.path.string() + "\n");
}

TEST(KindscanProgramTest, RunningOutOfMemoryReadsAsNoneNeverAsDll) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer cannot run under a memory limit";
#endif
    TTempDir dir;
    std::string file = dir.Write("huge.c", std::string(30 << 20, 'x') + "\nint DllMain(\n");
    TRunCapturedResult r = RunCaptured({"/bin/sh", "-c", "ulimit -v 40000; exec \"$0\" \"$1\"", QV_KINDSCAN, file});
    EXPECT_EQ(r.exitCode, 255) << r.output;
    EXPECT_FALSE(r.output.empty());
}
