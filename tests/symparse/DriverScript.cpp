/*
 * Runs a line-based script against the parser library and collects each answer as text.
 * RunDriverScript loads and binds the library, then feeds the script line by line to one TDriver,
 * whose Line method turns a command into library calls and appends to a single output stream.
 * Handles from parse are remembered under the file name as the script spells it, so a command that
 * looks up a handle needs an earlier parse of that file or it asks with handle 0. The printing
 * helpers hide the script's folder and, where asked, entry numbers, which keeps the text
 * comparable between runs.
 */
#include "DriverScript.h"
#include "SymparseApi.h"

#include "DynamicLibrary.h"
#include "Path.h"
#include "TextFile.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Holds the api by reference, so the table and the loaded library behind it must outlive the
// driver. The folder must end with a delimiter, because file names are appended to it directly.
class TDriver {
public:
    TDriver(TApi& api, std::string folder) : api(api), folder(std::move(folder)) {}

    // The first word picks the command and the rest is read with stream extraction. A number left
    // out at the end of the line keeps its preset value, so "parse a.cpp" uses depth 4, while a
    // word that is no number would set it to 0.
    void Line(const std::string& line) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        if (cmd.empty() || cmd[0] == '#')
            return;
        // Echoed before the answer, so each answer in the output stands under its command. Blank
        // and comment lines have already returned and leave no trace.
        out << "> " << line << "\n";
        if (cmd == "parse") {
            std::string file;
            int depth = 4;
            in >> file >> depth;
            int option = api.NewOption();
            api.SetOption(option, 0, depth);
            api.AddPath(option, (folder + "include\\").c_str());
            int h = api.Parse(Path(file).c_str(), option, 1);
            api.DeleteOption(option);
            // Stored even when the parse failed: a 0 replaces an earlier handle, and later
            // commands on the file then ask with 0.
            handles[file] = h;
            out << (h > 0 ? "handle ok" : "handle 0") << "\n";
        } else if (cmd == "tree") {
            std::string file;
            int sort = 0;
            in >> file >> sort;
            const char* text = api.GetSerializedEntries(Handle(file), sort);
            if (!text) {
                out << "(null)\n";
                return;
            }
            for (const std::string& l : SplitLines(text))
                out << Describe(l) << "\n";
        } else if (cmd == "scopes") {
            std::string file;
            in >> file;
            PrintText(api.GetScopeEntries(Handle(file)));
        } else if (cmd == "allscopes") {
            // The text is printed before the call with 0, whose own result is ignored.
            // GetProjectEntries below is used in the same pairs.
            PrintText(api.GetAllScopeEntries(1));
            api.GetAllScopeEntries(0);
        } else if (cmd == "project") {
            // Here the option's paths are the project's files, not include folders as in parse.
            int option = api.NewOption();
            std::string file;
            std::vector<std::string> files;
            while (in >> file) {
                api.AddPath(option, Path(file).c_str());
                files.push_back(file);
            }
            for (const std::string& f : files)
                out << "IsProjectFile " << f << " " << api.IsProjectFile(Path(f).c_str(), option) << "\n";
            // A name that was never added to the option, for the negative answer.
            out << "IsProjectFile other " << api.IsProjectFile(Path("no-such.c").c_str(), option) << "\n";
            PrintText(api.GetProjectEntries(1, option));
            api.GetProjectEntries(0, option);
            api.DeleteOption(option);
        } else if (cmd == "projectfile") {
            std::string file;
            in >> file;
            PrintText(api.GetProjectEntriesOfFile(Handle(file)));
        } else if (cmd == "members") {
            std::string file, host;
            int line = 0, col = 0;
            in >> file >> line >> col;
            // The host may hold blanks, so it is the whole rest of the line. Only the one blank
            // after COL is dropped: " p . q;" becomes "p . q;".
            std::getline(in, host);
            if (!host.empty() && host[0] == ' ')
                host.erase(0, 1);
            // The vector starts zero-filled, so a call that writes nothing reads back as an empty
            // text. The size passed to the library must stay equal to the vector's.
            std::vector<char> buffer(61440);
            int n = api.GetMembersByHostName(Handle(file), host.c_str(), line, col, buffer.data(), 61440);
            out << "result " << n << "\n";
            PrintRecords(buffer.data(), true);
        } else if (cmd == "params") {
            std::string file, host, name;
            int line = 0, col = 0;
            in >> file >> line >> col >> host >> name;
            // No host is an empty string for this call, whereas projdef passes a null pointer.
            if (host == "-")
                host.clear();
            std::vector<char> buffer(10240);
            int n =
                api.GetParametersByFuncName(Handle(file), host.c_str(), name.c_str(), line, col, buffer.data(), 10240);
            out << "result " << n << "\n";
            PrintRecords(buffer.data(), false);
        } else if (cmd == "tokens") {
            std::string file, word;
            int line = 0, col = 0, max = 0;
            in >> file >> line >> col >> max >> word;
            char buffer[1024];
            int n = api.GetRecentTokens(Handle(file), word.c_str(), line, col, max, buffer, 1024);
            out << "count " << n << "\n";
            PrintRecords(buffer, true);
        } else if (cmd == "choose") {
            std::string word;
            in >> word;
            api.ResortRecentToken(0, word.c_str());
        } else if (cmd == "hover") {
            std::string file, word;
            int line = 0, col = 0;
            in >> file >> line >> col >> word;
            char buffer[1024];
            // Preset to -7 so that a kind the library leaves unwritten shows in the output. The
            // entry is reduced to "set" or "0" because its number may change.
            int entry = -7, kind = -7;
            api.GetRecentEntryText(Handle(file), word.c_str(), line, col, buffer, 1024, &entry, &kind);
            out << "text [" << buffer << "] kind " << kind << " entry " << (entry > 0 ? "set" : "0") << "\n";
        } else if (cmd == "find") {
            std::string what, file, word;
            int line = 0, col = 0;
            in >> what >> file >> line >> col >> word;
            Find(what, Handle(file), line, col, word);
        } else if (cmd == "projdef") {
            std::string name, host, file;
            int kind = 0;
            in >> name >> kind >> host;
            int option = api.NewOption();
            while (in >> file)
                api.AddPath(option, Path(file).c_str());
            std::vector<char> buffer(10240);
            int n = api.FindProjectDefinition(name.c_str(), kind, host == "-" ? nullptr : host.c_str(), buffer.data(),
                                              10240, option);
            api.DeleteOption(option);
            out << "result " << n << "\n";
            PrintRecords(buffer.data(), true);
        } else if (cmd == "deps") {
            std::string file;
            in >> file;
            std::vector<char> buffer(10240);
            // Asks by path, not by handle, so the handles map plays no part here.
            api.GetFileDependency(Path(file).c_str(), buffer.data(), 10240);
            PrintRecords(buffer.data(), true);
        } else if (cmd == "symbol") {
            std::string file;
            int line = 0, col = 0, len = 0;
            in >> file >> line >> col >> len;
            out << "class " << api.FindSymbol(Handle(file), line, col, len) << "\n";
        } else if (cmd == "clear") {
            // The handles map is kept on purpose: a file parsed again after the clear gets its old
            // handle back, as the API test expects.
            api.ClearAllSymbols();
        } else {
            // Goes to the output, not to an error, and the script runs on; a mistyped command
            // therefore shows up as a golden difference.
            out << "unknown command\n";
        }
    }

    std::string Output() const { return out.str(); }

private:
    TApi& api;
    std::string folder;
    std::ostringstream out;
    // Keyed by the name as written, so "a.cpp" and "./a.cpp" are two files here.
    std::map<std::string, int> handles;

    std::string Path(const std::string& file) const { return folder + file; }
    // An unknown file gives 0, a handle the library answers with null or with nothing found.
    int Handle(const std::string& file) const {
        auto it = handles.find(file);
        return it == handles.end() ? 0 : it->second;
    }
    // Output must not depend on where the fixtures lie.
    std::string Local(std::string text) const {
        // A text may hold several paths, so the search repeats until none is left. With folder
        // "/t/s/", "15$/t/s/a.cpp$1" becomes "15$<dir>/a.cpp$1".
        size_t at;
        while ((at = text.find(folder)) != std::string::npos)
            text.replace(at, folder.size(), "<dir>/");
        return text;
    }

    // A tree line "name$entry`kind" with what the library says about the entry; the entry number itself is
    // left out of the output so that goldens survive changes in numbering.
    std::string Describe(const std::string& line) {
        size_t dollar = line.find('$');
        size_t grave = line.find('`');
        if (dollar == std::string::npos || grave == std::string::npos)
            return "malformed: " + line;
        // For a line of one tab and "x$12`3" the entry is 12 and the kind 3. The tab stays in the
        // name part, so the output keeps the tree's nesting.
        int entry = std::atoi(line.substr(dollar + 1, grave - dollar - 1).c_str());
        int l = 0, c = 0, sl = 0, sc = 0, el = 0, ec = 0;
        const char* file = api.GetLineColumn(entry, &l, &c, 1);
        api.GetEntryScope(0, entry, &sl, &sc, &el, &ec);
        int kind = api.GetDisplayType(entry);
        const char* text = api.GetEntryText(entry, 0);
        std::ostringstream s;
        // The kind is printed twice, from the tree line and from GetDisplayType, so that a
        // disagreement between the two is visible.
        s << line.substr(0, dollar) << " kind " << line.substr(grave + 1) << "/" << kind << " at " << l << ":" << c
          << " range " << sl << ":" << sc << "-" << el << ":" << ec << " in " << (file ? ExtractFileName(file) : "?")
          << " [" << (text ? text : "(null)") << "]";
        return s.str();
    }

    void PrintText(const char* text) {
        if (!text) {
            out << "(null)\n";
            return;
        }
        // Entry numbers vary; handles too: both become '#'.
        for (const std::string& l : SplitLines(text)) {
            // "Big$17`4" prints as "Big$#`4". A line without both marks in this order is printed
            // whole.
            size_t dollar = l.find('$');
            size_t grave = l.find('`');
            if (dollar != std::string::npos && grave != std::string::npos && grave > dollar)
                out << Local(l.substr(0, dollar)) << "$#`" << l.substr(grave + 1) << "\n";
            else
                out << Local(l) << "\n";
        }
    }

    // Records end with "$`"; numbered fields that hold entries are masked.
    void PrintRecords(const char* text, bool maskLastNumber) {
        std::string s = text;
        size_t start = 0;
        while (true) {
            size_t end = s.find("$`", start);
            if (end == std::string::npos)
                break;
            std::string record = s.substr(start, end - start);
            if (maskLastNumber) {
                size_t d = record.rfind('$');
                // "13$Draw$7" becomes "13$Draw$#". The size test is needed because an empty last
                // field also has no character that is not a digit; such a record stays as it is.
                if (d != std::string::npos && record.find_first_not_of("0123456789", d + 1) == std::string::npos &&
                    d + 1 < record.size())
                    record = record.substr(0, d + 1) + "#";
            }
            out << "  " << Local(record) << "\n";
            start = end + 2;
        }
        // Text after the last end mark is shown, not dropped, so an answer cut in mid-record can
        // be seen.
        if (start < s.size())
            out << "  rest: " << Local(s.substr(start)) << "\n";
    }

    // Picks the innermost scope, gets the word's entry from GetRecentEntryText, then asks the
    // library with both. Any value of what other than "def" and "decl" looks for references.
    void Find(const std::string& what, int handle, int line, int col, const std::string& word) {
        // The scope around the place, as the scope bar finds it.
        int scope = 0;
        if (const char* text = api.GetScopeEntries(handle)) {
            int bestStart = 0, bestEnd = 1 << 30;
            for (const std::string& l : SplitLines(text)) {
                size_t dollar = l.find('$'), grave = l.find('`');
                if (dollar == std::string::npos || grave == std::string::npos)
                    continue;
                int entry = std::atoi(l.substr(dollar + 1).c_str());
                int sl, sc, el, ec;
                api.GetEntryScope(handle, entry, &sl, &sc, &el, &ec);
                // A start line of -1 is the answer for an entry that no longer exists.
                if (sl == -1 || line < sl)
                    continue;
                // Columns count only on the scope's first and last line, and both ends belong to
                // the scope. Of two scopes with the same lines the later one wins.
                if (line > el || (line == sl && col < sc) || (line == el && col > ec) || sl < bestStart || el > bestEnd)
                    continue;
                scope = entry;
                bestStart = sl;
                bestEnd = el;
            }
        }
        char hover[1024];
        int entry = 0, kind = 0;
        api.GetRecentEntryText(handle, word.c_str(), line, col, hover, 1024, &entry, &kind);
        std::vector<char> buffer(10240);
        int r;
        if (what == "def") {
            // Definition and declaration stand in for each other, but only on 0; a negative result
            // is printed as it is.
            r = api.FindDefinition(scope, entry, word.c_str(), buffer.data(), 10240);
            if (r == 0)
                r = api.FindDeclaration(scope, entry, word.c_str(), buffer.data(), 10240);
        } else if (what == "decl") {
            r = api.FindDeclaration(scope, entry, word.c_str(), buffer.data(), 10240);
            if (r == 0)
                r = api.FindDefinition(scope, entry, word.c_str(), buffer.data(), 10240);
        } else {
            r = api.FindReference(scope, entry, word.c_str(), buffer.data(), 10240);
        }
        // 65535 means the buffer holds a plain file name, not records, as for the word of an
        // include. It is also above 0, so it has to be tested before the record case.
        out << "result " << (r == 65535 ? "file" : std::to_string(r)) << "\n";
        if (r == 65535)
            out << "  " << Local(buffer.data()) << "\n";
        else if (r > 0)
            PrintRecords(buffer.data(), false);
    }
};

} // namespace

// On failure the output is left untouched. The library object is declared first and so is released
// last, after the driver and the table that use it.
bool RunDriverScript(const std::string& library, const std::string& scriptPath, std::string& output,
                     std::string& error) {
    TDynamicLibrary lib;
    if (!lib.Load(library)) {
        error = lib.Error();
        return false;
    }
    TApi api{};
    if (!BindAll(lib, api, error))
        return false;
    std::string script;
    if (ReadFileBytes(scriptPath, script) != TFileReadResult::Ok) {
        error = "cannot read " + scriptPath;
        return false;
    }
    // The library keeps this address and looks at it while parsing, so it must live until
    // DestroySymParseDll. It stays 0 here, as a nonzero value ends a parse.
    int stop = 0;
    api.InitSymParseDll(&stop, 0);
    // Made absolute and canonical because Local finds the folder in the answers by plain text
    // comparison.
    TDriver driver(
        api, IncludeTrailingPathDelimiter(
                 std::filesystem::weakly_canonical(std::filesystem::absolute(scriptPath)).parent_path().string()));
    for (const std::string& line : SplitLines(script))
        driver.Line(line);
    // The output is read after this call, which works because the driver holds it in its own
    // stream.
    api.DestroySymParseDll();
    output = driver.Output();
    return true;
}
