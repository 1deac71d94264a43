// What all editors share, without a display: code templates, the "\Editor" options and parser snapshots.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CodeTemplates.h"
#include "EditorOptions.h"
#include "IntelligencInput.h"
#include "KeptText.h"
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

// The snapshots of a run that is killed are its files' kept text: at the next start one that holds the file's text
// (whatever its line ends and encoding) goes without a word, one that holds typed text is offered; a snapshot the
// run deleted again, and the user's own "<file>~", are left alone.
TEST(ParseSnapshotTest, ThoseOfAKilledRunAreOfferedOnlyWhenTheyHoldUnsavedText) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string a = dir.Write("a.c", "int a;\n");
    const std::string b = dir.Write("b.c", "int b;\n");
    const std::string c = dir.Write("c.c", "int c;\n");
    const std::string latin1 = dir.Write("d.c", "char d = '\xe9';\n");
    const std::string e = dir.Write("e.c", "int e;\n");
    const std::string backup = dir.Write("b.c~", "the user's backup\n");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TRunRecord::Begin(state);
        TParseSnapshot::Make(a);
        TParseSnapshot::Make(b); // the user's file is in the way: not made
        TParseSnapshot::Make(c);
        TParseSnapshot::Delete(c);
        // The parser's rewrites: the editor's text in UTF-8 with CR LF.
        TParseSnapshot::Rewrite(latin1, "char d = '\xc3\xa9';\r\n");
        TParseSnapshot::Make(e);
        TParseSnapshot::Rewrite(e, "int e;\r\nint typed;\r\n");
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(a + "~"));
    std::ofstream(c + "~") << "made later by the user\n";

    ASSERT_TRUE(TRunRecord::Begin(state));
    std::vector<TRunRecord::TKept> files;
    EXPECT_EQ(TRunRecord::RemoveLeftovers(state, &files), 0);
    const std::vector<TKeptText> kept = GatherKeptText(files);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Name(), e);
    EXPECT_EQ(kept[0].Copies, std::vector<std::string>{e + "~"});
    EXPECT_EQ(ReadKeptText(kept[0]), "int e;\nint typed;");
    EXPECT_FALSE(std::filesystem::exists(a + "~"));
    EXPECT_FALSE(std::filesystem::exists(latin1 + "~"));
    EXPECT_EQ(ReadAllBytes(backup), "the user's backup\n");
    EXPECT_EQ(ReadAllBytes(c + "~"), "made later by the user\n");
    // Until it is dealt with, the offered snapshot keeps this run's list for the next start.
    TRunRecord::End();
    ASSERT_TRUE(TRunRecord::Begin(state));
    files.clear();
    TRunRecord::RemoveLeftovers(state, &files);
    ASSERT_EQ(GatherKeptText(files).size(), 1u);
    DropKeptText(kept[0]);
    EXPECT_FALSE(std::filesystem::exists(e + "~"));
    EXPECT_EQ(ReadAllBytes(e), "int e;\n");
    TRunRecord::End();
    EXPECT_TRUE(std::filesystem::is_empty(state + "/runs"));
}

// Copies of one editor's text: the newest counts, and goes without a word when it holds nothing unsaved (with the
// older ones); an untitled editor's own file without text goes too; a copy that is gone is left out; the text of a
// file that is gone is offered.
TEST(KeptTextTest, TheNewestCopyCountsAndWhatHoldsNothingUnsavedGoes) {
    TTempDir dir;
    namespace fs = std::filesystem;
    const auto at = [](const std::string& path, int minutes) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(60 - minutes));
        return path;
    };
    const std::string emptyUntitled = at(dir.Write("temp/Untitled1.c", ""), 1);
    const std::string emptySnapshot = at(dir.Write("temp/Untitled1.c~", ""), 2);
    const std::string untitled = at(dir.Write("temp/Untitled2.c", "scratch\n"), 1);
    const std::string untitledSnapshot = at(dir.Write("temp/Untitled2.c~", "scratch\r\nmore\r\n"), 2);
    const std::string saved = dir.Write("f.c", "int f;\n");
    const std::string olderSnapshot = at(dir.Write("f.c~", "int typed;\r\n"), 1);
    const std::string newerCopy = at(dir.Write("state/kept/1-1-f.c", "int f;\n"), 2);
    const std::string deleted = dir / "g.c";
    const std::string deletedCopy = dir.Write("state/kept/1-2-g.c", "int g;\n");
    const std::vector<TRunRecord::TKept> files{
        {emptyUntitled, emptyUntitled, true},
        {emptySnapshot, emptyUntitled},
        {untitled, untitled, true},
        {untitledSnapshot, untitled},
        {olderSnapshot, saved},
        {newerCopy, saved},
        {dir / "state/kept/1-3-h.c", dir / "h.c"},
        {deletedCopy, deleted},
    };
    const std::vector<TKeptText> kept = GatherKeptText(files);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Name(), "Untitled2.c");
    EXPECT_TRUE(kept[0].Untitled);
    EXPECT_EQ(kept[0].Copies, (std::vector<std::string>{untitledSnapshot, untitled}));
    EXPECT_EQ(ReadKeptText(kept[0]), "scratch\nmore");
    EXPECT_EQ(kept[1].Name(), deleted);
    EXPECT_EQ(ReadKeptText(kept[1]), "int g;");
    for (const std::string& gone : {emptyUntitled, emptySnapshot, olderSnapshot, newerCopy})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_EQ(ReadAllBytes(saved), "int f;\n");
    for (const std::string& offered : {untitled, untitledSnapshot, deletedCopy})
        EXPECT_TRUE(fs::exists(offered)) << offered;
    // Discarded: an untitled editor's file goes with what a build of it made.
    const std::string object = dir.Write("temp/Untitled2.o", "object");
    DropKeptText(kept[0]);
    for (const std::string& gone : {untitled, untitledSnapshot, object})
        EXPECT_FALSE(fs::exists(gone)) << gone;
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
