// Larch: the project converter for Dev-C++ projects (.dev). A .dev file is an INI file; its project becomes
// one project file with one configuration, "Default", made from the compiler template.
#include "ConvertCommon.h"
#include "DevFlags.h"
#include "IniReader.h"

#include "AsciiText.h"
#include "BuilderFile.h"
#include "Folder.h"
#include "Project.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* ProjectSection = "Project";

// Dev-C++ quotes names and folders that hold blanks; the quotes are no part of the name.
std::string DropSurroundingQuotes(std::string piece) {
    if (!piece.empty() && piece.front() == '"')
        piece.erase(0, 1);
    if (!piece.empty() && piece.back() == '"')
        piece.pop_back();
    return piece;
}

// A list value split at every separator: the pieces before a separator count even when empty, the piece
// after the last one only when it is not.
std::vector<std::string> ListPieces(const std::string& value, char separator) {
    std::vector<std::string> pieces;
    if (value.empty())
        return pieces;
    std::vector<std::string> split = SplitText(value, separator);
    for (size_t i = 0; i < split.size(); ++i) {
        std::string piece = DropSurroundingQuotes(split[i]);
        if (i + 1 < split.size() || !piece.empty())
            pieces.push_back(std::move(piece));
    }
    return pieces;
}

// The numbers i (1 <= i <= unitCount, ascending) for which the file has a section "Unit" + i. Looking up only
// those gives what a walk over every number gives (a missing section has no FileName), without spending time
// on a UnitCount that is far larger than the file.
std::vector<int> UnitNumbers(const IniReader& reader, int unitCount) {
    std::vector<int> numbers;
    for (const std::string& section : reader.ReadSections()) {
        if (section.size() < 5 || section.size() > 14 || !StartsWithText(section, "Unit"))
            continue;
        const std::string digits = section.substr(4);
        if (digits[0] == '0' || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const long long number = std::stoll(digits);
        if (number <= unitCount)
            numbers.push_back(static_cast<int>(number));
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Option texts of the project joined with those of the template: debug without optimisation flags, release
// without debug flags.
void SetUserOptions(TBuilderOptions& options, const std::string& text) {
    std::string debug = text + " " + options.GetRawDebugUser();
    StripOptimizeFlags(debug);
    options.SetRawDebugUser(debug);
    std::string release = text + " " + options.GetRawReleaseUser();
    StripDebugFlags(release);
    options.SetRawReleaseUser(release);
}

std::string DevOptionText(const IniReader& reader, const std::string& key) {
    return ReplaceAll(reader.ReadString(ProjectSection, key, ""), "_@@_", " ");
}

int ConvertDevProject(const char* sourcePath, char* outputPath, const char* builderPath) {
    const std::string source = sourcePath;
    std::string bytes;
    if (!ReadWholeFile(bytes, source.c_str()))
        return CONVERT_ERR_OPEN;
    IniReader reader(source);
    if (!reader.LoadOk())
        return CONVERT_ERR_OPEN;

    TProject project("", "", "2.0", false);
    // Whatever happens, the project is written only by SaveConvertedProject, never by its destruction.
    struct TDiscardAtEnd {
        TProject& project;
        ~TDiscardAtEnd() { project.Discard(); }
    } guard{project};

    const std::string name = reader.ReadString(ProjectSection, "Name", "");
    if (name.empty())
        return CONVERT_ERR_EMPTY;
    project.SetName(name);
    project.SetTargetName(name);

    const std::string type = reader.ReadString(ProjectSection, "Type", "0");
    std::string projectType, targetType;
    if (type == "0")
        projectType = "GUI", targetType = "EXE";
    else if (type == "1")
        projectType = "CUI", targetType = "EXE";
    else if (type == "2")
        projectType = "LIB", targetType = "LIB";
    else if (type == "3")
        projectType = "DLL", targetType = "DLL";
    else
        return CONVERT_ERR_TYPE;
    project.SetType(projectType);
    // The Windows endings become this platform's: the program is built under its bare name.
    targetType = NativeTargetType(targetType);
    project.SetTargetType(targetType);

    for (const std::string& folder : ListPieces(reader.ReadString(ProjectSection, "Folders", ""), ','))
        project.AddFolder(folder);

    const std::string sourceDir = ExtractDir(source);
    const int unitCount = reader.ReadInteger(ProjectSection, "UnitCount", 0);
    for (int number : UnitNumbers(reader, unitCount)) {
        const std::string section = "Unit" + std::to_string(number);
        const std::string fileName = reader.ReadString(section, "FileName", "");
        if (fileName.empty())
            continue;
        std::string folder = reader.ReadString(section, "Folder", "");
        if (folder.empty() || folder == name)
            folder = NotInFolderName;
        project.AddFolder(folder);
        project.AddFile(folder, ConvertedFilePath(sourceDir, fileName));
    }

    const std::string resource = reader.ReadString(ProjectSection, "PrivateResource", "");
    if (!resource.empty()) {
        project.AddFolder(NotInFolderName);
        project.AddFile(NotInFolderName, ConvertedFilePath(sourceDir, resource));
    }

    std::unique_ptr<TBuilderFile> loaded = LoadTemplate(builderPath);
    if (!loaded)
        return CONVERT_ERR_TEMPLATE;
    TBuilderFile* config = loaded.get();
    if (!project.AddConfig(loaded))
        return CONVERT_ERR_TEMPLATE;
    config->SetName("Default");

    if (reader.ReadInteger(ProjectSection, "OverrideOutput", 0) != 0) {
        const std::string output = reader.ReadString(ProjectSection, "OverrideOutputName", name);
        const size_t dot = output.rfind('.');
        if (dot != std::string::npos) {
            config->SetTargetName(output.substr(0, dot));
            config->SetTargetType(NativeTargetType(output.substr(dot + 1)));
        } else {
            config->SetTargetName(output);
            config->SetTargetType("");
        }
    } else {
        config->SetTargetName(name);
        config->SetTargetType(targetType);
    }

    for (const std::string& dir : ListPieces(reader.ReadString(ProjectSection, "Includes", ""), ';'))
        config->GetIncPaths().AddPath(ConvertedDirText(dir));
    for (const std::string& dir : ListPieces(reader.ReadString(ProjectSection, "Libs", ""), ';'))
        config->GetLibPaths().AddPath(ConvertedDirText(dir));

    std::string compilerText = DevSettingsFlags(reader.ReadString(ProjectSection, "CompilerSettings", ""));
    const std::string languageOptions = DevOptionText(reader, "Compiler") + DevOptionText(reader, "CppCompiler");
    if (!compilerText.empty() && !languageOptions.empty())
        compilerText += ' ';
    compilerText += languageOptions;
    SetUserOptions(config->GetCompilerOptions(), compilerText);
    SetUserOptions(config->GetLinkerOptions(), DevOptionText(reader, "Linker"));

    config->SetInterimDir(ConvertedDirText(reader.ReadString(ProjectSection, "ObjectOutput", "Default")));
    config->SetTargetDir(ConvertedDirText(reader.ReadString(ProjectSection, "ExeOutput", "Default")));
    config->SetParameters(reader.ReadString(ProjectSection, "CommandLine", ""));
    config->SetHostApp(reader.ReadString(ProjectSection, "HostApplication", ""));

    return SaveConvertedProject(project, ReplaceTail(source, 3, "qvp"), outputPath);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int Convert(const char* sourcePath, char* outputPath,
                                                              const char* builderPath) {
    return DispatchConvert(sourcePath, outputPath, builderPath, {{".DEV", ConvertDevProject}});
}
