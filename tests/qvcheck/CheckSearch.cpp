// qvcheck find / replace / findinfiles: the editors' search and Find in Files through their real code, without a
// window. rxmatch.so is loaded from the build tree.
#include <atomic>
#include <cstdio>

#include "EditorSearch.h"
#include "FindInFilesRun.h"
#include "Language.h"
#include "QvCheck.h"
#include "RegexLibrary.h"
#include "SearchEscapes.h"
#include "SearchValues.h"
#include "SynEditModel.h"

namespace {

// One flag per option letter. The commands share the set but not every letter: b counts for find
// and replace, d for findinfiles and y for replace; a letter that a command does not use is passed
// over silently.
struct TLetters {
    bool c = false, w = false, r = false, b = false, d = false, y = false;
};

// Reads the letters from args[from] to the end, so "cw" and "c w" mean the same. Unknown
// characters are ignored, and with no arguments left the flags stay false.
TLetters Options(const std::vector<std::string>& args, size_t from) {
    TLetters o;
    for (size_t i = from; i < args.size(); ++i)
        for (char ch : args[i]) {
            o.c |= ch == 'c';
            o.w |= ch == 'w';
            o.r |= ch == 'r';
            o.b |= ch == 'b';
            o.d |= ch == 'd';
            o.y |= ch == 'y';
        }
    return o;
}

// The search dialog accepted with "Search from caret" off; false (and the message on stderr) when refused.
bool Accept(const std::string& pattern, const std::string& replacement, bool replace, const TLetters& o) {
    // The library file is named before the check below, so that a regular expression is tested
    // against the build tree's library.
    SetRegexLibraryFile(QV_RXMATCH);
    TSharedSearch& shared = SharedSearch();
    TSearchDialogValues values;
    values.Options.CaseSensitive = o.c;
    values.Options.WholeWords = o.w;
    values.Options.RegularExpressions = o.r;
    values.Options.Backward = o.b;
    values.SearchText = pattern;
    // Pattern and ReplaceText are not set here, yet both are taken from values afterwards, so the
    // check has to fill them. On a refusal the function returns before it touches the shared
    // search.
    const std::string message = CheckSearchValues(values, replace, replacement, "/nowhere");
    if (!message.empty()) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
    }
    // Find and Replace hand TEditorSearch no pattern; what it searches for comes through this
    // shared state, so Accept must succeed before SearchAfterDialog.
    shared.Options = values.Options;
    shared.SearchText = values.SearchText;
    shared.ReplaceText = values.ReplaceText;
    shared.AcceptedPattern = values.Pattern;
    shared.AcceptedCaseSensitive = o.c;
    shared.AcceptedCompile = RegexCompileCount();
    return true;
}

// A search without a hit prints no row and still exits with 0; exit 1 means an unreadable file or
// a refused pattern.
int Find(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return 64;
    const TLetters o = Options(args, 2);
    TSynEditModel model;
    std::string error;
    if (!model.LoadFromFile(args[0], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!Accept(args[1], {}, false, o))
        return 1;
    bool notFound = false;
    TEditorSearch search(model, &model);
    search.ShowNotFound = [&](const std::string&) { notFound = true; };
    search.ShowSearchStopped = [&](const std::string& message) {
        std::printf("%s\n", message.c_str());
        notFound = true;
    };
    // From the end backwards: the caret goes there first.
    if (o.b)
        model.SetCaretXY({static_cast<int>(model.LineText(model.LineCount()).size()) + 1, model.LineCount()});
    auto print = [&] {
        // The selected block is the current hit. Its length is the difference of two character
        // indexes, not of columns, so a hit that spans lines gets one number too.
        const TBufferCoord b = model.BlockBegin(), e = model.BlockEnd();
        const int length = model.RowColToCharIndex(e) - model.RowColToCharIndex(b);
        std::printf("%d %d %d\n", b.Line, b.Char, length);
    };
    search.SearchAfterDialog(false);
    // The hit is printed before the next search moves the selection. When the first search finds
    // nothing, notFound is already true and the body does not run; guard ends the loop after a
    // million rows if notFound never comes.
    for (int guard = 0; !notFound && guard < 1000000; ++guard) {
        print();
        search.FindNext(o.b);
    }
    return 0;
}

int Replace(const std::vector<std::string>& args) {
    if (args.size() < 3)
        return 64;
    const TLetters o = Options(args, 3);
    TSynEditModel model;
    std::string error;
    if (!model.LoadFromFile(args[0], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!Accept(args[1], args[2], true, o))
        return 1;
    TEditorSearch search(model, &model);
    search.ShowNotFound = [](const std::string&) {};
    // Kept back until the text and the count are out, so that the message comes last on standard
    // output.
    std::string stopped;
    search.ShowSearchStopped = [&](const std::string& message) { stopped = message; };
    // y: "Yes" to each occurrence, else "All" to the first.
    search.AskReplace = [&o](const std::string&, const std::string&, int, int) {
        return o.y ? raReplace : raReplaceAll;
    };
    if (o.b)
        model.SetCaretXY({static_cast<int>(model.LineText(model.LineCount()).size()) + 1, model.LineCount()});
    search.SearchAfterDialog(true);
    // The text with the file's own line ends, as saving writes it.
    model.Lines().WriteFileBytes(
        [](std::string_view piece) { return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size(); });
    // The leading line break puts the count on a line of its own when the text does not end in a
    // break. When the text does end in one, an empty line stands before the count.
    std::printf("\nreplaced=%d\n", search.Replaced);
    if (!stopped.empty())
        std::printf("%s\n", stopped.c_str());
    return 0;
}

struct TPrintSink : TFindInFilesSink {
    void Lines(const std::vector<TFindHit>& lines) override {
        for (const TFindHit& h : lines)
            std::printf("%s\n", h.Text.c_str());
    }
};

int FindInFiles(const std::vector<std::string>& args) {
    if (args.size() < 3)
        return 64;
    const TLetters o = Options(args, 3);
    TFindInFilesRequest request;
    request.SearchText = args[1];
    request.FileTypes = args[2];
    request.Folder = args[0];
    request.Scope = 2;
    request.CaseSensitive = o.c;
    request.WholeWords = o.w;
    request.RegularExpression = o.r;
    request.SubFolders = o.d;
    // Only a regular expression needs the library; a plain search goes on without loading it and
    // leaves Pattern as it is.
    if (o.r) {
        SetRegexLibraryFile(QV_RXMATCH);
        if (!LoadRegexLibrary("/nowhere")) {
            std::fprintf(stderr, "%s\n",
                         LanguageText("msg_info", 76073,
                                      "Fail to load Regular Expression Library(rxmatch.dll), so you can not use "
                                      "regular expression search now.")
                             .c_str());
            return 1;
        }
        request.Pattern = ExpandSearchPattern(request.SearchText, false);
        // Compiled here so that a bad pattern ends the command before the heading or a hit is
        // printed.
        if (!CompileRegexPattern(request.Pattern, o.c)) {
            std::fprintf(stderr, "%s\n",
                         ReplacePlaceholder(LanguageText("msg_info", 76074, "Invalid regular expression: \n\n%s."),
                                            RegexLibrary().GetLastPatError())
                             .c_str());
            return 1;
        }
    }
    std::printf("%s\n", ReplacePlaceholder(LanguageText("form_searching", 47004, "Searching for \"%s\" in files..."),
                                           request.SearchText)
                            .c_str());
    TFindInFilesRun run(request);
    TPrintSink sink;
    // Nothing here sets this flag, so the run is not stopped early.
    std::atomic<bool> stop{false};
    run.Execute(sink, stop);
    return 0;
}

} // namespace

QV_CHECK_COMMAND("find", "FILE PATTERN [c][w][r][b]", Find);
QV_CHECK_COMMAND("replace", "FILE PATTERN REPLACEMENT [c][w][r][b][y]", Replace);
QV_CHECK_COMMAND("findinfiles", "FOLDER PATTERN MASKS [c][w][r][d]", FindInFiles);
