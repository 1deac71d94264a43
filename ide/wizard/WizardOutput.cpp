#include "WizardOutput.h"

#include "CreateProjectModel.h"
#include "Folder.h"
#include "Helperfunctions.h"
#include "NewProjectFolder.h"
#include "Path.h"
#include "ProjectType.h"
#include "PromptService.h"
#include "StoredForm.h"
#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

// The top-level marker of a file's folder.
bool IsTopLevelFolder(const std::string& folder) {
    return folder == "\\" || folder == "/";
}

// A directory's folder below the project folder: its name without trailing separators, one '/' appended.
std::string DirectoryPart(const std::string& name) {
    std::string part = ToNativePath(WithoutTrailingSeparators(name));
    return part.empty() ? part : part + '/';
}

bool CreateFolders(const std::string& folder, std::string& reason) {
    std::error_code ec;
    if (DirectoryExists(folder))
        return true;
    std::filesystem::create_directories(folder, ec);
    if (ec || !DirectoryExists(folder)) {
        reason = ec ? ec.message() : std::string("not a folder");
        return false;
    }
    return true;
}

// A generated file's text: macros expanded, every CR dropped, one final line feed, then CR LF line ends.
std::string GeneratedText(const TCreateProjectModel& model, const QVFile& file) {
    std::string content = file.GetContent();
    model.ExpandMacros(content);
    std::erase(content, '\r');
    content += '\n';
    return ToCrLf(content);
}

// A template entry as the template writes it, for the messages that refuse it.
std::string EntryText(const QVDirectory& directory, const QVFile& file) {
    std::string entry = "<File name=\"" + file.GetName() + "\"";
    if (!file.GetExternal().empty())
        entry += " external=\"" + file.GetExternal() + "\"";
    entry += ">";
    if (!directory.GetName().empty())
        entry = "<Directory name=\"" + directory.GetName() + "\"> " + entry;
    return entry;
}

// Why Finish refuses a template entry whose file would lie outside the project folder: the entry, and where it
// would have gone.
std::string LeavingEntryText(const QVDirectory& directory, const QVFile& file, const std::string& path,
                             const std::string& projectFolder) {
    return WizardMessageText(76085, "The damaged project type file.") + "\n\n" + EntryText(directory, file) +
           " would write \"" + CleanPath(path) + "\", outside the project folder \"" +
           ExcludeTrailingPathDelimiter(projectFolder) + "\".";
}

// Why Finish refuses an entry whose path stays inside the project folder as written but leads out of it through a
// symbolic link already in the folder: the entry, the path, and where the link takes it.
std::string LinkedOutEntryText(const QVDirectory& directory, const QVFile& file, const std::string& path,
                               const std::string& real, const std::string& projectFolder) {
    return WizardMessageText(76085, "The damaged project type file.") + "\n\n" + EntryText(directory, file) +
           " would write \"" + CleanPath(path) + "\", which a symbolic link leads to \"" + real +
           "\", outside the project folder \"" + ExcludeTrailingPathDelimiter(projectFolder) + "\".";
}

// Where a planned file really goes: its folder with the symbolic links on the way resolved, and its name.
std::string RealTarget(const std::string& path) {
    return JoinPath(ResolvedPath(ExtractFileDir(path)), ExtractFileName(path));
}

// Whether anything is at path, a dangling symbolic link included (which a write would follow).
bool NameTaken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// Why Finish refuses an external file from outside the template's folder: the entry, and what it would copy.
std::string OutsideSourceText(const QVDirectory& directory, const QVFile& file, const std::string& source,
                              const std::string& templateFolder) {
    return WizardMessageText(76085, "The damaged project type file.") + "\n\n" + EntryText(directory, file) +
           " would copy \"" + source + "\", outside the template's folder \"" + templateFolder + "\".";
}

// The file an external entry copies: named relative to the template's folder.
std::string ExternalSource(const TCreateProjectModel& model, const QVFile& file) {
    return JoinPath(ExtractFileDir(model.TemplateFile), ToNativePath(file.GetExternal()));
}

struct TPlannedFile {
    const QVFile* File;
    std::string Path;     // full path
    std::string Relative; // below the project folder
};

} // namespace

std::string WriteFolders(const QVOutputs& folders) {
    std::string out;
    for (int d = 0; d < folders.GetDirectoryCount(); ++d) {
        const QVDirectory* folder = folders.GetDirectory(d);
        const bool top = IsTopLevelFolder(folder->GetName());
        if (!top)
            out += "<Folder name=\"" + EncodeAttribute(folder->GetName()) + "\">\n";
        for (int f = 0; f < folder->GetFileCount(); ++f)
            out += "\t<File>" + EncodeElementText(folder->GetFile(f)->GetName()) + "</File>\n";
        if (!top)
            out += "</Folder>\n";
    }
    return out;
}

void InsertAtElementPath(std::string& text, const std::string& path, const std::string& insertion) {
    size_t pos = 0;
    size_t bound = text.size();
    size_t start = 0;
    while (start < path.size()) {
        const size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            break;
        const std::string segment = path.substr(start, slash - start);
        start = slash + 1;
        const size_t open = text.find("<" + segment, pos);
        if (open == std::string::npos || open >= bound)
            return;
        const std::string closing = "</" + segment + ">";
        const size_t close = text.find(closing, open);
        // The closing tag must lie inside the element that holds this one.
        if (close == std::string::npos || close + closing.size() > bound)
            return;
        bound = close;
        pos = open;
    }
    text.insert(bound, insertion);
}

void InsertTemplateOptions(const QVPrjType& prjType, std::string& config, const std::string& bldrType) {
    struct TTool {
        const QVOptions& Options;
        bool Lib;
        const char* Paths[4];
    };
    const TTool tools[] = {
        {prjType.GetCompilerOptions(),
         false,
         {"CompilerOptions/RawOptionsDebug/Default/", "CompilerOptions/RawOptionsDebug/User/",
          "CompilerOptions/RawOptionsRelease/Default/", "CompilerOptions/RawOptionsRelease/User/"}},
        {prjType.GetLinkerOptions(),
         false,
         {"LinkerOptions/RawOptionsDebug/Default/", "LinkerOptions/RawOptionsDebug/User/",
          "LinkerOptions/RawOptionsRelease/Default/", "LinkerOptions/RawOptionsRelease/User/"}},
        {prjType.GetLibOptions(),
         true,
         {"LinkerOptions/LibsDebug/Default/", "LinkerOptions/LibsDebug/User/", "LinkerOptions/LibsRelease/Default/",
          "LinkerOptions/LibsRelease/User/"}},
    };
    for (const TTool& tool : tools)
        for (int i = 0; i < tool.Options.GetOptionCount(); ++i) {
            const QVOption* option = tool.Options.GetOption(i);
            if (option->GetText().empty() || bldrType.find(option->GetBuilder()) == std::string::npos)
                continue;
            const std::string text = EncodeElementText(option->GetText());
            const std::string insertion = tool.Lib ? "<Lib>" + text + "</Lib>" : " " + text;
            for (const char* path : tool.Paths)
                InsertAtElementPath(config, path, insertion);
        }
}

void InsertTargetLines(std::string& config, const std::string& projectName, const std::string& ext,
                       const std::string& configName) {
    const size_t lf = config.find('\n');
    if (lf == std::string::npos)
        return;
    const std::string folder = EncodeElementText(configName);
    config.insert(lf + 1, "\t<TargetName>" + EncodeElementText(projectName) + "</TargetName>\n" + "\t<TargetType>" +
                              EncodeElementText(ext) + "</TargetType>\n" + "\t<TargetDir>" + folder + "</TargetDir>\n" +
                              "\t<InterimDir>" + folder + "</InterimDir>\n");
}

std::string WriteConfigurations(const TCreateProjectModel& model, std::string& blocks) {
    std::string defaultName;
    for (size_t i = 0; i < model.Configs.size(); ++i) {
        const TWizardConfig& config = model.Configs[i];
        if (!config.Selected || !FileExists(config.Path))
            continue;
        std::string text;
        if (ReadTextUpToNul(text, config.Path)) {
            // The project text gets CR LF line ends as a whole; a CR LF configuration must not bring its own.
            text = FromCrLf(std::move(text));
            InsertTemplateOptions(*model.PrjType, text, config.Type);
            InsertTargetLines(text, model.ProjectName, model.PrjType->GetExt(), config.Name);
            blocks += text;
            blocks += '\n';
        }
        if (static_cast<int>(i) == model.DefaultConfig)
            defaultName = config.Name;
    }
    return defaultName;
}

TFinishResult FinishProject(const TCreateProjectModel& model, const std::string& documentsFolder,
                            const TWizardMessages& messages) {
    TFinishResult result;
    const QVPrjType& prjType = *model.PrjType;
    result.ProjectFolder = NewProjectFolder(model.Location, documentsFolder);
    result.ProjectFile = result.ProjectFolder + model.ProjectName + ".qvp";

    // The project file is made new (never over one of the user's): a link under its name, were it to lead
    // nowhere, would be followed out of the folder.
    if (std::error_code ec; std::filesystem::is_symlink(result.ProjectFile, ec)) {
        messages(
            76088,
            WizardMessageText(76088, "A project with the specified name already exists at the specified location."),
            MB_OK | MB_ICONWARNING);
        return result;
    }
    // What will be generated, with the names expanded; nothing the user already has is replaced.
    // Symbolic links already in the chosen folder count: a file is written where they lead.
    const std::string realFolder = ResolvedPath(result.ProjectFolder);
    std::vector<TPlannedFile> planned;
    QVOutputs folders;
    const QVOutputs& outputs = prjType.GetOutputs();
    for (int d = 0; d < outputs.GetDirectoryCount(); ++d) {
        const QVDirectory* directory = outputs.GetDirectory(d);
        for (int f = 0; f < directory->GetFileCount(); ++f) {
            const QVFile* file = directory->GetFile(f);
            if (file->GetName().empty() || !model.EvalCondition(file->GetEnabled()))
                continue;
            std::string name = file->GetName();
            model.ExpandMacros(name);
            const std::string relative = DirectoryPart(directory->GetName()) + ToNativePath(name);
            planned.push_back({file, result.ProjectFolder + relative, relative});
            // Templates are shared as files: a name (or a value typed into it) must not reach out of the folder.
            if (!IsInsideFolder(result.ProjectFolder, planned.back().Path)) {
                messages(76085, LeavingEntryText(*directory, *file, planned.back().Path, result.ProjectFolder),
                         MB_OK | MB_ICONERROR);
                return result;
            }
            if (const std::string real = RealTarget(planned.back().Path); !IsInsideFolder(realFolder, real)) {
                messages(76085, LinkedOutEntryText(*directory, *file, planned.back().Path, real, result.ProjectFolder),
                         MB_OK | MB_ICONERROR);
                return result;
            }
            // Nor may an external file be one of the user's from elsewhere, reached by ".." or a symbolic link.
            if (!file->GetExternal().empty()) {
                const std::string templateFolder = ResolvedPath(ExtractFileDir(model.TemplateFile));
                const std::string source = ResolvedPath(ExternalSource(model, *file));
                if (!IsInsideFolder(templateFolder, source)) {
                    messages(76085, OutsideSourceText(*directory, *file, source, templateFolder), MB_OK | MB_ICONERROR);
                    return result;
                }
            }
            if (NameTaken(planned.back().Path)) {
                messages(76089,
                         WizardMessageText(76089, "This directory contains a file with the same name as one of the "
                                                  "generated files.\nPlease choose a different location."),
                         MB_OK | MB_ICONWARNING);
                return result;
            }
        }
    }

    std::string reason;
    if (!CreateFolders(result.ProjectFolder, reason)) {
        const std::string folder = ExcludeTrailingPathDelimiter(result.ProjectFolder);
        messages(76064, WizardMessageText(76064, "Fail to create project directory \"%s\"", &folder),
                 MB_OK | MB_ICONERROR);
        return result;
    }
    // The project file is created first, so that a folder that takes no files is found before anything else is.
    const int fd = ::open(result.ProjectFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        messages(76003,
                 WizardMessageText(76003, "Fail to execute the command.") + "\n\n" + result.ProjectFile + ": " +
                     std::strerror(errno),
                 MB_OK | MB_ICONERROR);
        return result;
    }
    ::close(fd);

    // Files with an empty name only declare their folder.
    size_t next = 0;
    for (int d = 0; d < outputs.GetDirectoryCount(); ++d) {
        const QVDirectory* directory = outputs.GetDirectory(d);
        for (int f = 0; f < directory->GetFileCount(); ++f) {
            const QVFile* file = directory->GetFile(f);
            if (file->GetName().empty()) {
                folders.AddDirectoryName(file->GetFolder());
                continue;
            }
            if (next >= planned.size() || planned[next].File != file)
                continue; // not enabled
            const TPlannedFile& plan = planned[next++];
            if (!CreateFolders(ExtractFileDir(plan.Path), reason))
                continue;
            if (file->GetExternal().empty()) {
                if (!WriteFileAtomic(plan.Path, GeneratedText(model, *file)))
                    continue;
            } else {
                const std::string source = ExternalSource(model, *file);
                if (!FileExists(source)) {
                    messages(76065, WizardMessageText(76065, "Can not find external file '%s'.", &source),
                             MB_OK | MB_ICONERROR);
                    continue;
                }
                std::error_code ec;
                std::filesystem::copy_file(source, plan.Path, std::filesystem::copy_options::overwrite_existing, ec);
                if (ec)
                    continue;
            }
            result.Written.push_back(plan.Path);
            if (!file->GetFolder().empty())
                folders.AddDirectoryName(file->GetFolder())->AddFileName(plan.Relative);
        }
    }

    std::string blocks;
    const std::string defaultName = WriteConfigurations(model, blocks);
    std::string text = "<Project version=\"2.0\">\n";
    text += "<Name>" + EncodeElementText(model.ProjectName) + "</Name>\n";
    text += "<Type>" + EncodeElementText(prjType.GetType()) + "</Type>\n";
    text += "<TargetName>" + EncodeElementText(model.ProjectName) + "</TargetName>\n";
    text += "<TargetType>" + EncodeElementText(prjType.GetExt()) + "</TargetType>\n";
    text += "<DefConfig>" + EncodeElementText(defaultName) + "</DefConfig>\n";
    text += WriteFolders(folders) + "\n";
    text += blocks + "\n";
    text += "</Project>\n";
    std::string error;
    if (!WriteFileAtomic(result.ProjectFile, ToCrLf(text), &error)) {
        messages(76003,
                 WizardMessageText(76003, "Fail to execute the command.") + "\n\n" + result.ProjectFile + ": " + error,
                 MB_OK | MB_ICONERROR);
        return result;
    }
    result.Written.push_back(result.ProjectFile);
    result.ModalResult = FinishOk;
    return result;
}
