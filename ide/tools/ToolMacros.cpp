/*
 * Replaces $(...) macros in a tool's texts with the values in a TToolMacroValues. ToolMacroValue
 * resolves one name without regard to ASCII case, and ExpandToolMacros calls it for each macro it
 * finds in a text. ExpandToolArguments splits the parameters into words before expanding them, so
 * a value containing spaces stays within one argument.
 */
#include "ToolMacros.h"

#include "AsciiText.h"
#include "CommandLine.h"
#include "Path.h"

namespace {

std::string Folder(const std::string& path) {
    return path.empty() ? std::string() : ExtractFilePath(path);
}

std::string BaseName(const std::string& path) {
    std::string name = ExtractFileName(path);
    // The extension counts with its dot: file1.cpp has 9 characters, less 4 leaves file1.
    return name.substr(0, name.size() - ExtractFileExt(name).size());
}

// Each file is followed by a space, the last one too.
std::string Joined(const std::vector<std::string>& files, bool quoted) {
    std::string out;
    for (const std::string& f : files)
        out += (quoted ? "\"" + f + "\"" : f) + " ";
    return out;
}

// The list a file-list macro stands for, or null for any other name.
const std::vector<std::string>* ListOf(const TToolMacroValues& v, const std::string& upper) {
    // Without a project the result is this empty list and not null, so the macro still counts as a
    // file list and adds no arguments.
    static const std::vector<std::string> none;
    if (upper == "ALLFILES" || upper == "SHORTFILES")
        return &v.OpenFiles;
    if (upper == "PRJFILES" || upper == "SHORTPRJFILES")
        return v.HasProject ? &v.ProjectFiles : &none;
    return nullptr;
}

} // namespace

std::string ToolMacroValue(const TToolMacroValues& v, const std::string& name, bool* known) {
    const std::string n = UpperCaseAscii(name);
    if (known)
        *known = true;
    // The system gives no short (8.3) names here: a short form is the name itself.
    if (n == "FILENAME" || n == "SHORTFILENAME")
        return v.FileName;
    if (n == "PATH" || n == "SHORTPATH")
        return Folder(v.FileName);
    if (n == "NAME" || n == "SHORTNAME")
        return BaseName(v.FileName);
    if (n == "EXT")
        return ExtractFileExt(v.FileName);
    if (n == "HOSTAPP")
        return v.HostApp;
    if (n == "PARAMETERS")
        return v.Parameters;
    // The short forms are joined without quotes.
    if (const std::vector<std::string>* list = ListOf(v, n))
        return Joined(*list, n == "ALLFILES" || n == "PRJFILES");
    if (n == "PRJDIR")
        return v.HasProject ? ExtractFileDir(v.ProjectFile) : std::string();
    if (n == "PRJNAME")
        return v.HasProject ? v.ProjectName : std::string();
    if (n == "QVROOT")
        return v.InstallDir;
    if (n == "WORD")
        return v.Word;
    // An unknown name yields empty text, so ExpandToolMacros drops such a macro.
    if (known)
        *known = false;
    return {};
}

std::string ExpandToolMacros(const std::string& text, const TToolMacroValues& values) {
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t open = text.find("$(", pos);
        size_t close = open == std::string::npos ? std::string::npos : text.find(')', open + 2);
        // An unclosed macro is kept as plain text.
        if (close == std::string::npos) {
            out.append(text, pos);
            return out;
        }
        out.append(text, pos, open - pos);
        out += ToolMacroValue(values, text.substr(open + 2, close - open - 2));
        // The search goes on in the source text, so macros inside an inserted value are not
        // expanded.
        pos = close + 1;
    }
}

std::vector<std::string> ExpandToolArguments(const std::string& parameters, const TToolMacroValues& values) {
    std::vector<std::string> args;
    for (const std::string& word : SplitCommandLine(parameters)) {
        // True when the whole word is one macro: $(AllFiles) has 11 characters, and the 8 between
        // the brackets are the name. Each file then becomes its own unquoted argument.
        if (word.size() > 3 && word.compare(0, 2, "$(") == 0 && word.find(')') == word.size() - 1) {
            if (const std::vector<std::string>* list =
                    ListOf(values, UpperCaseAscii(word.substr(2, word.size() - 3)))) {
                args.insert(args.end(), list->begin(), list->end());
                continue;
            }
        }
        std::string value = ExpandToolMacros(word, values);
        bool onlyMacros = false;
        if (value.empty()) {
            // Nothing left of the word: keep it only when it was an explicit empty argument ("").
            onlyMacros = word.find("$(") != std::string::npos;
        }
        if (!onlyMacros)
            args.push_back(std::move(value));
    }
    return args;
}
