#pragma once
// What the three project converters share: the result codes of the plug-in export, the path and text
// functions, the output naming, and the writers of the converted project and of the project group.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TBuilderFile;
class TProject;

// The value of Convert.
constexpr int CONVERT_OK = 0;
constexpr int CONVERT_ERR_OPEN = -1;     // the extension is not converted here, or the source cannot be read
constexpr int CONVERT_ERR_FORMAT = -2;   // the source is not in the expected format
constexpr int CONVERT_ERR_WRITE = -3;    // the project or group file cannot be written (or its path returned)
constexpr int CONVERT_ERR_EMPTY = -4;    // nothing to convert
constexpr int CONVERT_ERR_TYPE = -5;     // a Dev-C++ project type other than 0 to 3
constexpr int CONVERT_ERR_TEMPLATE = -6; // the compiler template cannot be loaded

// The caller's output buffer: a path of up to 259 bytes and its NUL.
constexpr size_t ConvertOutputSize = 260;

// The export's signature; each conversion function has it too.
using ConvertProc = int (*)(const char* sourcePath, char* outputPath, const char* builderPath);

// ---- path and text functions

// A copy in which only the letters a to z are made capitals.
std::string UpperCaseString(std::string_view text);
// The whole file, NUL bytes included, into out (a file larger than the model files' limit counts as
// unreadable); false, out unchanged, when it cannot be read.
bool ReadWholeFile(std::string& out, const char* path);
// The file's lines as text mode reads them: split at line feeds, the CR of a CR LF pair dropped.
bool ReadTextLines(std::vector<std::string>& lines, const char* path);
// The text before the last '\' or '/'; the whole path when there is none.
std::string ExtractDir(std::string_view path);
// ExtractDir and a separator.
std::string ExtractDirWithSlash(std::string_view path);
// The text after the last '\' or '/'; the whole path when there is none.
std::string ExtractName(std::string_view path);
// From the last '.' to the end, the dot included; empty when there is no '.'.
std::string ExtractExt(std::string_view path);
// Both separators read; empty and "." parts dropped; ".." removes the part kept before it (nothing when there
// is none). The parts are joined with '/'; a leading '/' stays, so that an absolute path stays absolute.
std::string NormalizePath(std::string_view path);

// ---- output naming and results

// The path with its last count characters replaced by ending (counted, not searched: the extension is taken
// to have the expected length).
std::string ReplaceTail(std::string_view path, size_t count, std::string_view ending);
// What a conversion of sourcePath writes beside it, by the source's extension (compared without regard to case),
// as the converters name their output: a project for ".dev", ".dsp" and ".vcproj", a project group for ".sln"
// and ".dsw"; "" for any other extension. The host asks before such a file is replaced.
std::string ConvertedOutputPath(std::string_view sourcePath);
// Copies path and its NUL into the caller's 260-byte buffer; false (the buffer then holds an empty text)
// when it does not fit.
bool CopyOutputPath(char* outputPath, std::string_view path);

// ---- paths read from a foreign project

// A path the foreign file states with a leading '\' is a root path of drive C, as there.
std::string WithDriveWhenRooted(std::string_view path);
// A file entry of the converted project: a drive form stays as written, anything else (either separator) is
// taken relative to the source file's folder and made an absolute native path. The project file lies in that
// folder too, so the project stores it relative again.
std::string ConvertedFilePath(std::string_view sourceDir, std::string_view listed);
// A folder setting of a configuration (include, library, output folders): a drive form stays as written,
// anything else gets native separators and stays relative if it was.
std::string ConvertedDirText(std::string_view listed);
// The target type (the ending of the built file's name) that a foreign project's Windows ending becomes here, as
// a project made by the wizard has it: an executable ("EXE") carries none, a DLL is a shared library ("so"), a LIB
// a static one ("a"), compared without regard to case; any other ending stays as written.
std::string NativeTargetType(std::string_view windowsType);

// ---- building and writing the result

// A configuration loaded from the compiler template, or null when the template cannot be loaded.
std::unique_ptr<TBuilderFile> LoadTemplate(const char* builderPath);
// Hands the project file's path back to the caller and writes the project completely (its explicit save and
// its final write). CONVERT_ERR_WRITE when the path does not fit the buffer (nothing is written then) or a
// write fails.
int SaveConvertedProject(TProject& project, const std::string& projectPath, char* outputPath);

// One member of a solution or workspace: its project file as the group lists it, the member as the solution
// or workspace names it, and its conversion's code.
struct TConvertedMember {
    std::string ListedPath;
    std::string SourcePath;
    int Result = CONVERT_OK;
};
// Writes the project group of the members that converted (the first of them active), hands its path back and
// returns CONVERT_OK: the result speaks for the solution and its group file. A member that failed is left out
// of the projects and listed as not converted (NotConvertedElement, with its code), so that the caller can say
// which ones failed. No member at all gives CONVERT_ERR_EMPTY; when no member converted, no group is written
// and the first member's code is the result.
int WriteConvertedGroup(const std::string& groupPath, const std::vector<TConvertedMember>& members, char* outputPath);
// The group file's text for the members' listed paths, the first one active (LF line ends), then the members
// that did not convert. A listed path with a leading separator is written relative, as the member was
// converted below the group's folder.
std::string ComposeGroupText(const std::vector<std::string>& listedPaths,
                             const std::vector<TConvertedMember>& notConverted = {});

// ---- the export

struct TConversionEntry {
    const char* Extension; // upper case, with its dot
    ConvertProc Convert;
};
// Convert's dispatch: the conversion whose extension equals the source's, upper-cased; CONVERT_ERR_OPEN for
// any other. A relative source is made absolute first, so that the path handed back names the written file
// wherever the caller runs. Missing arguments are refused, and no exception leaves the plug-in.
int DispatchConvert(const char* sourcePath, char* outputPath, const char* builderPath,
                    const std::vector<TConversionEntry>& entries);
