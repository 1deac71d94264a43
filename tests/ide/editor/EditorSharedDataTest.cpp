// What all editors share, without a display: code templates, the "\Editor" options and parser snapshots.
#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CodeTemplates.h"
#include "EditorOptions.h"
#include "IntelligencInput.h"
#include "ParseSnapshot.h"
#include "Registry.h"
#include "RunRecord.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

const std::string EditorKey = "\\SOFTWARE\\Quarvel\\4\\Editor";

TEST(CodeTemplatesTest, ParsesPieces) {
    struct TCase {
        const char* name;
        std::string bytes;
        TCodeTemplates::TMap expected;
    };
    const TCase cases[] = {
        {"two templates",
         "$for\x03"
         "for body\n\x03$if\x03if body\x03",
         {{"for", "for body\n"}, {"if", "if body"}}},
        {"first of a name wins", "$a\x03one\x03$a\x03two\x03", {{"a", "one"}}},
        {"missing body is empty",
         "$a\x03$b\x03"
         "bee\x03",
         {{"a", ""}, {"b", "bee"}}},
        {"body before the first name", "lead\x03$a\x03", {{"a", "lead"}}},
        {"last piece without separator",
         "$a\x03"
         "tail",
         {{"a", "tail"}}},
        {"names keep their case",
         "$b\x03"
         "1\x03$B\x03"
         "2\x03",
         {{"B", "2"}, {"b", "1"}}},
        {"empty file", "", {}},
    };
    for (const TCase& c : cases) {
        TCodeTemplates::TMap map;
        TCodeTemplates::Parse(c.bytes, map);
        EXPECT_EQ(map, c.expected) << c.name;
    }
    TCodeTemplates::TMap cased{{"b", "1"}, {"B", "2"}};
    EXPECT_EQ(TCodeTemplates::Format(cased), std::string("$B\x03"
                                                         "2\x03$b\x03"
                                                         "1\x03"));
}

TEST(CodeTemplatesTest, RoundTripAndRefusals) {
    TTempDir dir;
    TCodeTemplates t;
    t.Templates = {{"main", "int main()\r\n{\r\n}\r\n"}, {"x", ""}, {"lf", "a\nb\n"}};
    std::string error;
    ASSERT_TRUE(t.Save(dir / "code.txt", &error)) << error;
    TCodeTemplates back;
    back.Load(dir / "code.txt");
    EXPECT_EQ(back.Templates, t.Templates);
    std::string body;
    EXPECT_EQ(back.GetCodeTemplate("main", body), 1);
    EXPECT_EQ(body, "int main()\r\n{\r\n}\r\n");
    EXPECT_EQ(back.GetCodeTemplate("Main", body), 0);

    // Templates that the file cannot carry are refused whole, and the file on disk stays as it was.
    for (TCodeTemplates::TMap bad : {TCodeTemplates::TMap{{"dollar", "$x"}}, TCodeTemplates::TMap{{"sep", "a\x03z"}},
                                     TCodeTemplates::TMap{{"na\x03me", "a"}}}) {
        TCodeTemplates refused;
        refused.Templates = bad;
        refused.Templates.emplace("ok", "fine");
        error.clear();
        EXPECT_FALSE(refused.Save(dir / "code.txt", &error));
        EXPECT_NE(error.find("cannot be stored"), std::string::npos);
        back.Load(dir / "code.txt");
        EXPECT_EQ(back.Templates, t.Templates);
    }
    // A write that fails is reported.
    error.clear();
    EXPECT_FALSE(t.Save(dir / "no-such-folder/code.txt", &error));
    EXPECT_FALSE(error.empty());
    // A missing file gives no templates.
    back.Load(dir / "missing.txt");
    EXPECT_TRUE(back.Templates.empty());
}

TEST(EditorOptionsTest, EachValueOnItsOwn) {
    TTempDir dir;
    TRegistry reg(dir / "store.reg");
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    TEditorOptions options;
    // No key: the defaults stay.
    EXPECT_FALSE(options.Load(reg, EditorKey));
    EXPECT_EQ(options.EditorFontSize, 9);
    EXPECT_EQ(options.SymbolType, 0x7FFFFF) << "the symbol tree shows all 23 kinds";
    ASSERT_TRUE(reg.OpenKey(EditorKey, true));
    reg.WriteInteger("EditorFontSize", 14);
    reg.WriteInteger("SymbolType", 0xFFFF);    // a user's choice, also when it equals an earlier default
    reg.WriteString("EditorTabWidth", "wide"); // of the wrong kind
    reg.WriteInteger("ShowLineNumber", 0);
    reg.WriteString("EditorFontName", "Mono Sans");
    reg.WriteInteger("SavedLine", 0x123456); // the last value
    ASSERT_TRUE(reg.CloseKey());
    std::string skipped;
    ASSERT_TRUE(options.Load(reg, EditorKey, &skipped));
    EXPECT_EQ(options.EditorFontSize, 14);
    EXPECT_EQ(options.EditorTabWidth, 4);
    EXPECT_FALSE(options.ShowLineNumber);
    EXPECT_EQ(options.EditorFontName, "Mono Sans");
    EXPECT_EQ(options.SavedLine, 0x123456);
    EXPECT_EQ(options.SymbolType, 0xFFFF);
    EXPECT_NE(skipped.find("EditorTabWidth"), std::string::npos);

    options.SelBackColor = 0x00ff00;
    ASSERT_TRUE(options.Save(reg, EditorKey));
    ASSERT_TRUE(reg.OpenKeyReadOnly(EditorKey));
    EXPECT_EQ(reg.GetValueNames().size(), static_cast<size_t>(EditorOptionCount));
    reg.CloseKey();
    TEditorOptions back;
    skipped.clear();
    ASSERT_TRUE(back.Load(reg, EditorKey, &skipped));
    EXPECT_TRUE(skipped.empty()) << skipped;
    EXPECT_EQ(back.SelBackColor, 0x00ff00);
    EXPECT_EQ(back.EditorTabWidth, 4);
    EXPECT_EQ(back.MemberListContent, -1);
}

TEST(EditorOptionsTest, StoredCountsClampToWhatTheyCanMean) {
    TTempDir dir;
    TRegistry reg(dir / "store.reg");
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(EditorKey, true));
    reg.WriteInteger("SmartInputNumber", 0x7fffffff);
    reg.WriteInteger("SmartInputWordCount", -3);
    ASSERT_TRUE(reg.CloseKey());
    TEditorOptions options;
    ASSERT_TRUE(options.Load(reg, EditorKey));
    EXPECT_EQ(options.SmartInputNumber, 10);
    EXPECT_EQ(options.SmartInputWordCount, 0);
}

TEST(ParseSnapshotTest, OnlyOwnSnapshotsAreTouched) {
    TTempDir dir;
    const std::string mine = dir.Write("mine.c", "int a;\n");
    const std::string theirs = dir.Write("theirs.c", "int b;\n");
    dir.Write("theirs.c~", "user backup\n");

    ASSERT_TRUE(TParseSnapshot::Make(mine));
    EXPECT_TRUE(TParseSnapshot::IsOurs(mine));
    EXPECT_EQ(ReadAllBytes(mine + "~"), "int a;\n");
    // Made again: an existing snapshot is left unchanged.
    EXPECT_TRUE(TParseSnapshot::Rewrite(mine, "changed\n"));
    ASSERT_TRUE(TParseSnapshot::Make(mine));
    EXPECT_EQ(ReadAllBytes(mine + "~"), "changed\n");
    TParseSnapshot::Delete(mine);
    EXPECT_FALSE(std::filesystem::exists(mine + "~"));

    // The user's backup is never adopted, overwritten or deleted.
    EXPECT_TRUE(TParseSnapshot::Make(theirs));
    EXPECT_FALSE(TParseSnapshot::IsOurs(theirs));
    EXPECT_FALSE(TParseSnapshot::Rewrite(theirs, "parser text"));
    TParseSnapshot::Delete(theirs);
    EXPECT_EQ(ReadAllBytes(theirs + "~"), "user backup\n");
}

// The snapshots of a run that is killed are recorded before they are made, so the next start removes them; a
// snapshot the run deleted again, and the user's own "<file>~", stay.
TEST(ParseSnapshotTest, ThoseOfAKilledRunAreRemovedAtTheNextStart) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string a = dir.Write("a.c", "int a;\n");
    const std::string b = dir.Write("b.c", "int b;\n");
    const std::string c = dir.Write("c.c", "int c;\n");
    const std::string backup = dir.Write("b.c~", "the user's backup\n");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TRunRecord::Begin(state);
        TParseSnapshot::Make(a);
        TParseSnapshot::Make(b); // the user's file is in the way: not made
        TParseSnapshot::Make(c);
        TParseSnapshot::Delete(c);
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(a + "~"));
    std::ofstream(c + "~") << "made later by the user\n";

    EXPECT_EQ(TRunRecord::RemoveLeftovers(state), 1);
    EXPECT_FALSE(std::filesystem::exists(a + "~"));
    EXPECT_EQ(ReadAllBytes(backup), "the user's backup\n");
    EXPECT_EQ(ReadAllBytes(c + "~"), "made later by the user\n");
}

// A disk that fills while the snapshot is copied (a file size limit stands in for it) leaves no truncated
// "<file>~" beside the user's file: the copy takes the snapshot's name only when whole. A run killed in the
// middle leaves only names its record keeps, which the next start removes.
TEST(ParseSnapshotTest, AFullDiskLeavesNoTruncatedSnapshot) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed by the limit" : "the write fails");
        TTempDir dir;
        const std::string state = dir / "state";
        const std::string source = dir.Write("work/big.c", std::string(22800, 'x'));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TRunRecord::Begin(state);
            ::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            struct rlimit noCore {
                0, 0
            };
            ::setrlimit(RLIMIT_CORE, &noCore);
            struct rlimit limit {
                20480, 20480
            };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const bool made = TParseSnapshot::Make(source);
            ::_exit(made ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (killed) {
            ASSERT_TRUE(WIFSIGNALED(status));
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "a copy that did not fit was reported as made";
            EXPECT_FALSE(std::filesystem::exists(source + "~"));
        }
        TRunRecord::RemoveLeftovers(state);
        for (const auto& entry : std::filesystem::directory_iterator(dir / "work"))
            EXPECT_EQ(entry.path().string(), source) << "left behind";
        EXPECT_EQ(ReadAllBytes(source), std::string(22800, 'x'));
    }
}

TEST(CompletionWordsTest, LooksUpByBucketAndPrefix) {
    TTempDir dir;
    // CR LF and LF lines, a last line without an end, lines without a bucket and a repeated word.
    dir.Write("inputs.dat", "printf\r\nPrint_Line\n#include\n__init\n9lives\n-x\n___\nprintf\nstrlen");
    IntelligencInput words(dir / "inputs.dat");
    ASSERT_TRUE(words.IsLoaded());
    struct TCase {
        const char* typed;
        const char* expected;
    };
    const TCase cases[] = {
        {"pri", "printf"}, // the repeated printf was added last, so it stands first again
        {"PRINT_", "Print_Line"},
        {"PRINTF", "printf"},
        {"#in", "#include"},
        {"__in", "__init"},
        {"in", ""}, // __init does not begin with "in"
        {"_ab", ""},
        {"strlen", "strlen"}, // the last line without a line end
        {"strlenx", ""},
        {"9", ""},
        {"", ""},
        {"___", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(words.Lookup(c.typed), c.expected) << c.typed;
}

TEST(CompletionWordsTest, LaterWordWinsAndDuplicatesAreStoredOnce) {
    TTempDir dir;
    dir.Write("inputs.dat", "printf\nPrint_Line\nprintf\n");
    IntelligencInput words(dir / "inputs.dat");
    EXPECT_EQ(words.Lookup("pri"), "printf");
    words.AddWord("Print_Line");
    EXPECT_EQ(words.Lookup("pri"), "Print_Line");
    words.AddWord("");
    words.AddWord("_");
    EXPECT_EQ(words.Lookup("p"), "Print_Line");
}

TEST(CompletionWordsTest, MissingFileFindsNothing) {
    TTempDir dir;
    IntelligencInput words(dir / "no-such-file.dat");
    EXPECT_TRUE(words.IsLoaded());
    EXPECT_EQ(words.Lookup("printf"), "");
}

TEST(CompletionWordsTest, InstalledWordFileOffersCommonWords) {
    IntelligencInput words(QV_DATA_DIR "/inputs.dat");
    EXPECT_EQ(words.Lookup("#inc"), "#include");
    EXPECT_EQ(words.Lookup("strl"), "strlen");
    EXPECT_EQ(words.Lookup("nullp"), "nullptr");
}

} // namespace
