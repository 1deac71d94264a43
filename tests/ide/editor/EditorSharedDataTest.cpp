// What all editors share, without a display: code templates, the "\Editor" options and parser snapshots.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CodeTemplates.h"
#include "EditorOptions.h"
#include "FileStamp.h"
#include "IntelligencInput.h"
#include "KeptLineEnds.h"
#include "KeptText.h"
#include "ParseSnapshot.h"
#include "Path.h"
#include "Registry.h"
#include "RunRecord.h"
#include "SavedBytes.h"
#include "SynEditModel.h"
#include "SynEditTextBuffer.h"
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

// An editor's lines as a load of the bytes gives them.
TSynEditStringList LinesOf(std::string_view bytes) {
    TSynEditStringList lines;
    lines.LoadFromBytes(bytes);
    return lines;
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
    EXPECT_TRUE(TParseSnapshot::Rewrite(mine, LinesOf("changed")));
    ASSERT_TRUE(TParseSnapshot::Make(mine));
    EXPECT_EQ(ReadAllBytes(mine + "~"), "changed\r\n");
    TParseSnapshot::Delete(mine);
    EXPECT_FALSE(std::filesystem::exists(mine + "~"));

    // The user's backup is never adopted, overwritten or deleted.
    EXPECT_TRUE(TParseSnapshot::Make(theirs));
    EXPECT_FALSE(TParseSnapshot::IsOurs(theirs));
    EXPECT_FALSE(TParseSnapshot::Rewrite(theirs, LinesOf("parser text")));
    TParseSnapshot::Delete(theirs);
    EXPECT_EQ(ReadAllBytes(theirs + "~"), "user backup\n");
}

// The bytes a save would write of the kept text as it is restored; "unreadable" when it cannot be read.
std::string RestoredBytes(const TKeptText& kept) {
    TSynEditStringList lines;
    return ReadKeptText(kept, lines) ? SavedBytes(lines) : "unreadable";
}

// A kept file as the run's record hands it over: the file the IDE's last write made, with the details of its text.
TRunRecord::TKept Kept(const std::string& path, const std::string& of, TKeptDetails::TFormat format,
                       const std::string& origin = "1-1", bool untitled = false,
                       std::optional<TKnownFile> file = std::nullopt) {
    TKeptDetails details;
    details.Origin = origin;
    details.Format = format;
    details.File = file;
    return {path, of, untitled, StampOf(path), details.Text()};
}

constexpr auto Utf8 = TKeptDetails::TFormat::Utf8, Parser = TKeptDetails::TFormat::Parser;

// The file, its modification time set to minutes past an hour ago: a later one is newer.
std::string At(const std::string& path, int minutes) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::minutes(60 - minutes));
    return path;
}

// The snapshots of a run that is killed are its files' kept text: at the next start one that holds the file's text
// (whatever its line ends and encoding) goes without a word, one that holds typed text is offered; a snapshot the
// run deleted again, and the user's own "<file>~", are left alone, and so is a backup put where a snapshot was.
TEST(ParseSnapshotTest, ThoseOfAKilledRunAreOfferedOnlyWhenTheyHoldUnsavedText) {
    TTempDir dir;
    const std::string state = dir / "state";
    const std::string a = dir.Write("a.c", "int a;\n");
    const std::string b = dir.Write("b.c", "int b;\n");
    const std::string c = dir.Write("c.c", "int c;\n");
    const std::string latin1 = dir.Write("d.c", "char d = '\xe9';\n");
    const std::string e = dir.Write("e.c", "int e;\n");
    const std::string f = dir.Write("f.c", "int f;\n");
    const std::string backup = dir.Write("b.c~", "the user's backup\n");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TRunRecord::Begin(state);
        TParseSnapshot::Make(a);
        TParseSnapshot::Make(b); // the user's file is in the way: not made
        TParseSnapshot::Make(c);
        TParseSnapshot::Delete(c);
        // The parser's rewrites: the editor's text in UTF-8 with CR LF, and a record of what that leaves out.
        TParseSnapshot::Rewrite(latin1, LinesOf("char d = '\xe9';\n"));
        TParseSnapshot::Make(e);
        TParseSnapshot::Rewrite(e, LinesOf("int e;\nint typed;\n"));
        TParseSnapshot::Rewrite(f, LinesOf("int f;\nint typed in f;\n"));
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(a + "~"));
    std::ofstream(c + "~") << "made later by the user\n";
    // "cp -b" over f.c: the old f.c becomes the backup f.c~, in the snapshot's place.
    std::filesystem::rename(f, f + "~");
    std::ofstream(f) << "int f = 2;\n";

    ASSERT_TRUE(TRunRecord::Begin(state));
    std::vector<TRunRecord::TKept> files;
    EXPECT_EQ(TRunRecord::RemoveLeftovers(state, &files), 0);
    const std::vector<TKeptText> kept = GatherKeptText(files, dir / "temp");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Name(), e);
    ASSERT_EQ(kept[0].Copies.size(), 1u);
    EXPECT_EQ(kept[0].Copies[0].Path, e + "~");
    EXPECT_EQ(RestoredBytes(kept[0]), "int e;\nint typed;\n");
    EXPECT_FALSE(std::filesystem::exists(a + "~"));
    EXPECT_FALSE(std::filesystem::exists(latin1 + "~"));
    EXPECT_EQ(ReadAllBytes(backup), "the user's backup\n");
    EXPECT_EQ(ReadAllBytes(c + "~"), "made later by the user\n");
    EXPECT_EQ(ReadAllBytes(f + "~"), "int f;\n");
    // Until it is dealt with, the offered snapshot keeps this run's list for the next start.
    TRunRecord::End();
    ASSERT_TRUE(TRunRecord::Begin(state));
    files.clear();
    TRunRecord::RemoveLeftovers(state, &files);
    ASSERT_EQ(GatherKeptText(files, dir / "temp").size(), 1u);
    DropKeptText(kept[0], dir / "temp");
    EXPECT_FALSE(std::filesystem::exists(e + "~"));
    EXPECT_EQ(ReadAllBytes(e), "int e;\n");
    EXPECT_EQ(ReadAllBytes(f + "~"), "int f;\n");
    TRunRecord::End();
    EXPECT_TRUE(std::filesystem::is_empty(state + "/runs"));
}

// Copies of one editor's text (one run's): the newest counts, and goes without a word when it holds nothing unsaved
// (with the older ones); an untitled editor's own file without text goes too; a copy that is gone, or is not the file
// the IDE wrote, is left out; the text of a file that is gone is offered.
TEST(KeptTextTest, TheNewestCopyCountsAndWhatHoldsNothingUnsavedGoes) {
    TTempDir dir;
    namespace fs = std::filesystem;
    const std::string temp = dir / "temp";
    const std::string emptyUntitled = At(dir.Write("temp/Untitled1.c", ""), 1);
    const std::string emptySnapshot = At(dir.Write("temp/Untitled1.c~", ""), 2);
    const std::string untitled = At(dir.Write("temp/Untitled2.c", "scratch\n"), 1);
    const std::string untitledSnapshot = At(dir.Write("temp/Untitled2.c~", "scratch\r\nmore\r\n"), 2);
    const std::string saved = dir.Write("f.c", "int f;\n");
    const std::string olderSnapshot = At(dir.Write("f.c~", "int typed;\r\n"), 1);
    const std::string newerCopy = At(dir.Write("state/kept/1-1-f.c", "int f;\n"), 2);
    const std::string deleted = dir / "g.c";
    const std::string deletedCopy = dir.Write("state/kept/1-2-g.c", "int g;\n");
    const std::string notOurs = dir.Write("i.c~", "a file of that name that the IDE did not write\n");
    TRunRecord::TKept rewritten = Kept(notOurs, dir / "i.c", Parser);
    At(notOurs, 3);
    const std::vector<TRunRecord::TKept> files{
        Kept(emptyUntitled, emptyUntitled, Utf8, "1-1", true),
        Kept(emptySnapshot, emptyUntitled, Parser),
        Kept(untitled, untitled, Utf8, "1-1", true),
        Kept(untitledSnapshot, untitled, Parser),
        Kept(olderSnapshot, saved, Parser),
        Kept(newerCopy, saved, Utf8),
        Kept(dir / "state/kept/1-3-h.c", dir / "h.c", Utf8),
        Kept(deletedCopy, deleted, Utf8),
        rewritten,
    };
    const std::vector<TKeptText> kept = GatherKeptText(files, temp);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Name(), "Untitled2.c");
    EXPECT_TRUE(kept[0].Untitled);
    EXPECT_EQ(kept[0].Copies.size(), 2u);
    EXPECT_EQ(kept[0].Copies[0].Path, untitledSnapshot);
    EXPECT_EQ(RestoredBytes(kept[0]), "scratch\nmore\n");
    EXPECT_EQ(kept[1].Name(), deleted);
    EXPECT_EQ(kept[1].File, TFileCheck::Same);
    EXPECT_EQ(RestoredBytes(kept[1]), "int g;\n");
    for (const std::string& gone : {emptyUntitled, emptySnapshot, olderSnapshot, newerCopy})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_EQ(ReadAllBytes(saved), "int f;\n");
    for (const std::string& offered : {untitled, untitledSnapshot, deletedCopy, notOurs})
        EXPECT_TRUE(fs::exists(offered)) << offered;
    // Discarded: an untitled editor's file goes with what a build of it made.
    const std::string object = dir.Write("temp/Untitled2.o", "object");
    const std::string program = dir.Write("temp/Untitled2", "program");
    DropKeptText(kept[0], temp);
    for (const std::string& gone : {untitled, untitledSnapshot, object, program})
        EXPECT_FALSE(fs::exists(gone)) << gone;
}

// A run record cannot make the start remove or offer what the IDE did not write: a list written by hand (or
// damaged) that names a user's file as kept text of itself, or a user's source as an untitled editor's file, hands
// nothing over; a file the IDE did write as an untitled editor's, outside its temp folder, goes without the files
// beside it that share its name.
TEST(KeptTextTest, OnlyTheFilesTheIdeWroteAreOfferedOrRemoved) {
    TTempDir dir;
    namespace fs = std::filesystem;
    const std::string state = dir / "state";
    const std::string notes = dir.Write("work/notes.txt", "the user's notes\n");
    const std::string prog = dir.Write("work/prog.c", "int main(void) { return 0; }\n");
    const std::string object = dir.Write("work/prog.o", "object");
    const std::string program = dir.Write("work/prog", "program");
    fs::create_directories(state + "/runs");
    const std::string wrong = StampText(StampOf(dir.Write("other", "x")));
    std::ofstream(state + "/runs/1-1.list", std::ios::binary)
        << std::string("+k" + notes + '\0' + notes + '\0' + "+u" + prog + '\0' + prog + '\0' + "+i" + prog + '\0' +
                       wrong + '\0' + "v1 origin=1-1 format=utf8" + '\0');
    ASSERT_TRUE(TRunRecord::Begin(state));
    std::vector<TRunRecord::TKept> files;
    TRunRecord::RemoveLeftovers(state, &files);
    EXPECT_TRUE(files.empty());
    // Handed over all the same (a record of an earlier kind), they are not the IDE's to touch.
    const std::vector<TRunRecord::TKept> named{{notes, notes}, {prog, prog, true}};
    EXPECT_TRUE(GatherKeptText(named, dir / "temp").empty());
    DropKeptText({prog, true, named}, dir / "temp");
    for (const std::string& file : {notes, prog, object, program})
        EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(ReadAllBytes(notes), "the user's notes\n");
    TRunRecord::End();

    // The IDE's own untitled file, written where it is not its temp folder: only the file goes.
    const TRunRecord::TKept own =
        Kept(dir.Write("work/Untitled1.c", "typed\n"), dir / "work/Untitled1.c", Utf8, "1-1", true);
    const std::string ownObject = dir.Write("work/Untitled1.o", "object");
    const std::vector<TKeptText> offered = GatherKeptText({own}, dir / "temp");
    ASSERT_EQ(offered.size(), 1u);
    DropKeptText(offered[0], dir / "temp");
    EXPECT_FALSE(fs::exists(own.Path));
    EXPECT_TRUE(fs::exists(ownObject));
}

// The text comes back as the editor held it: every line's end (a lone CR inside a line stays a character, an LF line
// in a CR LF file stays LF, no final line break, a byte-order mark) and the encoding (a Latin-1 file's text that
// happens to be valid UTF-8 stays Latin-1). A snapshot, which holds the lines in UTF-8 with CR LF, takes its line
// ends and encoding from the file. A copy that differs from the file only in its line ends is offered.
TEST(KeptTextTest, TheRestoredTextIsTheKeptBytes) {
    TTempDir dir;
    const struct {
        const char* what;
        const char* file;
        std::string copy;
        TKeptDetails::TFormat format;
        std::string restored;
        TSynEncoding encoding;
    } cases[] = {
        {"a lone CR in a line", "a\nb\n", "a\rb\nc\n", Utf8, "a\rb\nc\n", TSynEncoding::UTF8},
        {"mixed line ends", "a\r\nb\r\n", "a\r\nb\nc\r\n", Utf8, "a\r\nb\nc\r\n", TSynEncoding::UTF8},
        {"a final line break added", "a\nb", "a\nb\n", Utf8, "a\nb\n", TSynEncoding::UTF8},
        {"a final line break taken away", "a\nb\n", "a\nb", Utf8, "a\nb", TSynEncoding::UTF8},
        {"a byte-order mark",
         "\xef\xbb\xbf"
         "a\n",
         "\xef\xbb\xbf"
         "a\nb\n",
         Utf8,
         "\xef\xbb\xbf"
         "a\nb\n",
         TSynEncoding::UTF8},
        {"Latin-1 bytes that are valid UTF-8", "caf\xe9\n", "\xc3\xa9\n", TKeptDetails::TFormat::Latin1, "\xc3\xa9\n",
         TSynEncoding::Latin1},
        {"a Latin-1 file's text beyond Latin-1", "caf\xe9\n", "\xe2\x82\xac\n", TKeptDetails::TFormat::Latin1AsUtf8,
         "\xe2\x82\xac\n", TSynEncoding::Latin1},
        {"a snapshot of an LF file", "x\ny\n", "a\rb\r\nc\r\n", Parser, "a\rb\nc\n", TSynEncoding::UTF8},
        {"a snapshot of a CR LF file without a final line break", "x\r\ny", "a\r\nb\r\n", Parser, "a\r\nb",
         TSynEncoding::UTF8},
        {"a snapshot of a Latin-1 file", "caf\xe9\n", "caf\xc3\xa9!\r\n", Parser, "caf\xe9!\n", TSynEncoding::Latin1},
        // Every line as the editor had it: a line the file has keeps its own end, one edited in place too.
        {"a snapshot of a file with mixed line ends, typed at its start", "int a;\r\nint b;\nint c;\r\n",
         "/* typed */int a;\r\nint b;\r\nint c;\r\n", Parser, "/* typed */int a;\r\nint b;\nint c;\r\n",
         TSynEncoding::UTF8},
        {"a snapshot of a file with mixed line ends, lines put in, taken out and split", "a\nb\r\nc\r\nd\ne\r\nf",
         "new\r\na\r\nc\r\nd1\r\nd2\r\ne\r\nf\r\n", Parser, "new\na\nc\r\nd1\nd2\ne\r\nf", TSynEncoding::UTF8},
        {"a snapshot of a file with mixed line ends and repeated lines", "}\n}\r\n}\n", "}\r\n}\r\n}\r\n}\r\n", Parser,
         "}\n}\r\n}\n}\n", TSynEncoding::UTF8},
        // A run of changed lines takes the places of the file's lines there, in order; lines beyond them take the
        // end of the line before them.
        {"a snapshot of two lines edited in place", "a;\r\nb;\nc;\r\nd;\n", "a;\r\nXb;\r\nXc;\r\nd;\r\n", Parser,
         "a;\r\nXb;\nXc;\r\nd;\n", TSynEncoding::UTF8},
        {"a snapshot of two lines changed into three", "a;\r\nb;\nc;\r\nd;\n", "a;\r\nB;\r\nC;\r\nE;\r\nd;\r\n", Parser,
         "a;\r\nB;\nC;\r\nE;\r\nd;\n", TSynEncoding::UTF8},
        {"a snapshot of two lines changed into one", "a;\r\nb;\nc;\r\nd;\n", "a;\r\nB;\r\nd;\r\n", Parser,
         "a;\r\nB;\nd;\n", TSynEncoding::UTF8},
        {"a snapshot of lines typed before the first and after a last without an end", "a\nb\r\nc",
         "new\r\na\r\nb\r\nc\r\nlast\r\n", Parser, "new\na\nb\r\nc\nlast", TSynEncoding::UTF8},
        {"a snapshot of an empty file", "", "a\r\nb\r\n", Parser, "a\nb", TSynEncoding::UTF8},
        {"a snapshot of a file whose lines were all taken out but one typed", "a\r\nb\n", "x\r\n", Parser, "x\n",
         TSynEncoding::UTF8},
        {"an empty snapshot", "a\r\n", "", Parser, "", TSynEncoding::UTF8},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "f" + std::to_string(++round) + ".c";
        const std::string file = dir.Write(name, c.file);
        const std::string copy = dir.Write("kept/1-1-" + name, c.copy);
        const std::vector<TKeptText> kept = GatherKeptText({Kept(copy, file, c.format)}, dir / "temp");
        ASSERT_EQ(kept.size(), 1u);
        TSynEditStringList lines;
        ASSERT_TRUE(ReadKeptText(kept[0], lines));
        EXPECT_EQ(SavedBytes(lines), c.restored);
        EXPECT_EQ(lines.Encoding(), c.encoding);
    }
}

// A snapshot's write notes what its bytes leave out of the editor's text, and the restore gives the text back as a save
// of the editor writes it, whatever the file holds now (another text, or nothing): mixed ends, an empty last line, no
// final line end, a lone CR, Latin-1 and Latin-1 text beyond it, a byte-order mark, a first character that looks like
// one, the empty text. A copy of the file as it was read carries its own. A snapshot that holds the file's bytes goes
// without a word; one that differs from them only in some ends is offered. A record that does not fit the snapshot's
// lines leaves the ends to the guess from the file.
TEST(KeptTextTest, ASnapshotsRecordGivesBackWhatItsBytesLeaveOut) {
    TTempDir dir;
    const auto snapshot = [](const std::string& path, const std::string& of, const std::string& ends) {
        TKeptDetails details;
        details.Origin = "1-1";
        details.Format = Parser;
        details.Ends = ends;
        return TRunRecord::TKept{path, of, false, StampOf(path), details.Text()};
    };
    const auto beyondLatin1 = [] {
        TSynEditStringList lines = LinesOf("caf\xe9\r\nx\n");
        lines.Raw()[1].SetText("\xe2\x82\xac");
        return lines;
    };
    const struct {
        const char* what;
        std::function<TSynEditStringList()> editor;
        std::optional<std::string> file; // none: gone
    } cases[] = {
        {"mixed ends", [] { return LinesOf("a\r\nb\nc\r\n\nd"); }, "x\n"},
        {"an empty last line", [] { return LinesOf("a\n\r\n"); }, "x\r\n"},
        {"a lone CR", [] { return LinesOf("a\rb\r\nc\n"); }, std::nullopt},
        {"Latin-1", [] { return LinesOf("caf\xe9\r\nx\n"); }, "x\n"},
        {"Latin-1 text beyond it", beyondLatin1, "x\n"},
        {"a byte-order mark",
         [] {
             return LinesOf("\xef\xbb\xbf"
                            "a\nb\r\n");
         },
         std::nullopt},
        {"a first character like a byte-order mark",
         [] {
             return LinesOf("\xef\xbb\xbf\xef\xbb\xbf"
                            "a\r\n");
         },
         "a\r\n"},
        {"one empty line", [] { return LinesOf("\r\n"); }, "x"},
        {"the empty text", [] { return LinesOf(""); }, "x\n"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / ("r" + std::to_string(++round) + ".c");
        if (c.file)
            dir.Write(ExtractFileName(path), *c.file);
        const TSynEditStringList editor = c.editor();
        const std::string copy = dir.Write("kept/1-1-r" + std::to_string(round) + ".c", editor.Text());
        const std::vector<TKeptText> kept =
            GatherKeptText({snapshot(copy, path, LineEndsRecord(editor))}, dir / "temp");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_FALSE(kept[0].EndsUnknown);
        TSynEditStringList restored;
        ASSERT_TRUE(ReadKeptText(kept[0], restored));
        EXPECT_EQ(SavedBytes(restored), SavedBytes(editor));
        EXPECT_EQ(restored.Encoding(), editor.Encoding());
        EXPECT_EQ(restored.DefaultLineEnd(), editor.DefaultLineEnd());
    }

    // Against the file on disk.
    const std::string saved = dir.Write("saved.c", "a\r\nb\n");
    const std::string same = dir.Write("kept/1-1-same.c", "a\r\nb\r\n");
    EXPECT_TRUE(GatherKeptText({snapshot(same, saved, LineEndsRecord(LinesOf("a\r\nb\n")))}, dir / "temp").empty());
    EXPECT_FALSE(std::filesystem::exists(same));
    const std::string ends = dir.Write("kept/1-1-ends.c", "a\r\nb\r\n");
    const std::vector<TKeptText> endsOnly =
        GatherKeptText({snapshot(ends, saved, LineEndsRecord(LinesOf("a\nb\n")))}, dir / "temp");
    ASSERT_EQ(endsOnly.size(), 1u);
    EXPECT_EQ(RestoredBytes(endsOnly[0]), "a\nb\n");
    // A copy of the file as it was read, which changed since.
    const std::string copied = dir.Write("kept/1-1-copied.c", "caf\xe9\r\nb\n");
    const std::vector<TKeptText> copy =
        GatherKeptText({snapshot(copied, saved, std::string(CopiedLineEnds))}, dir / "temp");
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(RestoredBytes(copy[0]), "caf\xe9\r\nb\n");
    // Ends that change at every line of a large text are left to the guess, as the lines of an earlier build's
    // snapshot: the record would outgrow what each write notes in the run's list.
    std::string alternating;
    for (int line = 0; line < 70000; ++line)
        alternating += line % 2 ? "x\r\n" : "x\n";
    EXPECT_EQ(LineEndsRecord(LinesOf(alternating)), "");
    EXPECT_EQ(LineEndsRecord(LinesOf(alternating.substr(0, 50000 * 5 / 2))).size(), 3 + 50000u);
    // A record of three lines for a snapshot of two.
    const std::string unfit = dir.Write("kept/1-1-unfit.c", "A\r\nb\r\n");
    const std::vector<TKeptText> guessed =
        GatherKeptText({snapshot(unfit, saved, LineEndsRecord(LinesOf("a\nb\nc\n")))}, dir / "temp");
    ASSERT_EQ(guessed.size(), 1u);
    EXPECT_EQ(RestoredBytes(guessed[0]), "A\r\nb\n");
}

// A restore that has to guess the ends of a snapshot's lines from the file says so where the file mixes ends: a
// snapshot without a record (an earlier build's), one of a text whose record would pass its bound (the first of 70,000
// closing braces of alternating ends deleted), one whose record does not describe its lines. With the record it says
// nothing, whatever the file, and gives back what a save writes.
TEST(KeptTextTest, ARestoreThatGuessesLineEndsSaysSoWhereTheFileMixesThem) {
    TTempDir dir;
    std::string braces;
    for (int line = 0; line < 70000; ++line)
        braces += line % 2 ? "}\r\n" : "}\n";
    const struct {
        const char* what;
        std::string file, editor;
        std::optional<std::string> record; // none: the one the snapshot's write notes
        bool noted;
    } cases[] = {
        {"no record, mixed ends", "a\r\nb\nc\r\n", "a\r\nb\nX\r\nc\r\n", "", true},
        {"no record, one kind of end", "a\r\nb\r\n", "a\r\nX\r\nb\r\n", "", false},
        {"no record, mixed ends, only a last line without an end besides", "a\nb", "a\nX\nb", "", false},
        {"past the record's bound", braces, braces.substr(2), std::nullopt, true},
        {"a record of other lines", "a\r\nb\n", "a\r\nX\nb\n", "u-n2n", true},
        {"a record past the snapshot's lines", "a\r\nb\n", "a\r\nX\nb\n", "u-nr999999999999n", true},
        {"the record, mixed ends", "a\r\nb\n", "a\r\nX\r\nb\n", std::nullopt, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "g" + std::to_string(++round) + ".c";
        const std::string path = dir.Write(name, c.file);
        const TSynEditStringList editor = LinesOf(c.editor);
        const std::string record = c.record.value_or(LineEndsRecord(editor));
        if (!c.record && c.noted) {
            ASSERT_EQ(record, "") << "the record is within its bound";
        }
        TKeptDetails details;
        details.Origin = "1-1";
        details.Format = Parser;
        details.Ends = record;
        details.File = TKnownFile{StampOf(path), HashBytes(c.file)};
        const std::string copy = dir.Write("kept/1-1-" + name, editor.Text());
        const std::vector<TKeptText> kept =
            GatherKeptText({{copy, path, false, StampOf(copy), details.Text()}}, dir / "temp");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].EndsUnknown, c.noted);
        EXPECT_EQ(kept[0].OfferedName(),
                  c.noted ? path + " (some line ends may not be as they were: check them before saving)" : path);
        TSynEditStringList restored;
        ASSERT_TRUE(ReadKeptText(kept[0], restored));
        EXPECT_EQ(restored.Text(), editor.Text()) << "the lines are the editor's";
        if (!c.noted) {
            EXPECT_EQ(SavedBytes(restored), c.editor);
        }
    }
}

// A record whose runs pass the snapshot's count of lines is refused at once, before they can add up to anything: runs
// of twelve digits whose sum wraps past 2^64 round to the snapshot's two lines do not reach its line table, and the
// lines are left as the bytes give them.
TEST(KeptTextTest, ARecordWhoseRunsPassTheSnapshotsLinesIsRefused) {
    const std::string bytes = "a\r\nb\r\n";
    constexpr unsigned long long most = 999'999'999'999;
    // Full runs and a last one that make 2^64 + 2 lines: UINT64_MAX + 3.
    size_t full = UINT64_MAX / most, rest = UINT64_MAX % most + 3;
    if (rest >= most) {
        ++full;
        rest -= most;
    }
    ASSERT_GT(rest, 0u);
    // The full runs made by doubling (a quarter of a gigabyte: a run at a time would take seconds in a sanitized
    // build).
    const std::string run = "999999999999r";
    std::string record = "u-r" + run;
    record.reserve(3 + (full + 1) * run.size());
    while (record.size() < 3 + full * run.size())
        record.append(record, 3, std::min(record.size() - 3, 3 + full * run.size() - record.size()));
    record += std::to_string(rest) + "r";
    TSynEditStringList lines;
    EXPECT_FALSE(ReadSnapshotLines(bytes, record, lines));
    EXPECT_EQ(SavedBytes(lines), bytes);
    EXPECT_FALSE(RecordFitsSnapshot(bytes, record));
    EXPECT_FALSE(SnapshotSavesAs(bytes, record, bytes));
    // Runs that end at the count are read.
    EXPECT_TRUE(ReadSnapshotLines(bytes, "u-nrn", lines));
    EXPECT_EQ(SavedBytes(lines), "a\r\nb\n");
    EXPECT_FALSE(RecordFitsSnapshot(bytes, "u-n3n"));
}

// Lines edited in place keep their own ends however many there are, among unique lines or among many equal ones: the
// restored bytes are those a save of the same edit writes, also where equal lines of different ends are too many to be
// told apart (their ends go in the file's order). The ends of a snapshot without a record are a guess all the same:
// where the file mixes ends, the offer says that some may not be as they were.
TEST(KeptTextTest, LinesEditedInPlaceKeepTheirEndsHoweverManyThereAre) {
    TTempDir dir;
    using TText = std::string (*)(int);
    using TCrLf = bool (*)(int);
    using TEdit = std::string (*)(int, const std::string&);
    const TText numbered = [](int line) { return "int v" + std::to_string(line) + ";"; };
    const TText braces = [](int line) { return line % 2 ? std::string("}") : "f" + std::to_string(line) + "();"; };
    const TText same = [](int) { return std::string("x;"); };
    const TCrLf everyThird = [](int line) { return line % 3 == 2; };
    const TCrLf everyOther = [](int line) { return line % 2 == 1; };
    const TCrLf never = [](int) { return false; };
    const struct {
        const char* what;
        int lines;
        TText text;
        TCrLf crlf;
        TEdit edit;
    } cases[] = {
        {"3,000 lines, the first and those from 1,990 on changed", 3000, numbered, everyThird,
         [](int line, const std::string& text) { return line == 0      ? "X" + text
                                                        : line >= 1989 ? "\t" + text
                                                                       : text; }},
        {"20,000 lines, every other one a closing brace, one in ten changed", 20000, braces, everyThird,
         [](int line, const std::string& text) { return line % 10 == 4 ? "// " + text : text; }},
        {"30,000 equal lines, one changed", 30000, same, everyOther,
         [](int line, const std::string& text) { return line == 12345 ? std::string("y;") : text; }},
        {"30,000 equal lines of one end, one in twenty changed", 30000, same, never,
         [](int line, const std::string& text) { return line % 20 == 0 ? std::string("y;") : text; }},
        {"30,000 equal lines of two ends, one in twenty changed", 30000, same, everyOther,
         [](int line, const std::string& text) { return line % 20 == 0 ? std::string("y;") : text; }},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file, snapshot, saved;
        for (int line = 0; line < c.lines; ++line) {
            const std::string text = c.text(line), edited = c.edit(line, text);
            const char* end = c.crlf(line) ? "\r\n" : "\n";
            file += text + end;
            snapshot += edited + "\r\n";
            saved += edited + end;
        }
        const std::string name = "large" + std::to_string(++round) + ".c";
        const std::string path = dir.Write(name, file);
        const TKnownFile known{StampOf(path), HashBytes(file)};
        const std::vector<TKeptText> kept = GatherKeptText(
            {Kept(dir.Write("kept/1-1-" + name, snapshot), path, Parser, "1-1", false, known)}, dir / "temp");
        ASSERT_EQ(kept.size(), 1u);
        const bool mixed = c.crlf != never;
        EXPECT_EQ(kept[0].EndsUnknown, mixed);
        EXPECT_EQ(kept[0].OfferedName(),
                  mixed ? path + " (some line ends may not be as they were: check them before saving)" : path);
        const std::string restored = RestoredBytes(kept[0]);
        EXPECT_TRUE(restored == saved)
            << "the first of " << restored.size() << " bytes that differ: "
            << std::mismatch(restored.begin(), restored.end(), saved.begin(), saved.end()).first - restored.begin();
    }
}

// A snapshot's lines get the ends the editor gave them, whatever it did to the file's lines: random edits (lines put
// in, taken out, split, joined, edited in place) of files with mixed line ends, through the edit control's model. Every
// line that no edit reached keeps its own end, and the last line the file's last one; the lines' texts are the
// editor's.
TEST(KeptTextTest, ASnapshotsLinesGetTheEndsTheEditorGaveThem) {
    TTempDir dir;
    std::mt19937 random(77);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const auto word = [&] {
        std::string text;
        for (int i = pick(0, 12); i > 0; --i)
            text += static_cast<char>('a' + pick(0, 25));
        return text;
    };
    const char* const ends[] = {"\n", "\r\n"};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Lines of their own texts, each with an LF or a CR LF, the last one without an end at times.
        std::string bytes;
        const int count = pick(1, 30);
        for (int line = 0; line < count; ++line)
            bytes += "line " + std::to_string(line) + " " + word() +
                     (line + 1 < count || pick(0, 3) > 0 ? ends[pick(0, 1)] : "");
        TSynEditModel editor;
        TSynEditStringList loaded;
        loaded.LoadFromBytes(bytes);
        editor.TakeLines(std::move(loaded));
        // Which lines an edit reached (the lines it leaves are new).
        std::vector<bool> reached(static_cast<size_t>(editor.LineCount()), false);
        // An edit that leaves no text ends the round's edits.
        for (int edit = pick(1, 4); edit > 0 && editor.LineCount() > 0; --edit) {
            const int lines = editor.LineCount();
            TBufferCoord start{0, pick(1, lines)};
            TBufferCoord end{0, std::min(lines, start.Line + pick(0, 2) * pick(0, 1))};
            start.Char = pick(1, editor.LineLength(start.Line) + 1);
            end.Char = pick(1, editor.LineLength(end.Line) + 1);
            if (end.Line == start.Line && end.Char < start.Char)
                std::swap(start.Char, end.Char);
            std::string text;
            for (int piece = pick(0, 3); piece > 0; --piece)
                text += (pick(0, 2) == 0 ? "\n" : "") + word();
            if (text.empty() && start == end)
                continue;
            const int added = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
            editor.ReplaceText(start, end, text);
            const auto first = reached.begin() + (start.Line - 1);
            reached.erase(first, first + (end.Line - start.Line + 1));
            reached.insert(reached.begin() + (start.Line - 1), static_cast<size_t>(added + 1), true);
        }
        if (editor.LineCount() == 0)
            continue;
        ASSERT_EQ(reached.size(), static_cast<size_t>(editor.LineCount()));
        // Edits that gave the text back hold nothing unsaved: nothing is offered.
        TSynEditStringList unchanged;
        unchanged.LoadFromBytes(bytes);
        if (unchanged.Text() == editor.Text())
            continue;
        const std::string file = dir.Write("f" + std::to_string(round) + ".c", bytes);
        const std::string snapshot = dir.Write("f" + std::to_string(round) + ".c~", editor.Text());
        const std::vector<TKeptText> kept = GatherKeptText({Kept(snapshot, file, Parser)}, dir / "temp");
        ASSERT_EQ(kept.size(), 1u);
        TSynEditStringList restored;
        ASSERT_TRUE(ReadKeptText(kept[0], restored));
        const auto& want = editor.Lines().Raw();
        const auto& got = restored.Raw();
        ASSERT_EQ(got.size(), want.size());
        for (size_t line = 0; line < want.size(); ++line) {
            ASSERT_EQ(got[line].Text(), want[line].Text()) << "line " << line + 1;
            if (!reached[line] || line + 1 == want.size()) {
                EXPECT_EQ(got[line].lineEnd, want[line].lineEnd) << "line " << line + 1 << " of\n" << bytes;
            }
        }
    }
}

// A kept copy that another program rewrote in place and gave back its size and modification time (touch -r) is no
// longer the file the IDE wrote: it is neither offered nor removed.
TEST(KeptTextTest, ACopyRewrittenInPlaceWithItsTimePutBackIsLeftAlone) {
    TTempDir dir;
    const std::string file = dir.Write("a.c", "int a;\n");
    const std::string copy = dir.Write("kept/1-1-a.c", "int typed;\n");
    const TRunRecord::TKept kept = Kept(copy, file, Utf8);
    struct stat before {};
    ASSERT_EQ(::stat(copy.c_str(), &before), 0);
    // The change time comes from a coarse clock: the rewrite gives it a later one once that clock has passed it.
    struct timespec now {};
    do
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    while (now.tv_sec * 1000000000 + now.tv_nsec <= before.st_ctim.tv_sec * 1000000000 + before.st_ctim.tv_nsec);
    {
        std::fstream rewrite(copy, std::ios::in | std::ios::out | std::ios::binary);
        rewrite << "the other's";
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
    ASSERT_TRUE(StampOf(copy).SameContents(kept.Identity));
    EXPECT_FALSE(kept.StillTheIdesOwn());
    EXPECT_TRUE(GatherKeptText({kept}, dir / "temp").empty());
    DropKeptText({file, false, {kept}}, dir / "temp");
    EXPECT_EQ(ReadAllBytes(copy), "the other's");
}

// Two runs (two sessions of one user, or a crash's copy left and the file edited and ended again) that kept
// different text of one file: each is offered, the newest under the file's name, the other as a copy of it; another
// run's copy of the same bytes is one entry with it. The question names what changed on disk since.
TEST(KeptTextTest, EveryRunsDifferentTextOfAFileIsOfferedApart) {
    TTempDir dir;
    namespace fs = std::filesystem;
    const std::string a = dir.Write("a.c", "zero\n");
    const TKnownFile known{StampOf(a), HashBytes("zero\n")};
    const std::string first = At(dir.Write("kept/1-1-a.c", "one\n"), 1);
    const std::string second = At(dir.Write("kept/2-1-a.c", "two\n"), 3);
    const std::string third = At(dir.Write("kept/3-1-a.c", "two\n"), 2);
    const std::vector<TRunRecord::TKept> files{
        Kept(first, a, Utf8, "1-1", false, known),
        Kept(second, a, Utf8, "2-2", false, known),
        Kept(third, a, Utf8, "3-3", false, known),
    };
    std::vector<TKeptText> kept = GatherKeptText(files, dir / "temp");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Name(), a);
    EXPECT_EQ(kept[0].Copies.size(), 2u);
    EXPECT_EQ(RestoredBytes(kept[0]), "two\n");
    EXPECT_EQ(kept[1].Name(), a + " (copy 2)");
    EXPECT_EQ(RestoredBytes(kept[1]), "one\n");
    EXPECT_EQ(KeptTextQuestion(kept),
              "When Quarvel last ended, unsaved changes were kept:\n\n" + a + "\n" + a +
                  " (copy 2)\n\nDo you want to restore them?\nYes opens them in the editor, No discards them, Cancel "
                  "asks again at the next start.");
    // Changed since, or gone: the question says so.
    std::ofstream(a) << "theirs\n";
    kept = GatherKeptText(files, dir / "temp");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].File, TFileCheck::Changed);
    EXPECT_EQ(kept[0].OfferedName(), a + " (changed on disk since it was kept)");
    EXPECT_EQ(kept[1].OfferedName(), a + " (copy 2)");
    fs::remove(a);
    kept = GatherKeptText(files, dir / "temp");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].OfferedName(), a + " (no longer on disk)");
    for (const std::string& copy : {first, second, third})
        EXPECT_TRUE(fs::exists(copy)) << copy;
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
