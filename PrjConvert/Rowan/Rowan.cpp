// Rowan: the converter of Visual C++ 7 projects (.vcproj, XML) and solutions (.sln, solution file formats
// 8.00 and 9.00). A project becomes one project file with one configuration per Visual C++ configuration; a
// solution becomes a project group of its converted .vcproj members.
#include "ConvertCommon.h"

#include "AsciiText.h"
#include "BuilderFile.h"
#include "Folder.h"
#include "Project.h"
#include "vXml.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A project kind: the project type and the target type that goes with it.
struct TProjectKind {
    const char* Type;
    const char* TargetType;
};

// The kind a compiler tool's macro list stands for; a list without any of the known markers and without
// _WINDOWS counts as a library.
TProjectKind KindOfDefinitions(std::string_view definitions) {
    auto has = [&](std::string_view marker) { return definitions.find(marker) != std::string_view::npos; };
    if (has("_CONSOLE"))
        return {"CUI", "EXE"};
    if (has("_USRDLL"))
        return {"DLL", "DLL"};
    if (has("_LIB") || !has("_WINDOWS"))
        return {"LIB", "LIB"};
    return {"GUI", "EXE"};
}

// The value of an attribute, empty when the element has none.
std::string Attribute(const vXMLNode& node, const char* name) {
    std::string value;
    node.GetAttribute(name, value);
    return value;
}

bool IsElement(vXMLNode& node, std::string_view name) {
    return node.GetName() == name;
}

// The pieces of an include-directory list: split at commas when there is one, else at semicolons; empty
// pieces are dropped, the others kept as they stand.
std::vector<std::string> SplitDirectoryList(std::string_view list) {
    const char separator = list.find(',') != std::string_view::npos ? ',' : ';';
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(separator, start);
        if (end == std::string_view::npos)
            end = list.size();
        if (end > start)
            pieces.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Library names go after the options already there, as options of their own.
std::string AppendOptions(const std::string& options, const std::string& more) {
    return options.empty() ? more : options + " " + more;
}

class TVcProjectReader {
public:
    TVcProjectReader(TProject& project, std::string sourceDir, const char* builderPath)
        : project(project), sourceDir(std::move(sourceDir)), builderPath(builderPath) {}

    int ReadConfigurations(vXMLNode& configurations);
    void ReadFiles(vXMLNode& files);

private:
    TProject& project;
    const std::string sourceDir;
    const char* builderPath;
    TProjectKind kind{"GUI", "EXE"}; // carries over from one configuration to the next

    void ReadTools(vXMLNode& configuration, TBuilderFile& config);
    void AppendFile(const std::string& folderName, const std::string& relativePath);
    // The files of a top-level filter, and those of the filters inside it, which have no folder of their own
    // here: a project's folders do not nest.
    void AppendFilterFiles(const std::string& folderName, vXMLNode& filter);
};

int TVcProjectReader::ReadConfigurations(vXMLNode& configurations) {
    for (vXMLNode* node = configurations.child; node; node = node->sibling) {
        if (!IsElement(*node, "Configuration"))
            continue;
        std::unique_ptr<TBuilderFile> config = LoadTemplate(builderPath);
        if (!config)
            return CONVERT_ERR_TEMPLATE;
        config->SetName(Attribute(*node, "Name"));
        config->SetTargetName(project.GetName());
        config->SetTargetType(NativeTargetType(kind.TargetType));
        config->SetInterimDir(ConvertedDirText(WithDriveWhenRooted(Attribute(*node, "IntermediateDirectory"))));
        config->SetTargetDir(ConvertedDirText(WithDriveWhenRooted(Attribute(*node, "OutputDirectory"))));
        // A configuration whose name is taken already is not added; its tools still decide the project kind.
        TBuilderFile& filled = *config;
        project.AddConfig(config);
        ReadTools(*node, filled);
    }
    return CONVERT_OK;
}

void TVcProjectReader::ReadTools(vXMLNode& configuration, TBuilderFile& config) {
    for (vXMLNode* tool = configuration.child; tool; tool = tool->sibling) {
        if (!IsElement(*tool, "Tool"))
            continue;
        const std::string toolName = Attribute(*tool, "Name");
        if (toolName == "VCCLCompilerTool") {
            kind = KindOfDefinitions(Attribute(*tool, "PreprocessorDefinitions"));
            project.SetType(kind.Type);
            // The Windows endings become this platform's: the program is built under its bare name.
            project.SetTargetType(NativeTargetType(kind.TargetType));
            config.SetTargetType(NativeTargetType(kind.TargetType));
            for (const std::string& dir : SplitDirectoryList(Attribute(*tool, "AdditionalIncludeDirectories")))
                config.GetIncPaths().AddPath(ConvertedDirText(WithDriveWhenRooted(dir)));
        } else if (toolName == "VCLinkerTool") {
            const std::string dependencies = Attribute(*tool, "AdditionalDependencies");
            if (dependencies.empty())
                continue;
            TBuilderOptions& linker = config.GetLinkerOptions();
            linker.SetRawDebugUser(AppendOptions(linker.GetRawDebugUser(), dependencies));
            linker.SetRawReleaseUser(AppendOptions(linker.GetRawReleaseUser(), dependencies));
        }
    }
}

void TVcProjectReader::AppendFile(const std::string& folderName, const std::string& relativePath) {
    if (relativePath.empty())
        return;
    project.AddFolder(folderName);
    if (TFolder* folder = project.FindFolder(folderName))
        folder->AppendFile(ConvertedFilePath(sourceDir, WithDriveWhenRooted(relativePath)), 1, 1, 1);
}

void TVcProjectReader::AppendFilterFiles(const std::string& folderName, vXMLNode& filter) {
    for (vXMLNode* node = filter.child; node; node = node->sibling) {
        if (IsElement(*node, "File"))
            AppendFile(folderName, Attribute(*node, "RelativePath"));
        else if (IsElement(*node, "Filter"))
            AppendFilterFiles(folderName, *node);
    }
}

void TVcProjectReader::ReadFiles(vXMLNode& files) {
    for (vXMLNode* node = files.child; node; node = node->sibling) {
        if (IsElement(*node, "Filter")) {
            // The files of a filter without a name are not dropped: they go where ungrouped files go.
            std::string folderName = Attribute(*node, "Name");
            if (folderName.empty())
                folderName = NotInFolderName;
            else
                project.AddFolder(folderName);
            AppendFilterFiles(folderName, *node);
        } else if (IsElement(*node, "File")) {
            project.AddFolder(NotInFolderName);
            AppendFile(NotInFolderName, Attribute(*node, "RelativePath"));
        }
    }
}

int ConvertVcProject(const char* sourceArgument, char* outputPath, const char* builderPath) {
    const std::string sourcePath = sourceArgument;
    std::string text;
    if (!ReadWholeFile(text, sourcePath.c_str()))
        return CONVERT_ERR_OPEN;
    std::erase(text, '\r');
    // The first line is the XML declaration, which the XML reader does not take.
    const size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos)
        return CONVERT_ERR_FORMAT;
    vXMLParser parser;
    if (!parser.ParseText(std::string_view(text).substr(lineEnd + 1)) || !parser.RootNode())
        return CONVERT_ERR_FORMAT;
    vXMLNode& root = *parser.RootNode();

    TProject project("", "", "2.0", false);
    const std::string name = Attribute(root, "Name");
    project.SetName(name);
    project.SetTargetName(name);
    project.SetType("GUI");
    if (Attribute(root, "ProjectType") != "Visual C++")
        return CONVERT_ERR_FORMAT;
    // A project file without a name is one the project reader refuses as damaged, so none is written.
    if (TrimView(name).empty())
        return CONVERT_ERR_EMPTY;

    TVcProjectReader reader(project, ExtractDir(sourcePath), builderPath);
    if (vXMLNode* configurations = root.FindPath("/VisualStudioProject/Configurations")) {
        const int result = reader.ReadConfigurations(*configurations);
        if (result != CONVERT_OK)
            return result;
    }
    if (vXMLNode* files = root.FindPath("/VisualStudioProject/Files"))
        reader.ReadFiles(*files);
    return SaveConvertedProject(project, ReplaceTail(sourcePath, 6, "qvp"), outputPath);
}

// The solution's format marker. Solution files of format 9.00 begin with a byte-order mark and an empty
// line, so the marker is looked for in the first line that is not blank.
bool HasSolutionMarker(const std::vector<std::string>& lines, size_t& next) {
    for (next = 0; next < lines.size(); ++next) {
        std::string_view line = lines[next];
        if (next == 0 && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        ++next;
        return line.find("Microsoft Visual Studio Solution File, Format Version 9.00") != std::string_view::npos ||
               line.find("Microsoft Visual Studio Solution File, Format Version 8.00") != std::string_view::npos;
    }
    return false;
}

// The member path of a `Project("{kind}") = "name", "path", "{id}"` line; empty when the line is not of that
// form (a line written without the blanks after its commas included).
std::string MemberPathOf(std::string_view line) {
    if (!line.starts_with("Project(\"{"))
        return {};
    const size_t spaced = line.find("\", \"", 10);
    if (spaced == std::string_view::npos)
        return {};
    const size_t unspaced = line.find("\",\"", 10);
    const size_t start = unspaced < spaced ? unspaced + 3 : spaced + 4;
    const size_t end = line.find("\", \"{", start);
    if (end == std::string_view::npos)
        return {};
    std::string_view path = line.substr(start, end - start);
    return std::string(path.substr(0, path.find('"')));
}

int ConvertSolution(const char* sourceArgument, char* outputPath, const char* builderPath) {
    const std::string sourcePath = sourceArgument;
    std::vector<std::string> lines;
    if (!ReadTextLines(lines, sourcePath.c_str()))
        return CONVERT_ERR_OPEN;
    size_t next = 0;
    if (!HasSolutionMarker(lines, next))
        return CONVERT_ERR_FORMAT;

    const std::string memberDir = ExtractDirWithSlash(sourcePath);
    std::vector<TConvertedMember> members;
    for (; next < lines.size(); ++next) {
        const std::string path = MemberPathOf(lines[next]);
        if (path.find(".vcproj") == std::string::npos && path.find(".VCPROJ") == std::string::npos)
            continue;
        // A member writes its path into a buffer of its own: the caller's buffer gets the group's path.
        char memberOutput[ConvertOutputSize] = "";
        const std::string memberPath = NormalizePath(memberDir + path);
        members.push_back(
            {ReplaceTail(path, 6, "qvp"), path, ConvertVcProject(memberPath.c_str(), memberOutput, builderPath)});
    }
    return WriteConvertedGroup(ReplaceTail(sourcePath, 3, "qvpg"), members, outputPath);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int Convert(const char* sourcePath, char* outputPath,
                                                              const char* builderPath) {
    return DispatchConvert(sourcePath, outputPath, builderPath,
                           {{".SLN", ConvertSolution}, {".VCPROJ", ConvertVcProject}});
}
