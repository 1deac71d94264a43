// The <Builder> text of a TBuilderFile: the reader, the writer and the copy made through both.
#include "BuilderFile.h"

#include "AsciiText.h"
#include "StoredForm.h"
#include "vXml.h"

#include <vector>

namespace {

// A flag attribute: when present and not empty, 1 unless its value begins with '0'. False when it is absent
// or empty (flag untouched).
bool ReadFlag(const vXMLNode* node, const char* attribute, bool& flag) {
    std::string value;
    if (!node->GetAttribute(attribute, value) || value.empty())
        return false;
    // Just the first character counts, so "01" switches the flag off and "false" switches it on.
    flag = value[0] != '0';
    return true;
}

// The text of the element at path below node, when there is one.
bool ReadText(vXMLNode* node, std::string_view path, std::string& out) {
    // The path starts with the tag of the node it is asked of, for example "/Builder/TargetName"
    // at the root or "/Command/Target" at a command element.
    vXMLNode* found = node->FindPath(path);
    // A missing element leaves out as it was, whereas an element that is there but empty sets it
    // to an empty string. Callers use the result to tell the two apart.
    if (!found)
        return false;
    out = found->GetValue();
    return true;
}

// The texts the escaped line breaks of PreAction and PostAction stand for.
std::string UnescapeLineBreaks(const std::string& text) {
    return ReplaceAll(ReplaceAll(text, "\\n", "\n"), "\\r", "\r");
}

// Turns CR and LF into two-character sequences, so an action of several lines stays on one line of
// the file. A CR LF pair becomes the four characters \r\n.
std::string EscapeLineBreaks(const std::string& text) {
    return ReplaceAll(ReplaceAll(text, "\r", "\\r"), "\n", "\\n");
}

// The names of a step text: after the leading double quotes, every stretch that ends at a double quote is a
// name and the run of quotes after it is skipped; a stretch without a closing quote is no name.
std::vector<std::string> SplitStepNames(const std::string& text) {
    std::vector<std::string> names;
    // For "Compile""Link" the first name starts at 1 and its quote is at 8. The search for a
    // non-quote from there lands on 10, which starts Link, and after the last quote it finds
    // nothing and the loop ends. Because runs of quotes are skipped whole, an empty name cannot
    // come out.
    size_t pos = text.find_first_not_of('"');
    while (pos != std::string::npos && pos < text.size()) {
        size_t quote = text.find('"', pos);
        if (quote == std::string::npos)
            break;
        names.push_back(text.substr(pos, quote - pos));
        pos = text.find_first_not_of('"', quote);
    }
    return names;
}

// Builds the document line by line: one tab per nesting level below <Builder>, LF line ends.
class TBuilderWriter {
public:
    // The writer keeps a reference and appends to the caller's string, so that string must outlive
    // it. ToXml relies on this sharing when it puts the root element's start and end tags into the
    // same string directly.
    explicit TBuilderWriter(std::string& out) : out(out) {}

    // The attributes are appended as they are. They must already be encoded and bring their own
    // leading space, as the results of Attr and FlagAttr do.
    void Open(int depth, std::string_view tag, std::string_view attributes = {}) {
        Indent(depth);
        out += '<';
        out += tag;
        out += attributes;
        out += ">\n";
    }
    void Close(int depth, std::string_view tag) {
        Indent(depth);
        out += "</";
        out += tag;
        out += ">\n";
    }
    // Encodes the text but not the attributes. Start tag, text and end tag go on one line, because
    // an added line break or tab would become part of the value when it is read back.
    void Text(int depth, std::string_view tag, std::string_view text, std::string_view attributes = {}) {
        Indent(depth);
        out += '<';
        out += tag;
        out += attributes;
        out += '>';
        out += EncodeElementText(text);
        out += "</";
        out += tag;
        out += ">\n";
    }
    // For lines that already hold finished markup. Sending them through Text would encode their
    // angle brackets.
    void Raw(int depth, std::string_view line) {
        Indent(depth);
        out += line;
        out += '\n';
    }

private:
    std::string& out;

    // The depth must not be negative, since the cast would turn it into a huge count. Depth 1 is
    // an element directly below <Builder>.
    void Indent(int depth) { out.append(static_cast<size_t>(depth), '\t'); }
};

// ` name="value"`, the value entity-encoded.
std::string Attr(std::string_view name, std::string_view value) {
    // The leading space lets several results be joined and placed right behind a tag name.
    std::string a = " ";
    a += name;
    a += "=\"";
    a += EncodeAttribute(value);
    a += '"';
    return a;
}

// Writes the two values that ReadFlag tells apart by their first character.
std::string FlagAttr(std::string_view name, bool on) {
    return Attr(name, on ? "1" : "0");
}

// Folders are written before patterns. Order within each of the two lists survives a save and
// load, but how Path and Pattern elements were mixed in a file that was read does not. The section
// is written even when both lists are empty.
void WritePaths(TBuilderWriter& w, std::string_view tag, const TBuilderPaths& paths) {
    w.Open(1, tag);
    for (int i = 0; i < paths.GetPathCount(); ++i)
        w.Text(2, "Path", paths.GetPath(i));
    for (int i = 0; i < paths.GetPatternCount(); ++i)
        w.Text(2, "Pattern", paths.GetPattern(i));
    w.Close(1, tag);
}

// Writes both the debug and the release texts whatever the mode is, so switching the mode loses
// neither. The mode itself is stored just in the enabled flags: mode 0 gives debug "1" and release
// "0", any other mode the reverse, and ReadOptions derives the mode from the flag that is on.
void WriteRawOptions(TBuilderWriter& w, const TBuilderOptions& options) {
    bool debug = options.GetBuildMode() == 0;
    w.Open(2, "RawOptionsDebug", FlagAttr("enabled", debug));
    w.Text(3, "Default", options.GetRawDebugDefault());
    w.Text(3, "User", options.GetRawDebugUser());
    w.Close(2, "RawOptionsDebug");
    w.Open(2, "RawOptionsRelease", FlagAttr("enabled", !debug));
    w.Text(3, "Default", options.GetRawReleaseDefault());
    w.Text(3, "User", options.GetRawReleaseUser());
    w.Close(2, "RawOptionsRelease");
}

// The arguments defaults and user are list selectors such as LibDebugDefault, not counts. Both
// sublists are written even when empty, and the enabled flag carries the build mode just as in
// WriteRawOptions.
void WriteLibs(TBuilderWriter& w, std::string_view tag, const TBuilderOptions& options, bool enabled, int defaults,
               int user) {
    w.Open(2, tag, FlagAttr("enabled", enabled));
    w.Open(3, "Default");
    for (int i = 0; i < options.GetLibCount(defaults); ++i)
        w.Text(4, "Lib", options.GetLib(defaults, i));
    w.Close(3, "Default");
    w.Open(3, "User");
    for (int i = 0; i < options.GetLibCount(user); ++i)
        w.Text(4, "Lib", options.GetLib(user, i));
    w.Close(3, "User");
    w.Close(2, tag);
}

// One step element per step in use; a step whose first reference is missing is left out.
template <typename CountFn, typename ItemFn>
void WriteSteps(TBuilderWriter& w, std::string_view tag, int stepCount, CountFn itemCount, ItemFn item) {
    w.Open(3, tag);
    for (int step = 0; step < stepCount; ++step) {
        // A step left out here leaves no gap in the file. ReadActions numbers the elements it
        // finds, so with steps 0 and 2 written, the latter comes back as step 1.
        const TCommandObject* first = item(step, 0);
        if (!first)
            continue;
        std::string names;
        // Names are put side by side, each in its own quotes, as in "Compile""Link". Encoding
        // turns a quote inside a name into an entity, which leaves the literal quotes as the
        // separators SplitStepNames looks for.
        for (int i = 0; i < itemCount(step); ++i) {
            names += '"';
            names += EncodeAttribute(item(step, i)->GetName());
            names += '"';
        }
        // The tag is taken from the first item and speaks for the whole step, as the reader gives
        // one kind to all names of an element.
        std::string_view element = first->GetKind() == 0 ? "Command" : "Action";
        std::string line = "<";
        line += element;
        line += '>';
        line += names;
        line += "</";
        line += element;
        line += '>';
        // The names are encoded already and the quotes around them must stay literal, so the line
        // bypasses Text.
        w.Raw(4, line);
    }
    w.Close(3, tag);
}

// The single character that stands for con: its digit; any value that has no digit of its own means "only
// after a successful run" and is written as "1", so no control or markup character reaches the file.
std::string ConText(int con) {
    if (con >= 0 && con <= 9)
        return std::string(1, static_cast<char>('0' + con));
    return "1";
}

} // namespace

// Returns 1 on success. On failure it returns 0 and lastError says why, as does LoadFromText.
int TBuilderFile::LoadFromFile(const std::string& path) {
    return Parse(path, true);
}

int TBuilderFile::LoadFromText(const std::string& text) {
    return Parse(text, false);
}

int TBuilderFile::Parse(const std::string& source, bool isFile) {
    vXMLParser parser;
    bool parsed = isFile ? parser.ParseFile(source) : parser.ParseText(source);
    if (!parsed) {
        // A failed file parse with error code 0 is reported as unreadable, one with any other code
        // as damaged. Text given directly has no file to open, so its failure is reported as
        // damaged.
        lastError = isFile && parser.ErrorCode() == 0 ? BuilderErrorUnreadable : BuilderErrorDamaged;
        return 0;
    }
    return LoadFromNode(parser.RootNode());
}

// Fills the object from a parsed tree. Paths, patterns, registry references, commands and actions
// are added to what the object holds, so it is meant to be called on a freshly made one. Name and
// type are taken over before the version check and therefore change even when the version is
// refused.
int TBuilderFile::LoadFromNode(vXMLNode* root) {
    if (!root) {
        lastError = BuilderErrorDamaged;
        return 0;
    }
    // Cleared first, so that a root without these attributes does not keep the values of an
    // earlier load.
    name.clear();
    type.clear();
    root->GetAttribute("name", name);
    root->GetAttribute("type", type);
    // The file's version stays in a local variable. The object keeps its own, which ToXml writes,
    // so a configuration read from an older file is saved under the object's version. A missing or
    // empty version is refused like one that compares higher than the object's.
    std::string fileVersion;
    if (!root->GetAttribute("version", fileVersion) || fileVersion.empty() ||
        CompareVersion(version, fileVersion) < 0) {
        lastError = BuilderErrorVersion;
        return 0;
    }

    // ToXml leaves out empty target texts, so a missing element is normal here and the field keeps
    // the value it had.
    ReadText(root, "/Builder/TargetName", targetName);
    ReadText(root, "/Builder/TargetType", targetType);
    ReadText(root, "/Builder/TargetDir", targetDir);
    ReadText(root, "/Builder/InterimDir", interimDir);
    ReadText(root, "/Builder/Parameters", parameters);
    ReadText(root, "/Builder/HostApp", hostApp);

    // The three folder sections have the same layout, so this table pairs each with its list and
    // one loop reads them all.
    struct TPathSection {
        const char* path;
        TBuilderPaths* paths;
    };
    for (const TPathSection& s :
         {TPathSection{"/Builder/IncPaths", &incPaths}, TPathSection{"/Builder/LibPaths", &libPaths},
          TPathSection{"/Builder/ExePaths", &exePaths}}) {
        vXMLNode* section = root->FindPath(s.path);
        // A missing section gives a null child and so no iterations.
        for (vXMLNode* c = section ? section->child : nullptr; c; c = c->sibling) {
            const std::string& text = c->GetValue();
            // An empty element is dropped and takes no index, so the entries after it move up by
            // one.
            if (text.empty())
                continue;
            if (c->GetName() == "Path")
                s.paths->AddPath(text);
            else if (c->GetName() == "Pattern")
                s.paths->AddPattern(text);
        }
    }
    if (vXMLNode* section = root->FindPath("/Builder/AutoDetect")) {
        for (vXMLNode* c = section->child; c; c = c->sibling) {
            const std::string& text = c->GetValue();
            if (text.empty())
                continue;
            if (c->GetName() == "Path")
                autoDetect.AddPath(text);
            else if (c->GetName() == "Reg")
                autoDetect.AddReg(text);
        }
    }
    // The last argument selects the elements that are accepted: Category for the compiler, the
    // LibsDebug and LibsRelease lists for the linker. The raw option texts are read for both.
    if (vXMLNode* section = root->FindPath("/Builder/CompilerOptions"))
        ReadOptions(section, compilerOptions, true);
    if (vXMLNode* section = root->FindPath("/Builder/LinkerOptions"))
        ReadOptions(section, linkerOptions, false);
    if (vXMLNode* section = root->FindPath("/Builder/Configs")) {
        for (vXMLNode* c = section->child; c; c = c->sibling) {
            const std::string& tag = c->GetName();
            if (tag == "BuildLog") {
                // Without an enabled attribute the flag keeps its value, but the file name is
                // replaced even by an empty text. The extensions below are likewise overwritten
                // whenever their element exists.
                ReadFlag(c, "enabled", buildLogEnabled);
                buildLogFile = c->GetValue();
            } else if (tag == "LibExt") {
                libExt = c->GetValue();
            } else if (tag == "ObjExt") {
                objExt = c->GetValue();
            } else if (tag == "ResExt") {
                resExt = c->GetValue();
            }
        }
    }
    // Commands must be read before actions, because the steps of an action are added by name with
    // the command and action lists passed along as they stand at that moment.
    if (vXMLNode* section = root->FindPath("/Builder/Commands"))
        ReadCommands(section);
    if (vXMLNode* section = root->FindPath("/Builder/Actions"))
        ReadActions(section);
    return 1;
}

// Reads one option section into options. The mode starts from the present one and is stored once
// at the end, so a section in which no element is switched on leaves it unchanged.
void TBuilderFile::ReadOptions(vXMLNode* section, TBuilderOptions& options, bool compiler) {
    // Among the elements that set a mode, the last one in document order wins.
    int mode = options.GetBuildMode();
    for (vXMLNode* c = section->child; c; c = c->sibling) {
        const std::string& tag = c->GetName();
        bool enabled = false;
        if (tag == "Category" && compiler) {
            std::string categoryName;
            // Skips the whole category, its options included, when it has no name.
            if (!c->GetAttribute("name", categoryName) || categoryName.empty())
                continue;
            TBuilderOptionCategory* category = options.AddCategory(categoryName);
            for (vXMLNode* o = c->child; o; o = o->sibling) {
                std::string value, desc;
                // An option needs both a value and a description that are not empty; otherwise it
                // is passed over.
                if (o->GetAttribute("value", value) && !value.empty() && o->GetAttribute("desc", desc) && !desc.empty())
                    category->AddOption(value, desc);
            }
        } else if (tag == "RawOptionsDebug" || tag == "RawOptionsRelease") {
            bool debug = tag == "RawOptionsDebug";
            // An element that is switched off does not select the opposite mode. With
            // RawOptionsDebug at "1" and RawOptionsRelease at "0" the mode becomes 0 at the first
            // and stays 0 at the second.
            if (ReadFlag(c, "enabled", enabled) && enabled)
                mode = debug ? 0 : 1;
            std::string text;
            // Each setter runs just when its element was found, so the shared text variable cannot
            // carry the Default text over into User.
            if (ReadText(c, debug ? "/RawOptionsDebug/Default" : "/RawOptionsRelease/Default", text))
                debug ? options.SetRawDebugDefault(text) : options.SetRawReleaseDefault(text);
            if (ReadText(c, debug ? "/RawOptionsDebug/User" : "/RawOptionsRelease/User", text))
                debug ? options.SetRawDebugUser(text) : options.SetRawReleaseUser(text);
        } else if (!compiler && (tag == "LibsDebug" || tag == "LibsRelease")) {
            bool debug = tag == "LibsDebug";
            // Library elements set the same mode as the raw options. LibsDebug at "1" followed by
            // RawOptionsRelease at "1" therefore ends in mode 1.
            if (ReadFlag(c, "enabled", enabled) && enabled)
                mode = debug ? 0 : 1;
            struct TLibSource {
                const char* path;
                int list;
            };
            // Pairs the Default and User sublists of this element with their selectors, so debug
            // and release libraries land in four separate lists.
            const TLibSource sources[] = {
                {debug ? "/LibsDebug/Default" : "/LibsRelease/Default", debug ? LibDebugDefault : LibReleaseDefault},
                {debug ? "/LibsDebug/User" : "/LibsRelease/User", debug ? LibDebugUser : LibReleaseUser},
            };
            for (const TLibSource& source : sources) {
                vXMLNode* list = c->FindPath(source.path);
                for (vXMLNode* lib = list ? list->child : nullptr; lib; lib = lib->sibling)
                    if (!lib->GetValue().empty())
                        options.AddLib(lib->GetValue(), source.list);
            }
        }
    }
    options.SetBuildMode(mode);
}

// Reads the command definitions. The tag of a child is not checked, but the details are looked up
// below "/Command", and the message handler is replaced just by a value that is not empty.
void TBuilderFile::ReadCommands(vXMLNode* section) {
    std::string handler;
    if (section->GetAttribute("msghandler", handler) && !handler.empty())
        commands.SetMsgHandler(handler);
    for (vXMLNode* c = section->child; c; c = c->sibling) {
        std::string commandName;
        // Actions refer to commands by name, so an entry without one could not be used by a step
        // and is dropped.
        if (!c->GetAttribute("name", commandName) || commandName.empty())
            continue;
        // These are declared inside the loop so that each command starts with flags off and texts
        // empty. A missing element or attribute then cannot inherit the value of the command
        // before it.
        bool io = false, programEnabled = false, parameterEnabled = false, fileExtEnabled = false;
        ReadFlag(c, "io", io);
        std::string program, parameter, fileExt, target, msgId, targetType, currentDir;
        if (vXMLNode* n = c->FindPath("/Command/Program")) {
            program = n->GetValue();
            ReadFlag(n, "enabled", programEnabled);
        }
        if (vXMLNode* n = c->FindPath("/Command/Parameter")) {
            parameter = n->GetValue();
            ReadFlag(n, "enabled", parameterEnabled);
        }
        if (vXMLNode* n = c->FindPath("/Command/FileExt")) {
            fileExt = n->GetValue();
            ReadFlag(n, "enabled", fileExtEnabled);
        }
        ReadText(c, "/Command/Target", target);
        ReadText(c, "/Command/MsgID", msgId);
        ReadText(c, "/Command/TargetType", targetType);
        ReadText(c, "/Command/CurrentDir", currentDir);
        TBuilderCommand* command =
            commands.AddCommand(commandName, program, parameter, fileExt, target, programEnabled, parameterEnabled,
                                fileExtEnabled, msgId, io, targetType, currentDir);
        // Kind 0 marks a command and 1 an action. WriteSteps picks the element tag by it.
        command->SetKind(0);
    }
}

// Reads the actions in document order, each with its file steps, project steps, messages and the
// scripts run before and after.
void TBuilderFile::ReadActions(vXMLNode* section) {
    for (vXMLNode* c = section->child; c; c = c->sibling) {
        std::string actionName;
        if (!c->GetAttribute("name", actionName) || actionName.empty())
            continue;
        bool depend = false;
        ReadFlag(c, "depend", depend);
        // The action joins the list before its steps are read, so the list handed on with each
        // step item already contains it, along with the actions above it in the file.
        TBuilderAction* action = actions.AddAction(actionName, depend);
        action->SetKind(1);
        for (bool isFile : {true, false}) {
            vXMLNode* steps = c->FindPath(isFile ? "/Action/File" : "/Action/Project");
            // Numbering starts again at 0 for the project steps, as the two sequences are stored
            // apart.
            int step = 0;
            for (vXMLNode* s = steps ? steps->child : nullptr; s; s = s->sibling) {
                const std::string& tag = s->GetName();
                if (tag != "Command" && tag != "Action")
                    continue;
                // A step element that names nothing takes no number, so the steps after it stay within the
                // step count that the build and the writer visit.
                if (SplitStepNames(s->StoredValue()).empty())
                    continue;
                // The stored, still encoded text is passed on, since decoding first would make a
                // quote inside a name look like a separator.
                AddStepItems(s->StoredValue(), action, isFile, step, tag == "Command" ? 0 : 1);
                ++step;
            }
        }
        std::string text;
        if (ReadText(c, "/Action/MsgID", text))
            action->SetMsgID(text);
        if (ReadText(c, "/Action/ErrMsgID", text))
            action->SetErrMsgID(text);
        if (ReadText(c, "/Action/PreAction", text))
            action->SetPreAction(UnescapeLineBreaks(text));
        if (vXMLNode* post = c->FindPath("/Action/PostAction")) {
            // The text is set whenever the element exists, even when con is absent. In that case
            // the condition stays as the new action had it.
            action->SetPostAction(UnescapeLineBreaks(post->GetValue()));
            std::string con;
            // Just the first character is used: "2" gives 2, while "A" gives 65 - 48 = 17, which
            // ConText later writes as "1". The unsigned cast keeps bytes above 127 from turning
            // negative before the subtraction.
            if (post->GetAttribute("con", con) && !con.empty())
                action->SetPostActionCon(static_cast<unsigned char>(con[0]) - '0');
        }
    }
}

// Adds all names of one step element to the same step, in their order in the text and with the
// same kind.
void TBuilderFile::AddStepItems(const std::string& text, TBuilderAction* action, bool isFile, int step, int kind) {
    if (!action)
        return;
    // Split before decoding, so that a name's own encoded quote is no separator.
    for (std::string& item : SplitStepNames(text)) {
        // Decodes in place; the strings belong to the temporary vector, which lives until the loop
        // ends.
        XmlDecode(item);
        if (isFile)
            action->AddFileStepItem(step, commands, actions, item, kind);
        else
            action->AddProjectStepItem(step, commands, actions, item, kind);
    }
}

// Replaces out with the complete document. Sections appear in a fixed order, but the reader finds
// them by path and does not depend on it. What does matter is the order inside the lists, which is
// kept.
void TBuilderFile::ToXml(std::string& out) const {
    out.clear();
    out += "<Builder" + Attr("name", name) + Attr("type", type) + Attr("version", version) + ">\n";
    TBuilderWriter w(out);
    // Holds references to the members, so the table copies no texts and must not outlive this
    // object.
    struct TTarget {
        const char* tag;
        const std::string& text;
    };
    for (const TTarget& t :
         {TTarget{"TargetName", targetName}, TTarget{"TargetType", targetType}, TTarget{"TargetDir", targetDir},
          TTarget{"InterimDir", interimDir}, TTarget{"Parameters", parameters}, TTarget{"HostApp", hostApp}})
        if (!t.text.empty())
            w.Text(1, t.tag, t.text);

    WritePaths(w, "IncPaths", incPaths);
    WritePaths(w, "LibPaths", libPaths);
    WritePaths(w, "ExePaths", exePaths);
    w.Open(1, "AutoDetect");
    for (int i = 0; i < autoDetect.GetPathCount(); ++i)
        w.Text(2, "Path", autoDetect.GetPath(i));
    for (int i = 0; i < autoDetect.GetRegCount(); ++i)
        w.Text(2, "Reg", autoDetect.GetReg(i));
    w.Close(1, "AutoDetect");

    // Categories are written for the compiler section alone, matching the reader, which ignores
    // them in the linker section.
    w.Open(1, "CompilerOptions");
    for (int i = 0; i < compilerOptions.GetCategoryCount(); ++i) {
        const TBuilderOptionCategory* category = compilerOptions.GetCategory(i);
        w.Open(2, "Category", Attr("name", category->GetName()));
        for (int j = 0; j < category->GetOptionCount(); ++j) {
            const TBuilderOption* option = category->GetOption(j);
            // An option has attributes and no text, so it is built as a self-closing element; Attr
            // has already encoded both values.
            w.Raw(3, "<Option" + Attr("value", option->GetValue()) + Attr("desc", option->GetDesc()) + "/>");
        }
        w.Close(2, "Category");
    }
    WriteRawOptions(w, compilerOptions);
    w.Close(1, "CompilerOptions");

    w.Open(1, "LinkerOptions");
    // The libraries and the raw options derive their flags from the same mode, so the elements of
    // the linker section agree on it when read back.
    bool linkerDebug = linkerOptions.GetBuildMode() == 0;
    WriteLibs(w, "LibsDebug", linkerOptions, linkerDebug, LibDebugDefault, LibDebugUser);
    WriteLibs(w, "LibsRelease", linkerOptions, !linkerDebug, LibReleaseDefault, LibReleaseUser);
    WriteRawOptions(w, linkerOptions);
    w.Close(1, "LinkerOptions");

    w.Open(1, "Configs");
    w.Text(2, "BuildLog", buildLogFile, FlagAttr("enabled", buildLogEnabled));
    w.Text(2, "LibExt", libExt);
    w.Text(2, "ObjExt", objExt);
    w.Text(2, "ResExt", resExt);
    w.Close(1, "Configs");

    w.Open(1, "Commands", Attr("msghandler", commands.GetMsgHandler()));
    for (int i = 0; i < commands.GetCount(); ++i) {
        const TBuilderCommand* c = commands.GetCommand(i);
        w.Open(2, "Command", Attr("name", c->GetName()) + FlagAttr("io", c->GetIo()));
        w.Text(3, "Program", c->GetProgram(), FlagAttr("enabled", c->IsProgramEnabled()));
        w.Text(3, "Parameter", c->GetParameter(), FlagAttr("enabled", c->IsParameterEnabled()));
        w.Text(3, "FileExt", c->GetFileExt(), FlagAttr("enabled", c->IsFileExtEnabled()));
        w.Text(3, "Target", c->GetTarget());
        w.Text(3, "TargetType", c->GetTargetType());
        w.Text(3, "CurrentDir", c->GetCurrentDir());
        w.Text(3, "MsgID", c->GetMsgID());
        w.Close(2, "Command");
    }
    w.Close(1, "Commands");

    w.Open(1, "Actions");
    for (int i = 0; i < actions.GetCount(); ++i) {
        const TBuilderAction* a = actions.GetAction(i);
        w.Open(2, "Action", Attr("name", a->GetName()) + FlagAttr("depend", a->GetDepend()));
        // The lambdas hide whether file or project steps are meant, which lets one template write
        // both. They capture the action pointer and are used up within the call.
        WriteSteps(
            w, "File", a->GetFileStepCount(), [a](int step) { return a->GetFileStepItemCount(step); },
            [a](int step, int index) { return a->GetFileStepItem(step, index); });
        WriteSteps(
            w, "Project", a->GetProjectStepCount(), [a](int step) { return a->GetProjectStepItemCount(step); },
            [a](int step, int index) { return a->GetProjectStepItem(step, index); });
        w.Text(3, "MsgID", a->GetMsgID());
        w.Text(3, "ErrMsgID", a->GetErrMsgID());
        // Line breaks are replaced before Text encodes the rest, the reverse of reading, where
        // GetValue comes first and UnescapeLineBreaks second.
        w.Text(3, "PreAction", EscapeLineBreaks(a->GetPreAction()));
        w.Text(3, "PostAction", EscapeLineBreaks(a->GetPostAction()), Attr("con", ConText(a->GetPostActionCon())));
        w.Close(2, "Action");
    }
    w.Close(1, "Actions");
    out += "</Builder>\n";
}

// Returns a separate object owned by the caller, or null for a null source. Going through text
// means the copy holds what the file format carries: empty folder entries and steps without a
// first reference are gone, and a condition of 17 arrives as 1.
std::unique_ptr<TBuilderFile> CloneBuilderFile(const TBuilderFile* source) {
    if (!source)
        return nullptr;
    std::string text;
    source->ToXml(text);
    // The lists are filled by adding, so the text is loaded into a new object.
    auto copy = std::make_unique<TBuilderFile>();
    copy->LoadFromText(text);
    return copy;
}
