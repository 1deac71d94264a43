// Alder: converts Visual C++ 6 projects (.dsp) into project files and workspaces (.dsw) into project groups.
// A .dsp is a makefile whose marked comment lines carry the settings; only those lines are read.
#include "ConvertCommon.h"

#include "BuilderFile.h"
#include "Folder.h"
#include "Project.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The line prefixes read. Their lengths are the positions at which the values start.
constexpr std::string_view ProjectMarker = "# Microsoft Developer Studio Project File - Name=\"";
constexpr std::string_view WorkspaceMarker = "Microsoft Developer Studio Workspace File, Format Version 6.00";
constexpr std::string_view TargTypeLine = "# TARGTYPE \"";
constexpr std::string_view CfgLine = "CFG=";
constexpr std::string_view IfLine = "!IF  \"$(CFG)\" == \"";
constexpr std::string_view ElseIfLine = "!ELSEIF  \"$(CFG)\" == \"";
constexpr std::string_view InterimDirLine = "# PROP Intermediate_Dir \"";
constexpr std::string_view CppLine = "# ADD CPP ";
constexpr std::string_view BaseCppLine = "# ADD BASE CPP ";
constexpr std::string_view LinkLine = "# ADD LINK32 ";
constexpr std::string_view BaseLinkLine = "# ADD BASE LINK32 ";
constexpr std::string_view BeginTargetLine = "# Begin Target";
constexpr std::string_view BeginGroupLine = "# Begin Group \"";
constexpr std::string_view EndGroupLine = "# End Group";
constexpr std::string_view SourceLine = "SOURCE=";
constexpr std::string_view MemberLine = "Project: \"";
constexpr std::string_view MemberPathStart = "\"=";
constexpr std::string_view MemberPathEnd = " - Package Owner=";
static_assert(IfLine.size() == 18 && ElseIfLine.size() == 22 && InterimDirLine.size() == 25 && CppLine.size() == 10 &&
              BaseCppLine.size() == 15 && LinkLine.size() == 13 && BaseLinkLine.size() == 18 &&
              BeginGroupLine.size() == 15 && SourceLine.size() == 7);

bool BeginsWith(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

// The text from start up to the next double quote; false when there is none.
bool QuotedValue(std::string_view line, size_t start, std::string& value) {
    if (start > line.size())
        return false;
    size_t end = line.find('"', start);
    if (end == std::string_view::npos)
        return false;
    value.assign(line.substr(start, end - start));
    return true;
}

// A path written in double quotes (as paths with blanks are) loses them; an unquoted one stays.
std::string Unquoted(std::string_view path) {
    if (path.empty() || path[0] != '"')
        return std::string(path);
    path.remove_prefix(1);
    return std::string(path.substr(0, path.find('"')));
}

// A member path ends at a double quote; one written in quotes (as a folder name with blanks makes the other IDE
// write it) is read inside them.
std::string MemberPath(std::string_view listed) {
    if (!listed.empty() && listed[0] == '"')
        return Unquoted(listed);
    return std::string(listed.substr(0, listed.find('"')));
}

// Project kind by the four digits after "0x" of the TARGTYPE line; any other kind builds a library.
void KindOf(std::string_view digits, std::string& type, std::string& targetType) {
    if (digits == "0101") {
        type = "GUI";
        targetType = "EXE";
    } else if (digits == "0102") {
        type = "DLL";
        targetType = "DLL";
    } else if (digits == "0103") {
        type = "CUI";
        targetType = "EXE";
    } else {
        type = "LIB";
        targetType = "LIB";
    }
}

class TDspReader {
public:
    TDspReader(const std::string& sourcePath, const char* builderPath)
        : sourceDir(ExtractDir(sourcePath)), builderPath(builderPath) {}

    // Reads every line after the marker line into the project; a result code other than CONVERT_OK ends it.
    int Read(const std::vector<std::string>& lines) {
        for (size_t i = 1; i < lines.size(); ++i) {
            int result = ReadLine(lines[i]);
            if (result != CONVERT_OK)
                return result;
        }
        return CONVERT_OK;
    }

    TProject project{"", "", "2.0", false};

private:
    std::string sourceDir;
    const char* builderPath;
    std::string folder = NotInFolderName;
    bool inGroup = false;
    bool inTarget = false;
    TBuilderFile* current = nullptr;
    // A configuration whose name the project has already; it takes the lines of its block and is dropped.
    std::unique_ptr<TBuilderFile> refused;
    std::string type;
    std::string targetType;
    std::string defaultConfig;

    int StartConfig(const std::string& name) {
        std::unique_ptr<TBuilderFile> config = LoadTemplate(builderPath);
        if (!config)
            return CONVERT_ERR_TEMPLATE;
        config->SetName(name);
        config->SetTargetName(project.GetName());
        config->SetTargetType(targetType);
        config->GetLinkerOptions().ClearLibs(0);
        config->GetLinkerOptions().ClearLibs(1);
        TBuilderFile* added = config.get();
        if (project.AddConfig(config)) {
            current = added;
        } else {
            refused = std::move(config);
            current = refused.get();
        }
        return CONVERT_OK;
    }

    int StartBlock(std::string_view line, size_t nameStart) {
        std::string name;
        if (!QuotedValue(line, nameStart, name))
            return CONVERT_ERR_FORMAT;
        int result = StartConfig(name);
        if (result == CONVERT_OK && name == defaultConfig)
            project.SetDefConfig(name);
        return result;
    }

    static bool IsPropertyLine(std::string_view line) {
        return BeginsWith(line, InterimDirLine) || BeginsWith(line, CppLine) || BeginsWith(line, BaseCppLine) ||
               BeginsWith(line, LinkLine) || BeginsWith(line, BaseLinkLine);
    }

    int ReadProperty(std::string_view line) {
        if (!current) {
            int result = StartConfig(defaultConfig);
            if (result != CONVERT_OK)
                return result;
        }
        TBuilderOptions& compiler = current->GetCompilerOptions();
        TBuilderOptions& linker = current->GetLinkerOptions();
        if (BeginsWith(line, InterimDirLine)) {
            std::string dir;
            if (!QuotedValue(line, InterimDirLine.size(), dir))
                return CONVERT_ERR_FORMAT;
            current->SetInterimDir(ConvertedDirText(dir));
        } else if (BeginsWith(line, CppLine)) {
            std::string options(line.substr(CppLine.size()));
            compiler.SetRawDebugUser(options);
            compiler.SetRawReleaseUser(options);
        } else if (BeginsWith(line, BaseCppLine)) {
            std::string options(line.substr(BaseCppLine.size()));
            compiler.SetRawDebugDefault(options);
            compiler.SetRawReleaseDefault(options);
        } else if (BeginsWith(line, LinkLine)) {
            std::string options(line.substr(LinkLine.size()));
            linker.SetRawDebugUser(options);
            linker.SetRawReleaseUser(options);
        } else {
            std::string options(line.substr(BaseLinkLine.size()));
            linker.SetRawDebugDefault(options);
            linker.SetRawReleaseDefault(options);
        }
        return CONVERT_OK;
    }

    void AddSource(std::string_view listed) {
        if (!inGroup)
            project.AddFolder(folder);
        const std::string path = Unquoted(listed);
        // An empty entry names no file; listing it would point the project at its own folder.
        if (path.empty())
            return;
        if (TFolder* target = project.FindFolder(folder))
            target->AppendFile(ConvertedFilePath(sourceDir, WithDriveWhenRooted(path)), 1, 1, 1);
    }

    int ReadLine(std::string_view line) {
        if (BeginsWith(line, TargTypeLine)) {
            size_t at = line.find("\" 0x");
            if (at == std::string_view::npos)
                return CONVERT_ERR_FORMAT;
            KindOf(line.substr(at + 4, 4), type, targetType);
            // The Windows endings become this platform's: the program is built under its bare name.
            targetType = NativeTargetType(targetType);
            project.SetType(type);
            project.SetTargetType(targetType);
        } else if (BeginsWith(line, CfgLine)) {
            defaultConfig.assign(line.substr(CfgLine.size()));
        } else if (BeginsWith(line, IfLine)) {
            return StartBlock(line, IfLine.size());
        } else if (BeginsWith(line, ElseIfLine)) {
            return StartBlock(line, ElseIfLine.size());
        } else if (!inTarget && IsPropertyLine(line)) {
            return ReadProperty(line);
        } else if (BeginsWith(line, BeginGroupLine)) {
            inGroup = true;
            if (!QuotedValue(line, BeginGroupLine.size(), folder))
                return CONVERT_ERR_FORMAT;
            project.AddFolder(folder);
        } else if (BeginsWith(line, SourceLine)) {
            if (inTarget)
                AddSource(line.substr(SourceLine.size()));
        } else if (BeginsWith(line, BeginTargetLine)) {
            inTarget = true;
        } else if (BeginsWith(line, EndGroupLine)) {
            // Groups do not nest here: the end of an inner group returns to the top level.
            inGroup = false;
            folder = NotInFolderName;
        }
        return CONVERT_OK;
    }
};

} // namespace

int ConvertDspProject(const char* sourcePath, char* outputPath, const char* builderPath) {
    const std::string source = sourcePath;
    std::vector<std::string> lines;
    if (!ReadTextLines(lines, source.c_str()))
        return CONVERT_ERR_OPEN;
    TDspReader reader(source, builderPath);
    TProject& project = reader.project;
    // The project is written only by SaveConvertedProject; every early end drops it.
    int result = CONVERT_ERR_FORMAT;
    if (!lines.empty()) {
        const std::string& first = lines[0];
        size_t marker = first.find(ProjectMarker);
        size_t start = marker == std::string::npos ? first.size() : marker + ProjectMarker.size();
        size_t end = first.find("\" - ", start);
        // A project without a name would be written as one that no reader accepts.
        if (marker != std::string::npos && end != std::string::npos && end > start) {
            project.SetName(first.substr(start, end - start));
            result = reader.Read(lines);
        }
    }
    if (result == CONVERT_OK)
        result = SaveConvertedProject(project, ReplaceTail(source, 3, "qvp"), outputPath);
    if (result != CONVERT_OK)
        project.Discard();
    return result;
}

int ConvertWorkspace(const char* sourcePath, char* outputPath, const char* builderPath) {
    const std::string source = sourcePath;
    std::vector<std::string> lines;
    if (!ReadTextLines(lines, source.c_str()))
        return CONVERT_ERR_OPEN;
    if (lines.empty() || lines[0].find(WorkspaceMarker) == std::string::npos)
        return CONVERT_ERR_FORMAT;
    const std::string memberFolder = ExtractDirWithSlash(source);
    std::vector<TConvertedMember> members;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!BeginsWith(line, MemberLine))
            continue;
        size_t start = line.find(MemberPathStart, MemberLine.size());
        if (start == std::string_view::npos)
            continue;
        start += MemberPathStart.size();
        size_t end = line.find(MemberPathEnd, start);
        if (end == std::string_view::npos)
            continue;
        const std::string path = MemberPath(line.substr(start, end - start));
        TConvertedMember member;
        member.ListedPath = ReplaceTail(path, 3, "qvp");
        member.SourcePath = path;
        // Members write into a scratch buffer: the caller's receives the group's path only.
        char scratch[ConvertOutputSize];
        member.Result = ConvertDspProject(NormalizePath(memberFolder + path).c_str(), scratch, builderPath);
        members.push_back(std::move(member));
    }
    return WriteConvertedGroup(ReplaceTail(source, 3, "qvpg"), members, outputPath);
}

extern "C" __attribute__((visibility("default"))) int Convert(const char* sourcePath, char* outputPath,
                                                              const char* builderPath) {
    return DispatchConvert(sourcePath, outputPath, builderPath,
                           {{".DSW", ConvertWorkspace}, {".DSP", ConvertDspProject}});
}
