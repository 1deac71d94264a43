/*
 * Carries a foreign project from the export to its written result. DispatchConvert chooses a
 * conversion by the source's extension and turns whatever it throws into a result code. The path
 * functions rework the names a foreign project lists, and SaveConvertedProject or
 * WriteConvertedGroup ends the work. Both fill the caller's buffer through CopyOutputPath before
 * they write, so a path too long for it leaves no file behind. No state is kept between calls.
 */
#include "ConvertCommon.h"

#include "BuilderFile.h"
#include "Path.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "StoredForm.h"
#include "TextFile.h"

#include <cstring>
#include <exception>
#include <new>

std::string UpperCaseString(std::string_view text) {
    std::string r(text);
    // The plain range test leaves bytes outside a to z alone, those of UTF-8 names included, and
    // does not depend on the locale as toupper does.
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool ReadWholeFile(std::string& out, const char* path) {
    if (!path || !*path)
        return false;
    return ReadFileBytes(path, out, MaxModelFileBytes) == TFileReadResult::Ok;
}

bool ReadTextLines(std::vector<std::string>& lines, const char* path) {
    std::string text;
    if (!ReadWholeFile(text, path))
        return false;
    // Assigned only after the read succeeded, so on failure the caller's lines stay as they were.
    lines = SplitLines(text);
    return true;
}

namespace {

size_t LastSeparator(std::string_view path) {
    return path.find_last_of("\\/");
}

} // namespace

std::string ExtractDir(std::string_view path) {
    size_t at = LastSeparator(path);
    // A file directly below the root, such as "/a.dsp", gives an empty text; ExtractDirWithSlash
    // then makes "/" of it.
    return std::string(at == std::string_view::npos ? path : path.substr(0, at));
}

std::string ExtractDirWithSlash(std::string_view path) {
    return ExtractDir(path) + '/';
}

std::string ExtractName(std::string_view path) {
    size_t at = LastSeparator(path);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string ExtractExt(std::string_view path) {
    // Folders are searched too: "a.b/c" gives ".b/c". ConvertedOutputPath therefore cuts the path
    // down to its name first.
    size_t at = path.rfind('.');
    return at == std::string_view::npos ? std::string() : std::string(path.substr(at));
}

std::string NormalizePath(std::string_view path) {
    const bool rooted = !path.empty() && (path[0] == '/' || path[0] == '\\');
    // These views point into path, so they must be joined into a string of their own before the
    // function returns.
    std::vector<std::string_view> kept;
    size_t start = 0;
    // With start equal to the size, one last empty part is read and dropped; end + 1 then passes
    // the size and ends the loop. An empty path takes this one round only.
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        // For "a\.\b\..\c.cpp" the list grows to a, b, loses b here and ends as "a/c.cpp".
        if (part == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        start = end + 1;
    }
    std::string r = rooted ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i)
            r += '/';
        r += kept[i];
    }
    return r;
}

std::string ReplaceTail(std::string_view path, size_t count, std::string_view ending) {
    // The comparison keeps the unsigned subtraction from wrapping: a path no longer than count
    // leaves just the ending.
    std::string r(path.substr(0, path.size() > count ? path.size() - count : 0));
    r += ending;
    return r;
}

std::string ConvertedOutputPath(std::string_view sourcePath) {
    const std::string ext = UpperCaseString(ExtractExt(ExtractName(sourcePath)));
    // The counts leave out the dot, which stays in place: "App.dsp" loses "dsp" and becomes
    // "App.qvp".
    if (ext == ".DEV" || ext == ".DSP")
        return ReplaceTail(sourcePath, 3, "qvp");
    if (ext == ".VCPROJ")
        return ReplaceTail(sourcePath, 6, "qvp");
    if (ext == ".SLN" || ext == ".DSW")
        return ReplaceTail(sourcePath, 3, "qvpg");
    return {};
}

bool CopyOutputPath(char* outputPath, std::string_view path) {
    if (!outputPath)
        return false;
    // At 260 bytes there would be no room for the NUL, so 259 is the longest path that passes.
    if (path.size() >= ConvertOutputSize) {
        outputPath[0] = '\0';
        return false;
    }
    std::memcpy(outputPath, path.data(), path.size());
    // A string_view need not end in a NUL, so it is set by hand.
    outputPath[path.size()] = '\0';
    return true;
}

std::string WithDriveWhenRooted(std::string_view path) {
    if (!path.empty() && path[0] == '\\')
        return "C:" + std::string(path);
    return std::string(path);
}

std::string ConvertedFilePath(std::string_view sourceDir, std::string_view listed) {
    if (IsDriveForm(listed))
        return std::string(listed);
    return MakeAbsolutePath(sourceDir, listed);
}

std::string ConvertedDirText(std::string_view listed) {
    if (IsDriveForm(listed))
        return std::string(listed);
    return ToNativePath(listed);
}

std::string NativeTargetType(std::string_view windowsType) {
    const std::string upper = UpperCaseString(windowsType);
    if (upper == "EXE")
        return "";
    if (upper == "DLL")
        return "so";
    if (upper == "LIB")
        return "a";
    return std::string(windowsType);
}

std::unique_ptr<TBuilderFile> LoadTemplate(const char* builderPath) {
    if (!builderPath || !*builderPath)
        return nullptr;
    auto config = std::make_unique<TBuilderFile>();
    if (config->LoadFromFile(builderPath) != 1)
        return nullptr;
    return config;
}

int SaveConvertedProject(TProject& project, const std::string& projectPath, char* outputPath) {
    // If a save fails afterwards, the buffer still holds the path, so only the returned code tells
    // whether the project was written.
    if (!CopyOutputPath(outputPath, projectPath))
        return CONVERT_ERR_WRITE;
    // The final write follows at once, so that a failure of either is reported rather than left to the
    // project's destruction.
    if (!project.SaveAs(projectPath) || !project.Save())
        return CONVERT_ERR_WRITE;
    return CONVERT_OK;
}

std::string ComposeGroupText(const std::vector<std::string>& listedPaths,
                             const std::vector<TConvertedMember>& notConverted) {
    // A member is converted below the group's folder even when the solution writes it with a leading separator,
    // so the group lists it relative to that folder too.
    auto listed = [](const std::string& path) {
        std::string text = IsDriveForm(path) ? path : ToNativePath(path);
        // For a text of separators alone the search gives npos, and erase then removes everything.
        text.erase(0, text.find_first_not_of('/'));
        return EncodeElementText(text);
    };
    std::string text = "<Projects version=\"2.0\">\n";
    bool first = true;
    for (const std::string& path : listedPaths) {
        text += "\t<Project active=\"";
        text += first ? '1' : '0';
        text += "\">" + listed(path) + "</Project>\n";
        first = false;
    }
    for (const TConvertedMember& member : notConverted)
        text += std::string("\t<") + NotConvertedElement + " result=\"" + std::to_string(member.Result) + "\">" +
                listed(member.SourcePath) + "</" + NotConvertedElement + ">\n";
    text += "</Projects>\n";
    return text;
}

int WriteConvertedGroup(const std::string& groupPath, const std::vector<TConvertedMember>& members, char* outputPath) {
    if (members.empty())
        return CONVERT_ERR_EMPTY;
    std::vector<std::string> converted;
    std::vector<TConvertedMember> failed;
    // The split keeps the members' order, which decides both the active project and the code
    // returned when none converted.
    for (const TConvertedMember& member : members) {
        if (member.Result == CONVERT_OK)
            converted.push_back(member.ListedPath);
        else
            failed.push_back(member);
    }
    // The members are not empty, so with none converted at least one has failed and front() is
    // valid.
    if (converted.empty())
        return failed.front().Result;
    if (!CopyOutputPath(outputPath, groupPath))
        return CONVERT_ERR_WRITE;
    if (!WriteCrLfFile(groupPath, ComposeGroupText(converted, failed)))
        return CONVERT_ERR_WRITE;
    return CONVERT_OK;
}

int DispatchConvert(const char* sourcePath, char* outputPath, const char* builderPath,
                    const std::vector<TConversionEntry>& entries) {
    if (!sourcePath || !outputPath)
        return CONVERT_ERR_OPEN;
    if (!builderPath)
        return CONVERT_ERR_TEMPLATE;
    const std::string ext = UpperCaseString(ExtractExt(sourcePath));
    for (const TConversionEntry& entry : entries) {
        // The entry's extension is compared as it stands, so one in lower case would never match.
        // The first match returns, and later entries for the same extension are not tried.
        if (ext != entry.Extension)
            continue;
        try {
            // The absolute path is a temporary that lives until Convert returns; a conversion must
            // not keep the pointer.
            return entry.Convert(AbsoluteToCurrentDir(sourcePath).c_str(), outputPath, builderPath);
        } catch (const std::bad_alloc&) {
            // Caught ahead of the general handler so that running out of memory is not reported as
            // a format error.
            return CONVERT_ERR_OPEN;
        } catch (...) {
            return CONVERT_ERR_FORMAT;
        }
    }
    return CONVERT_ERR_OPEN;
}
