// qvcheck complete [--content N] [--number N] [--count N] FILE LINE COL: parses FILE (with its includes) through
// the real parser library, puts the caret at LINE:COL and prints the popup's entries one a line as shown: after
// ".", "->" or "::" (and a word typed after it) the member list as that word narrows it, else the word list (the
// installation's inputs.dat first). Exit 0 when a list opens, 2 when none would.
// qvcheck hint FILE LINE COL: the parameter lists of the innermost call open at the caret, one a line as painted,
// the current argument between '*'. Exit 2 when no hint shows.
// qvcheck jump FILE LINE COL: "FILE:LINE" per target, Jump to Definition's first, then Jump to Declaration's not
// yet printed; a file answer prints "FILE:0"; nothing found: the message on standard error, exit 2.
#include "QvCheck.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "AsciiText.h"
#include "AssistPosition.h"
#include "CompletionModel.h"
#include "HighlighterList.h"
#include "HintText.h"
#include "IntelligencInput.h"
#include "JumpModel.h"
#include "Path.h"
#include "ScopeModel.h"
#include "SourceParser.h"
#include "SynEditModel.h"

namespace {

// Letters and digits are Unicode's, not just ASCII, so an accented identifier stays one word in
// WordBounds. A digit counts at the front too, which makes a number a word as well.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// One parsed file with its text model, highlighted as the editor highlights it.
struct TParsedFile {
    TSourceParser Parser;
    // Open gives the parser this field's address, so it lives in the struct and not in Open's
    // frame, which is gone by the time the queries run.
    int Stop = 0;
    int Handle = 0;
    std::string File;
    TSynEditModel Model;
    THighlighterList Highlighters;
    QStringList Lines;

    // Members are destroyed in reverse order, so Highlighters goes before Model. Detaching the
    // highlighter first keeps Model from holding one that no longer exists.
    ~TParsedFile() {
        Model.SetHighlighter(nullptr);
        Parser.Free();
    }

    // 0 ready, else the exit code after the message.
    int Open(const std::string& name) {
        // The library of the build is the fallback; the installed one wins when the settings name
        // a folder and the file is there.
        std::string installDir, config;
        std::string library = QV_SYMPARSE_LIB;
        if (ReadInstallSettings(installDir, config) && std::filesystem::exists(SourceParserFile(installDir)))
            library = SourceParserFile(installDir);
        if (Parser.Load(library) != 1) {
            std::fprintf(stderr, "Fail to load source parser library. (%s)\n", library.c_str());
            return 1;
        }
        // The model and the parser each read the file by this one absolute path, and Jump hands it
        // to ResolveJumpAnswer as the current file.
        File = MakeAbsolutePath(std::filesystem::current_path().string(), name);
        std::string error;
        if (!Model.LoadFromFile(File, &error)) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
        Highlighters.LoadHighlighters(QV_BUILD_DIR, nullptr);
        Model.SetHighlighter(Highlighters.FindHighlighter(File));
        Lines = ModelLines(Model);
        Parser.InitSymParseDll(&Stop, 0);
        const int option = Parser.NewOption();
        Parser.SetOption(option, 0, 4);
        // The handle goes into each later query, and 0 means the parse failed. The option is
        // needed just for this call, so it is deleted before the result is tested and neither
        // outcome leaks it.
        Handle = Parser.Parse(File.c_str(), option, 1);
        Parser.DeleteOption(option);
        if (Handle == 0) {
            std::fprintf(stderr, "cannot parse %s\n", name.c_str());
            return 1;
        }
        return 0;
    }

    // Lines count from 1. A number outside the file gives an empty string, so a caret below the
    // last line behaves like one on an empty line instead of indexing past the list.
    QString Line(int line) const { return line >= 1 && line <= Lines.size() ? Lines[line - 1] : QString(); }
    // Columns here count QString characters, while the parser's queries work in bytes, so a column
    // passes through here before it goes to the parser.
    int Bytes(int line, int column) const { return ByteColumnOf(Line(line), column); }
};

// at is the index of FILE, with LINE and COL right after it. The size test comes before each
// access, so short argument lists are refused, as are values below 1. On failure line and column
// keep their old values.
bool Position(const std::vector<std::string>& args, size_t at, int& line, int& column) {
    auto l = at + 2 < args.size() ? ParseInt(args[at + 1]) : std::nullopt;
    auto c = at + 2 < args.size() ? ParseInt(args[at + 2]) : std::nullopt;
    if (!l || !c || *l < 1 || *c < 1)
        return false;
    line = static_cast<int>(*l);
    column = static_cast<int>(*c);
    return true;
}

// The word around the caret: [start, end) in columns.
void WordBounds(const QString& line, int caret, int& start, int& end) {
    // A caret past the end is first pulled back to one column after the last character. In
    // "foo.bar" with the caret at 6, start moves back to 5, where the dot stops it, and end runs
    // on to 8: "bar". With no word at the caret, start equals end.
    start = std::min<int>(caret, static_cast<int>(line.size()) + 1);
    while (start > 1 && IsWordChar(line[start - 2]))
        --start;
    end = start;
    while (end <= line.size() && IsWordChar(line[end - 1]))
        ++end;
}

// Tries member completion first and falls back to the word list when no member access precedes the
// word. The two never mix: once a host is found, its branch returns in every case.
int Complete(const std::vector<std::string>& args) {
    long long content = -1, number = 5, count = 3;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        long long* target = args[i] == "--content"  ? &content
                            : args[i] == "--number" ? &number
                            : args[i] == "--count"  ? &count
                                                    : nullptr;
        // An option that comes last has no value, so it lands in rest and the count of three below
        // turns it into a usage error.
        if (target && i + 1 < args.size()) {
            auto value = ParseInt(args[++i]);
            if (!value) {
                std::fprintf(stderr, "not a number: %s\n", args[i].c_str());
                return 64;
            }
            *target = *value;
        } else {
            rest.push_back(args[i]);
        }
    }
    int line = 0, column = 0;
    if (rest.size() != 3 || !Position(rest, 0, line, column)) {
        std::fprintf(stderr, "usage: qvcheck complete [--content N] [--number N] [--count N] FILE LINE COL\n");
        return 64;
    }
    TParsedFile f;
    if (int failed = f.Open(rest[0]))
        return failed;
    const QString text = f.Line(line);
    int start = 0, end = 0;
    WordBounds(text, column, start, end);

    const int hostEnd = MemberHostEnd(text, start);
    if (hostEnd >= 0) {
        if (IsNoAssistPosition(f.Model, hostEnd, line))
            return 2;
        const THostExpression host = GetHostExpression(f.Lines, hostEnd, line);
        // The added semicolon also guarantees a first character for the test below, even if the
        // host text is empty. An opening bracket there becomes a blank: "(*p)" is sent as " *p);".
        QString hostText = host.Text + u';';
        if (hostText[0] == u'(' || hostText[0] == u'[')
            hostText[0] = u' ';
        std::vector<char> buffer(61440);
        const int found =
            f.Parser.GetMembersByHostName(f.Handle, hostText.toUtf8().constData(), host.Line,
                                          f.Bytes(host.Line, host.Column), buffer.data(), int(buffer.size()));
        // The buffer is read as a C string, so a forced zero in its last byte keeps the reader
        // inside it even if the answer fills it.
        buffer.back() = '\0';
        if (found <= 0)
            return 2;
        const auto results = ReadMemberRecords(buffer.data());
        // The filter is the whole word around the caret, including the part to its right.
        for (const auto& entry :
             FillMemberEntries(results, text.mid(start - 1, end - start), static_cast<int>(content)))
            std::printf("%s\n", entry.Text.toUtf8().constData());
        return 0;
    }

    if (IsNoAssistPosition(f.Model, column - 1, line))
        return 2;
    // With the default count of 3, "ab" opens no list and "abc" goes on to the lookup.
    const QString word = CompletionWordOf(text, start, end);
    if (word.isEmpty() || word.size() < count)
        return 2;
    QStringList entries;
    int wanted = static_cast<int>(number);
    if (wanted > 0) {
        std::string installDir, config;
        if (ReadInstallSettings(installDir, config)) {
            IntelligencInput words(IncludeTrailingPathDelimiter(installDir) + "inputs.dat");
            const std::string stored = words.Lookup(word.toStdString());
            // A stored word takes one of the wanted places: with the default of 5, the parser is
            // then asked for 4. It goes in first, so it is printed first.
            if (!stored.empty()) {
                entries << QString::fromStdString(stored) + "`0";
                --wanted;
            }
        }
    }
    std::vector<char> buffer(1024);
    const int tokens = f.Parser.GetRecentTokens(f.Handle, word.toUtf8().constData(), line, f.Bytes(line, column),
                                                wanted, buffer.data(), int(buffer.size()));
    buffer.back() = '\0';
    // The stored word alone is enough to go on when the parser finds nothing; the buffer starts
    // zeroed and then reads as empty.
    if (tokens + entries.size() < 1)
        return 2;
    for (const auto& w : ReadWordRecords(buffer.data()))
        entries << w.Text;
    // A popup offering nothing but what is already typed would be no help, so it counts as no
    // list.
    if (entries.isEmpty() || IsOnlyTypedWord(entries, word))
        return 2;
    for (const QString& entry : entries)
        std::printf("%s\n", SplitWordItem(entry).Name.toUtf8().constData());
    return 0;
}

// Walks back from the caret to the open parenthesis, then asks for the argument index and the
// function name at that place, and last for the parameter lists from the parser.
int Hint(const std::vector<std::string>& args) {
    int line = 0, column = 0;
    if (args.size() != 3 || !Position(args, 0, line, column)) {
        std::fprintf(stderr, "usage: qvcheck hint FILE LINE COL\n");
        return 64;
    }
    TParsedFile f;
    if (int failed = f.Open(args[0]))
        return failed;
    // The innermost "(" still open left of the caret, within the statement.
    int x = 0, y = 0, depth = 0;
    // Closed pairs are skipped by depth. In "f(a, g(b), " with the caret at 12, the ")" at 9
    // raises depth to 1, the "(" at 7 lowers it to 0, and the "(" at 2 is the open one, so x
    // becomes 3.
    for (int l = line; l >= 1 && x == 0; --l) {
        const QString text = f.Line(l);
        for (int c = l == line ? std::min<int>(column - 1, int(text.size())) : int(text.size()); c >= 1; --c) {
            // Boundaries count at depth 0 alone, so a semicolon or brace inside an already closed
            // pair, such as a lambda argument's body, does not end the search.
            if (depth == 0 && (text[c - 1] == u';' || text[c - 1] == u'{' || text[c - 1] == u'}')) {
                l = 0; // a statement or block boundary: no call is open
                break;
            }
            if (text[c - 1] == u')') {
                ++depth;
            } else if (text[c - 1] == u'(') {
                if (depth == 0) {
                    // x is the column after the parenthesis, so it is at least 2 and 0 can mean
                    // that none was found. A nonzero x also ends the outer loop.
                    x = c + 1;
                    y = l;
                    break;
                }
                --depth;
            }
        }
    }
    if (x == 0)
        return 2;
    const int k = CurrentArgumentIndex(f.Lines, x, y, column, line);
    const TParameterQuery query = ParameterQueryAt(f.Lines, x, y);
    if (k < 0 || query.Name.isEmpty() || IsNoAssistPosition(f.Model, query.NameStop, y))
        return 2;
    std::vector<char> buffer(10240);
    const int found = f.Parser.GetParametersByFuncName(
        f.Handle, query.Host.toUtf8().constData(), query.Name.toUtf8().constData(), query.Line,
        f.Bytes(query.Line, query.Column), buffer.data(), int(buffer.size()));
    buffer.back() = '\0';
    if (found == 0)
        return 2;
    // Nothing is painted here, so the width callback returns the text's length plus one and
    // ignores its second argument.
    const auto lists =
        TakeParameterLists(buffer.data(), k, [](const QString& t, bool) { return static_cast<int>(t.size()) + 1; });
    if (lists.empty())
        return 2;
    for (const auto& list : lists)
        std::printf("%s\n", MarkedParameterLine(list).toUtf8().constData());
    return 0;
}

// Gathers two starting points for the parser, the scope around the caret and the symbol under it,
// then runs the definition and declaration queries with both. Either stays 0 when it cannot be
// found, and the queries still run with the word.
int Jump(const std::vector<std::string>& args) {
    int line = 0, column = 0;
    if (args.size() != 3 || !Position(args, 0, line, column)) {
        std::fprintf(stderr, "usage: qvcheck jump FILE LINE COL\n");
        return 64;
    }
    TParsedFile f;
    if (int failed = f.Open(args[0]))
        return failed;
    const QString text = f.Line(line);
    int start = 0, end = 0;
    WordBounds(text, column, start, end);
    const std::string word = text.mid(start - 1, end - start).toStdString();
    const int byteColumn = f.Bytes(line, column);

    // What the scope bar's two combos would hold at the caret.
    intptr_t scopeEntry = 0;
    if (const char* scopes = f.Parser.GetScopeEntries(f.Handle)) {
        const auto items = ReadScopeEntries(scopes);
        // The ranges are fetched from the parser on demand, and its columns are bytes, so the
        // caret is given as a byte column too.
        const int best = FindScopeAt(
            static_cast<int>(items.size()),
            [&](int i) {
                TScopeRange r;
                f.Parser.GetEntryScope(f.Handle, static_cast<int>(items[size_t(i)].Entry), &r.StartLine, &r.StartColumn,
                                       &r.EndLine, &r.EndColumn);
                return r;
            },
            byteColumn, line, f.Model.LineCount());
        if (best >= 0)
            scopeEntry = items[size_t(best)].Entry;
    }
    int symbolEntry = 0;
    if (!word.empty() && !IsNoAssistPosition(f.Model, column, line)) {
        std::vector<char> described(1024);
        int entry = 0, kind = 0;
        f.Parser.GetRecentEntryText(f.Handle, word.c_str(), line, byteColumn, described.data(), 1024, &entry, &kind);
        described.back() = '\0';
        // The entry is taken over when a description came back with it; an empty one leaves
        // symbolEntry at 0.
        if (described[0] != '\0')
            symbolEntry = entry;
    }

    std::set<std::string> printed;
    bool any = false;
    for (int kind : {JumpDefinition, JumpDeclaration}) {
        std::vector<char> buffer;
        const int r = RunJumpQueries(
            kind,
            [&](int which, std::vector<char>& b) {
                auto find = which == JumpDefinition ? f.Parser.FindDefinition : f.Parser.FindDeclaration;
                const int result =
                    find(static_cast<int>(scopeEntry), symbolEntry, word.c_str(), b.data(), static_cast<int>(b.size()));
                // RunJumpQueries must size the buffer before it calls this, since back() on an
                // empty vector is undefined.
                b.back() = '\0';
                return result;
            },
            buffer);
        const TJumpResolution resolution = ResolveJumpAnswer(
            r, buffer.data(), f.File, [](const std::string& name) { return std::filesystem::exists(name); });
        std::vector<std::string> targets;
        // A missing file adds no target, so if the other kind finds nothing either, the closing
        // message and exit 2 follow.
        if (resolution.Action == TJumpAction::OpenFile)
            targets.push_back(resolution.File + ":0");
        else if (resolution.Action == TJumpAction::MissingFile)
            std::fprintf(stderr, "Fail to open file \"%s\".\n", resolution.File.c_str());
        for (const auto& place : resolution.Places)
            targets.push_back(place.File + ":" + std::to_string(place.Line));
        for (const auto& target : targets) {
            // Set before the duplicate test: a declaration at the same place as the definition,
            // say both at a.h:10, is printed once but still counts as found.
            any = true;
            if (printed.insert(target).second)
                std::printf("%s\n", target.c_str());
        }
    }
    if (!any) {
        std::fprintf(stderr, "Fail to find the symbol \"%s\".\n", word.c_str());
        return 2;
    }
    return 0;
}

} // namespace

// The three handlers have internal linkage, so they must be registered in this source file.
QV_CHECK_COMMAND("complete", "[--content N] [--number N] [--count N] FILE LINE COL", Complete);
QV_CHECK_COMMAND("hint", "FILE LINE COL", Hint);
QV_CHECK_COMMAND("jump", "FILE LINE COL", Jump);
