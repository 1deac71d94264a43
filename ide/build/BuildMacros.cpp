/*
 * Replaces the $(Name) macros of build commands and keeps the list of files a build works on.
 * Lookup turns a macro name into a value; Expand, ExpandArguments and ExpandShellScript place that
 * value in plain text, in an argument vector or in a shell script, each with its own quoting.
 * Lookup reads state that must be set first: the file list, then the builder type, the current
 * file and last the target, because SetTarget builds on the file's parts and the type. List
 * entries are found by a key that is equal for two spellings of one file.
 */
#include "BuildMacros.h"

#include "AsciiText.h"
#include "BuilderFile.h"
#include "CommandLine.h"
#include "Helperfunctions.h"
#include "Path.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "ShellScript.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* Win32Category = "Options for Win32 Application";

bool EndsWithSeparator(const std::string& text) {
    return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

std::string WithTrailingSeparator(const std::string& folder) {
    return EndsWithSeparator(folder) ? folder : folder + "/";
}

std::string WithoutExtension(const std::string& fileName) {
    return ChangeFileExt(fileName, "");
}

// The file-name ending of a default target: executables carry none here, libraries ".so" and ".a".
std::string TargetExtension(const std::string& builderType) {
    if (builderType.empty() || SameText(builderType, "CUI") || SameText(builderType, "GUI"))
        return "";
    if (SameText(builderType, "DLL"))
        return ".so";
    if (SameText(builderType, "LIB"))
        return ".a";
    // Any other type serves as the ending itself: "abc" gives ".abc".
    return "." + builderType;
}

bool IsCSourceExt(const std::string& ext) {
    for (const char* known : {".C", ".CPP", ".CXX", ".C++", ".CC"})
        if (SameText(ext, known))
            return true;
    return false;
}

// The macros whose text ExpandArguments splits into several arguments when one of them makes up a
// whole word. Lookup has to give these same names the kind Options, which ExpandShellScript goes
// by.
bool IsOptionMacro(const std::string& name) {
    return SameText(name, "CompilerOptions") || SameText(name, "LinkerOptions") || SameText(name, "Parameters");
}

} // namespace

// weakly_canonical resolves links in the part of the path that exists and only normalizes the
// rest, so a file that has not been built yet gets a key as well. On an error the cleaned text of
// the path has to do.
std::string SameFileKey(const std::string& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
    return ec ? CleanPath(path) : resolved.string();
}

// Remembers the key under the path as it is written, so a repeated question needs neither an lstat
// nor a resolution. With facts present the link test shares the lstat already made for the build.
const std::string& TSameFileKeys::Key(const std::string& path) const {
    auto found = paths.find(path);
    if (found != paths.end())
        return found->second;
    bool isLink = false;
    if (facts) {
        isLink = facts->Of(path).isLink;
    } else {
        struct stat st {};
        isLink = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    return paths.emplace(path, Key(path, isLink)).first->second;
}

// Resolves only the folder, once for all files in it, and appends the name. That is enough because
// a last part that is no link stands for itself: with /p/inc linked to /data, "/p/inc/a.h" becomes
// "/data/a.h". A link, a path without a folder part and a file directly under the root are
// resolved in full.
std::string TSameFileKeys::Key(const std::string& path, bool isLink) const {
    size_t slash = path.rfind('/');
    if (isLink || slash == std::string::npos || slash == 0)
        return SameFileKey(path);
    const std::string_view name = std::string_view(path).substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return SameFileKey(path); // the last part itself needs resolving
    const std::string_view folder = std::string_view(path).substr(0, slash);
    auto found = folders.find(folder);
    if (found == folders.end()) {
        std::string text(folder);
        found = folders.emplace(text, SameFileKey(text)).first;
    }
    const std::string& resolved = found->second;
    std::string key;
    key.reserve(resolved.size() + 1 + name.size());
    key += resolved;
    // A folder that resolves to the root already ends in '/'; a second one would make a different
    // key for the same file.
    if (key.empty() || key.back() != '/')
        key += '/';
    key += name;
    return key;
}

// Copies what the macros need from the project, so that they hold no pointer to it afterwards.
// Without a project the default info is returned, even if a group is given.
TBuildProjectInfo SnapshotProject(const TProject* project, const TProjectGroup* group) {
    TBuildProjectInfo info;
    if (!project)
        return info;
    info.Open = true;
    info.FileName = project->GetFileName();
    info.Version = project->GetVersion();
    info.Type = project->GetType();
    info.OutputName = project->GetOutputName();
    project->GetFileList("", info.Files);
    if (group) {
        info.GroupFileName = group->GetFileName();
        for (const auto& member : group->GetProjects())
            info.GroupProjects.push_back(member->GetFileName());
    }
    return info;
}

// A macro's value: one text, a list of items (each its own argument, written " " + prefix + item), or an
// option text that a command line splits into words.
struct TBuildMacros::TMacroValue {
    enum TKind { Scalar, List, Options } kind = Scalar;
    std::string text;
    std::vector<std::string> items;
    bool quoted = false;       // items written in double quotes
    bool keepPrefix = true;    // false: the prefix is consumed but not repeated before each item
    bool pathsAsFiles = false; // an item holding '/' is a file: written without the prefix (ld refuses -l/x.a)

    std::string PrefixFor(const std::string& prefix, const std::string& item) const {
        if (!keepPrefix || (pathsAsFiles && item.find('/') != std::string::npos))
            return std::string();
        return prefix;
    }
};

TBuildMacros::TBuildMacros(std::string hostApplication, std::string parameters, const TBuilderFile* config,
                           TBuildProjectInfo project, std::string installDir, TDetectSourceKind detectSourceKind)
    : hostApplication(std::move(hostApplication)), parameters(std::move(parameters)), config(config),
      project(std::move(project)), installDir(std::move(installDir)), detectSourceKind(std::move(detectSourceKind)) {}

// Walks back from the macro to the nearest space, tab or comma, but not past limit, and returns
// the text between. In "cc -I$(IncPaths)" the macro starts at 5, start becomes 3 and the prefix is
// "-I".
std::string TBuildMacros::GetMacroPrefix(const std::string& text, size_t macroStart, size_t limit, size_t& start) {
    start = std::min(macroStart, text.size());
    while (start > limit) {
        char c = text[start - 1];
        if (c == ' ' || c == '\t' || c == ',')
            break;
        --start;
    }
    return text.substr(start, macroStart - start);
}

std::vector<std::string> TBuildMacros::ListEntries(const std::string& filter) const {
    std::vector<std::string> out;
    for (const TBuildFileEntry& entry : fileList)
        if (MatchFileFilter(entry.Path, filter))
            out.push_back(entry.Path);
    return out;
}

// Finds a value by name without regard to case. The command matters for the project file macros
// alone: with one, its extension filter picks the files and the prefix is repeated before each;
// without one, every file is listed and the prefix is dropped.
TBuildMacros::TMacroValue TBuildMacros::Lookup(const std::string& name, const TBuilderCommand* command) const {
    TMacroValue value;
    auto is = [&name](const char* macro) { return SameText(name, macro); };
    auto list = [&value](std::vector<std::string> items, bool quoted) {
        value.kind = TMacroValue::List;
        value.items = std::move(items);
        value.quoted = quoted;
    };
    if (is("FileName") || is("ShortFileName"))
        value.text = shortFile;
    else if (is("UnixFileName"))
        value.text = ReplaceAll(shortFile, "\\", "/");
    else if (is("Path") || is("IntermiPath") || is("UnixPath")) {
        // Asking for the object folder also creates it, so the command about to write there finds
        // it. The folder facts remember this, which keeps the call cheap for every further file.
        fileFacts.EnsureFolder(objectPath);
        value.text = is("UnixPath") ? ReplaceAll(objectPath, "\\", "/") : objectPath;
    } else if (is("FilePath"))
        value.text = filePath;
    else if (is("Name"))
        value.text = fileTitle;
    else if (is("ShortPath"))
        value.text = shortPath;
    else if (is("ShortName"))
        value.text = shortTitle;
    else if (is("Ext"))
        value.text = fileExt;
    else if (is("HostApp"))
        value.text = GetConfigHostApp();
    else if (is("Parameters")) {
        value.kind = TMacroValue::Options;
        value.text = GetConfigParameters();
    } else if (is("Target"))
        value.text = target;
    else if (is("ShortTarget"))
        value.text = shortTarget;
    else if (is("TargetPath"))
        value.text = targetPath;
    else if (is("TargetName"))
        value.text = targetTitle;
    else if (is("ProjectFiles") || is("ShortProjectFiles")) {
        std::vector<std::string> items;
        for (const TBuildFileEntry& entry : fileList)
            if (!command || MatchFileFilter(entry.Path, command->GetFileExt()))
                items.push_back(entry.Path);
        list(std::move(items), true);
        value.keepPrefix = command != nullptr;
    } else if (is("ProjectPath"))
        value.text = projectPath;
    else if (is("LibFiles") || is("ObjFiles") || is("ResFiles")) {
        int kind = is("LibFiles") ? ConfigLibExt : is("ObjFiles") ? ConfigObjExt : ConfigResExt;
        list(config ? ListEntries(config->GetConfig(kind)) : std::vector<std::string>(), true);
    } else if (is("DefFile")) {
        // The value stays a list although it holds one file at most: an empty list takes its
        // prefix along, so "-d$(DefFile)" vanishes without a definition file instead of leaving a
        // bare "-d".
        std::vector<std::string> defs = ListEntries("def");
        if (defs.size() > 1)
            defs.resize(1);
        list(std::move(defs), true);
    } else if (is("CompilerOptions") || is("LinkerOptions")) {
        value.kind = TMacroValue::Options;
        if (config)
            value.text = is("CompilerOptions") ? GetCompilerOptionsText(*config, builderType)
                                               : GetLinkerOptionsText(*config, builderType);
    } else if (is("IncPaths") || is("LibPaths") || is("ExePaths")) {
        // These numbers are the kinds GetPathList understands.
        int kind = is("IncPaths") ? 0 : is("LibPaths") ? 1 : 2;
        list(config ? GetPathList(*config, kind, installDir) : std::vector<std::string>(), false);
    } else if (is("Libs")) {
        list(config ? GetLibList(*config) : std::vector<std::string>(), false);
        value.pathsAsFiles = true;
    } else if (is("BuildMode"))
        value.text = BuildModeName();
    else if (is("Error"))
        value.text = std::to_string(errorCount);
    else if (is("Warning"))
        value.text = std::to_string(warningCount);
    return value; // unknown names: the empty text
}

// Works on the text in place and goes on behind each inserted value, so a "$(" inside a value is
// not expanded again. With the folders /a/ and /b/, "cc -I$(IncPaths)" has its prefix cut at 3 and
// gets " -I/a/ -I/b/" there. Quotes are put around file items only; a scalar with spaces needs
// them in the template.
void TBuildMacros::Expand(std::string& text, const TBuilderCommand* command) const {
    size_t pos = 0;
    size_t limit = 0; // end of the last inserted value: neither a macro nor a prefix is taken from before it
    for (;;) {
        size_t open = text.find("$(", pos);
        if (open == std::string::npos)
            return;
        size_t nameStart = open + 2;
        size_t close = text.find(')', nameStart);
        if (close == std::string::npos) {
            pos = nameStart;
            continue;
        }
        TMacroValue value = Lookup(text.substr(nameStart, close - nameStart), command);
        size_t from = open;
        std::string inserted;
        if (value.kind == TMacroValue::List) {
            std::string prefix = GetMacroPrefix(text, open, limit, from);
            for (const std::string& item : value.items) {
                inserted += ' ';
                inserted += value.PrefixFor(prefix, item);
                inserted += value.quoted ? "\"" + item + "\"" : item;
            }
        } else
            inserted = value.text;
        text.replace(from, close + 1 - from, inserted);
        pos = limit = from + inserted.size();
    }
}

// Splits the template into words before any macro is replaced, so a space inside a value does not
// break an argument: "-o $(Target)" with the target "/my dir/a" gives the two arguments "-o" and
// "/my dir/a". For the same reason list items get no quotes here.
std::vector<std::string> TBuildMacros::ExpandArguments(const std::string& templ, const TBuilderCommand* command) const {
    std::vector<std::string> args;
    for (const std::string& word : SplitCommandLine(templ)) {
        // A word that is one option macro stands for the option text's own words.
        if (word.size() > 3 && word.compare(0, 2, "$(") == 0 && word.back() == ')' &&
            word.find(')') == word.size() - 1 && IsOptionMacro(word.substr(2, word.size() - 3))) {
            for (std::string& part : SplitCommandLine(Lookup(word.substr(2, word.size() - 3), command).text))
                args.push_back(std::move(part));
            continue;
        }
        std::string current;
        bool hadMacro = false;
        size_t pos = 0;
        size_t limit = 0;
        for (;;) {
            size_t open = word.find("$(", pos);
            size_t close = open == std::string::npos ? std::string::npos : word.find(')', open + 2);
            if (close == std::string::npos) {
                current.append(word, pos);
                break;
            }
            current.append(word, pos, open - pos);
            TMacroValue value = Lookup(word.substr(open + 2, close - open - 2), command);
            hadMacro = true;
            if (value.kind == TMacroValue::List) {
                size_t from = open;
                std::string prefix = GetMacroPrefix(word, open, limit, from);
                // The prefix was just copied to current as part of the text before the macro, and
                // it is taken off again because each item brings its own. It cannot be longer than
                // current, since limit keeps it behind the previous macro.
                current.resize(current.size() - prefix.size());
                if (!value.items.empty()) {
                    // Text before the prefix becomes an argument of its own, and the last item
                    // stays in current so that text after the macro joins it. "x,-I$(IncPaths)"
                    // with /a/ and /b/ gives "x,", "-I/a/" and "-I/b/".
                    if (!current.empty())
                        args.push_back(current);
                    for (size_t i = 0; i + 1 < value.items.size(); ++i)
                        args.push_back(value.PrefixFor(prefix, value.items[i]) + value.items[i]);
                    current = value.PrefixFor(prefix, value.items.back()) + value.items.back();
                }
            } else
                current += value.text;
            pos = limit = close + 1;
        }
        // A word whose macros left nothing is dropped, so an empty list passes no empty argument
        // to the program. A word without macros is kept even when it is empty.
        if (!current.empty() || !hadMacro)
            args.push_back(std::move(current));
    }
    return args;
}

// Without a configuration the mode counts as Debug.
std::string TBuildMacros::BuildModeName() const {
    return config && IsReleaseMode(*config) ? "Release" : "Debug";
}

// The macro is searched in an upper-case copy, so any spelling matches, while the text is taken
// from the original at the same positions. In "out/$(BuildMode)/obj" it is found at 4, and copying
// resumes at 16, behind its 12 characters, which gives "out/Debug/obj" in debug mode.
std::string TBuildMacros::WithBuildMode(const std::string& folder) const {
    // One pass: the mode's name holds no macro.
    std::string out;
    const std::string upper = UpperCaseAscii(folder);
    size_t from = 0;
    for (size_t at = upper.find("$(BUILDMODE)"); at != std::string::npos; at = upper.find("$(BUILDMODE)", from)) {
        out += folder.substr(from, at - from) + BuildModeName();
        from = at + 12;
    }
    return out + folder.substr(from);
}

// Values do not enter the script's text directly. Each is assigned in single quotes to a numbered
// variable at the head, and the macro becomes a reference to it, so quotes, '$' or spaces in a
// file name are not read as shell syntax. Lookup gets no command here, so the project file macros
// list every file without a prefix.
std::string TBuildMacros::ExpandShellScript(const std::string& text) const {
    const std::vector<TShellPlace> places = ShellPlacesOfMacros(text);
    std::string head;
    std::string body;
    int variables = 0;
    auto reference = [&](const std::string& value, const TShellPlace& place) {
        std::string name = "qv_macro_" + std::to_string(++variables);
        head += name + "=" + SingleQuoteForShell(value) + "\n";
        return ShellVariableReference(name, place);
    };
    size_t pos = 0;
    for (size_t index = 0;; ++index) {
        size_t open = text.find("$(", pos);
        size_t close = open == std::string::npos ? std::string::npos : text.find(')', open + 2);
        if (close == std::string::npos) {
            body.append(text, pos);
            break;
        }
        // Places are matched to macros by counting, so this loop has to find the macros in the
        // same order as ShellPlacesOfMacros. A macro beyond the end of that list gets the default
        // place.
        const TShellPlace place = index < places.size() ? places[index] : TShellPlace{};
        TMacroValue value = Lookup(text.substr(open + 2, close - open - 2), nullptr);
        size_t from = open;
        std::string inserted;
        if (value.kind == TMacroValue::List) {
            // Here the prefix ends at the first character that is not plain to the shell, unlike
            // in GetMacroPrefix, and pos keeps it behind the previous macro.
            while (from > pos && IsPlainShellCharacter(text[from - 1]))
                --from;
            const std::string prefix = text.substr(from, open - from);
            for (const std::string& item : value.items)
                inserted += " " + value.PrefixFor(prefix, item) + reference(item, place);
        } else if (value.kind == TMacroValue::Options && place.Context == TShellContext::Unquoted) {
            // Outside quotes each option word gets its own variable, so "-O2 -g" stays two
            // arguments. Inside quotes the whole text is one reference, as the author of the
            // script asked for one argument.
            for (const std::string& word : SplitCommandLine(value.text))
                inserted += (inserted.empty() ? "" : " ") + reference(word, place);
        } else {
            inserted = reference(value.text, place);
        }
        // The backslash meant for the macro's '$' would escape the reference's first character instead.
        size_t kept = place.Escaped && from > pos && text[from - 1] == '\\' ? from - 1 : from;
        body.append(text, pos, kept - pos);
        body += inserted;
        pos = close + 1;
    }
    return head + body;
}

// Sets everything that depends on the current file. BuildModeName reads the configuration, so a
// changed mode is noticed here even if the interim folder's text stays the same.
void TBuildMacros::SetCurrentFile(const std::string& file, const std::string& interimDir) {
    currentFile = file;
    filePath = ExtractFilePath(file);
    fileExt = ExtractFileExt(file);
    fileTitle = WithoutExtension(ExtractFileName(file));
    // A path has no second, short form here.
    shortFile = file;
    shortPath = filePath;
    shortTitle = fileTitle;

    // The same folder for every file of a project or an absolute interim folder: worked out once for each
    // interim folder and mode.
    const std::string mode = BuildModeName();
    if (interimDir != objectFolder.interimDir || mode != objectFolder.mode) {
        // The reset also empties the path, so a relative interim folder without an open project
        // leaves none behind from the previous setting. With the project in /p/,
        // "obj/$(BuildMode)" gives "/p/obj/Debug/" in debug mode.
        objectFolder = {interimDir, mode, {}};
        const std::string interim = ToNativePath(WithBuildMode(interimDir));
        if (IsAbsolutePath(interim))
            objectFolder.path = WithTrailingSeparator(interim);
        else if (!interim.empty() && project.Open)
            objectFolder.path = WithTrailingSeparator(NormalizePath(ExtractFilePath(project.FileName) + interim));
    }
    // Without an interim folder the objects go beside their source.
    objectPath = objectFolder.path.empty() ? filePath : objectFolder.path;
    projectPath = project.Open ? ExtractFilePath(project.FileName) : filePath;
}

// Chooses the target by four cases: a command that names the current file expands its template
// alone; a project target starts from the target folder and name; a file without a project starts
// from its own path and title; an empty template makes the current file the target. For a project
// in /p/ with folder "bin", name "app" and type "so", the template "$(Target)" gives
// "/p/bin/app.so".
void TBuildMacros::SetTarget(const TBuilderCommand* command, const std::string& targetDir,
                             const std::string& targetName, const std::string& targetType) {
    std::string templ = command ? command->GetTarget() : std::string();
    std::string folder;           // the target folder of a project target, else empty
    if (UsesFileMacro(command)) { // an empty template gives no target: nothing to skip
        // Expanded before it replaces the target, so that $(Target) names the previous one.
        std::string expanded = templ;
        Expand(expanded, command);
        target = expanded;
    } else if (!templ.empty() && project.Open) {
        folder = ExtractFilePath(project.FileName);
        std::string dir = ToNativePath(WithBuildMode(targetDir));
        if (!dir.empty()) {
            folder = IsAbsolutePath(dir) ? WithTrailingSeparator(dir) : folder + dir + "/";
            fileFacts.EnsureFolder(folder);
        }
        if (project.Version == "1.0" || targetName.empty())
            target = folder + project.OutputName + TargetExtension(builderType);
        else
            target = folder + targetName + (targetType.empty() ? "" : "." + targetType);
        std::string expanded = templ;
        Expand(expanded, command); // the template may name the default as $(Target)
        target = NormalizePath(expanded);
    } else if (!templ.empty()) {
        target = filePath + fileTitle;
        std::string expanded = templ;
        Expand(expanded, command);
        target = expanded + TargetExtension(builderType);
    } else
        target = currentFile;

    // The parts are worked out last, so a template that names $(TargetName) or $(TargetPath) still
    // gets those of the previous target.
    targetTitle = WithoutExtension(ExtractFileName(target));
    targetPath = folder.empty() ? ExtractFilePath(target) : folder;
    shortTarget = targetPath + ExtractFileName(target);
}

// Everything outside 0 to 2 counts as a library, including the -1 that stands for no detector.
std::string TBuildMacros::BuilderTypeFromKind(int kind) {
    switch (kind) {
    case 0:
        return "CUI";
    case 1:
        return "GUI";
    case 2:
        return "DLL";
    default:
        return "LIB";
    }
}

// A project newer than "1.0" states its type. An older one has its C and C++ sources scanned until
// one yields a program or DLL; if none does, the last scan leaves "LIB", and with no such source
// the type stays as it was. Outside project mode the first file of the list decides.
void TBuildMacros::DetectBuilderType(bool projectMode) {
    auto scan = [this](const std::string& path) { return detectSourceKind ? detectSourceKind(path) : -1; };
    if (projectMode && project.Open) {
        if (project.Version != "1.0") {
            builderType = project.Type;
            return;
        }
        for (const std::string& file : project.Files) {
            if (!IsCSourceExt(ExtractFileExt(file)))
                continue;
            int kind = scan(file);
            builderType = BuilderTypeFromKind(kind);
            if (kind >= 0 && kind <= 2)
                return;
        }
        return;
    }
    if (!fileList.empty())
        builderType = BuilderTypeFromKind(scan(fileList.front().Path));
}

// An empty type allows every target. Otherwise the builder type or the target's ending must match,
// so "so" fits a target "x.so" even though its builder type is "DLL".
bool TBuildMacros::IsTargetTypeAllowed(const std::string& type) const {
    return type.empty() || SameText(type, builderType) || SameText("." + type, ExtractFileExt(target));
}

void TBuildMacros::ClearFiles() {
    fileList.clear();
    index.clear();
    nextId = 0;
    indexed = true;
}

// The index holds numbers counted from the back of the list, so AddFile can insert at the front
// without renumbering. Three files get 2, 1 and 0; after one more, nextId is 4 and number 0 is
// found at position 4 - 1 - 0 = 3. A duplicate key cannot be indexed and switches all lookups to a
// linear search.
void TBuildMacros::SetFiles(const TBuildFileList& files) {
    fileList = files;
    index.clear();
    nextId = fileList.size();
    indexed = true;
    for (size_t i = 0; i < fileList.size(); ++i) {
        // A key the caller already filled in is kept, so it must follow the same rules as
        // TSameFileKeys or later lookups miss the entry.
        if (fileList[i].Key.empty())
            fileList[i].Key = keys.Key(fileList[i].Path);
        if (!index.emplace(fileList[i].Key, nextId - 1 - i).second)
            indexed = false;
    }
}

TBuildFileEntry* TBuildMacros::FindEntry(const std::string& key) {
    return const_cast<TBuildFileEntry*>(std::as_const(*this).FindEntry(key));
}

const TBuildFileEntry* TBuildMacros::FindEntry(const std::string& key) const {
    if (indexed) {
        auto found = index.find(key);
        return found == index.end() ? nullptr : &fileList[nextId - 1 - found->second];
    }
    for (const TBuildFileEntry& entry : fileList)
        if (entry.Key == key)
            return &entry;
    return nullptr;
}

bool TBuildMacros::IsDone(const std::string& path) const {
    const TBuildFileEntry* entry = FindEntry(keys.Key(path));
    return entry && entry->Done;
}

// A file already listed under any spelling keeps its position and only loses its Done mark, so it
// counts as work again. A new one goes to the front, ahead of the files already there.
void TBuildMacros::AddFile(const std::string& path) {
    if (path.empty())
        return;
    const std::string& key = keys.Key(path);
    if (TBuildFileEntry* entry = FindEntry(key)) {
        entry->Done = false;
        return;
    }
    if (indexed)
        index.emplace(key, nextId);
    ++nextId;
    fileList.push_front(TBuildFileEntry{path, false, key});
}

void TBuildMacros::MarkDone(const std::string& path, bool done) {
    const std::string& key = keys.Key(path);
    if (indexed) {
        if (TBuildFileEntry* entry = FindEntry(key))
            entry->Done = done;
        return;
    }
    // Without the index several entries may share the key, and all of them have to be marked. A
    // path that is not listed is ignored in both cases.
    for (TBuildFileEntry& entry : fileList)
        if (entry.Key == key)
            entry.Done = done;
}

void TBuildMacros::ClearDoneMarks() {
    for (TBuildFileEntry& entry : fileList)
        entry.Done = false;
}

// The configuration's own host program counts only for an open project newer than "1.0"; otherwise
// the global one given to the constructor is used. GetConfigParameters follows the same rule.
std::string TBuildMacros::GetConfigHostApp() const {
    if (!project.Open || project.Version == "1.0" || !config)
        return hostApplication;
    return config->GetHostApp();
}

std::string TBuildMacros::GetConfigParameters() const {
    if (!project.Open || project.Version == "1.0" || !config)
        return parameters;
    return config->GetParameters();
}

// Tells whether the program or its parameters name the current file; the target template is not
// looked at. The words must be written in upper case, because only the searched text is converted
// while comparing.
bool UsesFileMacro(const TBuilderCommand* command) {
    if (!command)
        return false;
    // Asked for every file of a build: the texts are searched where they are, without copies.
    auto contains = [](std::string_view text, std::string_view upperWord) {
        return std::search(text.begin(), text.end(), upperWord.begin(), upperWord.end(),
                           [](char a, char b) { return UpCaseAscii(a) == b; }) != text.end();
    };
    for (const std::string* text : {&command->GetProgram(), &command->GetParameter()})
        for (const char* macro : {"$(FILENAME)", "$(SHORTFILENAME)", "$(UNIXFILENAME)"})
            if (contains(*text, macro))
                return true;
    return false;
}

bool IsReleaseMode(const TBuilderFile& config) {
    return config.GetCompilerOptions().GetBuildMode() != 0;
}

std::string RemoveWin32Options(const std::string& text, const TBuilderOptions& options) {
    const TBuilderOptionCategory* category = options.FindCategory(Win32Category);
    if (!category)
        return text;
    std::string result = text;
    for (int i = 0; i < category->GetOptionCount(); ++i)
        if (const TBuilderOption* option = category->GetOption(i); option && !option->GetValue().empty())
            result = ReplaceAll(result, option->GetValue(), "");
    return result;
}

// Picks the release or debug text by the configuration's mode. Console programs lose the Win32
// options; the comparison ignores case, so the "CUI" of BuilderTypeFromKind matches.
static std::string OptionsText(const TBuilderFile& config, const TBuilderOptions& options,
                               const std::string& builderType) {
    std::string raw = IsReleaseMode(config) ? options.GetRawReleaseUser() : options.GetRawDebugUser();
    return SameText(builderType, "cui") ? RemoveWin32Options(raw, options) : raw;
}

std::string GetCompilerOptionsText(const TBuilderFile& config, const std::string& builderType) {
    return OptionsText(config, config.GetCompilerOptions(), builderType);
}

std::string GetLinkerOptionsText(const TBuilderFile& config, const std::string& builderType) {
    return OptionsText(config, config.GetLinkerOptions(), builderType);
}

// Replaces the first "$(QVRoot)", 9 characters in exactly this spelling, before the conversion, so
// separators in the install folder are converted too. With /opt/qv, "$(QVRoot)/include" becomes
// "/opt/qv/include".
std::string GetExpandedPath(const TBuilderPaths& paths, int index, const std::string& installDir) {
    std::string path = paths.GetPath(index);
    size_t at = path.find("$(QVRoot)");
    if (at != std::string::npos)
        path.replace(at, 9, installDir);
    return ToNativePath(path);
}

std::vector<std::string> GetPathList(const TBuilderFile& config, int kind, const std::string& installDir) {
    const TBuilderPaths& paths = kind == 0   ? config.GetIncPaths()
                                 : kind == 1 ? config.GetLibPaths()
                                             : config.GetExePaths();
    std::vector<std::string> out;
    for (int i = 0; i < paths.GetPathCount(); ++i) {
        std::string folder = GetExpandedPath(paths, i, installDir);
        if (!folder.empty()) // an empty entry would name the root folder
            out.push_back(WithTrailingSeparator(folder));
    }
    return out;
}

// The order of the configuration is kept, since a linker may search static libraries in the order
// they are given.
std::vector<std::string> GetLibList(const TBuilderFile& config) {
    int list = IsReleaseMode(config) ? LibReleaseUser : LibDebugUser;
    const TBuilderOptions& options = config.GetLinkerOptions();
    std::vector<std::string> out;
    for (int i = 0; i < options.GetLibCount(list); ++i)
        out.push_back(options.GetLib(list, i));
    return out;
}
