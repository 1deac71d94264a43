// The project commands' rules: recognising a project file, the program-kind scan, the names of new projects and
// unsaved groups.
#include "ProjectCommands.h"

#include <filesystem>
#include <fstream>

#include <QElapsedTimer>

#include "AsciiText.h"
#include "Helperfunctions.h"
#include "MainThreadWait.h"
#include "NewProjectFolder.h"
#include "Path.h"
#include "Process.h"

// ---------------------------------------------------------------------------------------------------------
// Plain logic

TProjectFileKind SniffProjectFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return TProjectFileKind::Missing;
    // Only a regular file is read: a FIFO would hold the IDE at the open.
    if (!std::filesystem::is_regular_file(path, ec))
        return TProjectFileKind::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return TProjectFileKind::Unreadable;
    std::string line;
    std::getline(in, line);
    if (in.bad())
        return TProjectFileKind::Unreadable;
    // A text stream hands the line over without its carriage return.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() < 2)
        return TProjectFileKind::Damaged;
    if (line[0] == '[')
        return TProjectFileKind::OldFormat;
    if (line[0] == '<')
        return TProjectFileKind::XmlFormat;
    return TProjectFileKind::Damaged;
}

std::string VersionOfKind(TProjectFileKind kind) {
    switch (kind) {
    case TProjectFileKind::OldFormat:
        return "1.0";
    case TProjectFileKind::XmlFormat:
        return "2.0";
    default:
        return {};
    }
}

bool IsScannedSourceFile(const std::string& path) {
    const std::string ext = ExtractFileExt(path);
    for (const char* known : {".c", ".cpp", ".cxx", ".c++", ".cc"})
        if (SameText(ext, known))
            return true;
    return false;
}

bool IsKnownProjectType(const std::string& type) {
    for (const char* known : {"CUI", "GUI", "DLL", "LIB"})
        if (SameText(type, known))
            return true;
    return false;
}

TProgramKind ProgramKindOf(int code) {
    switch (code) {
    case 0:
        return {"CUI", "exe", true};
    case 1:
        return {"GUI", "exe", true};
    case 2:
        return {"DLL", "dll", true};
    default:
        return {"LIB", "lib", false};
    }
}

int RunKindScan(const std::string& program, const std::string& source, int timeoutMs, std::string& error) {
    TProcess process;
    TProcessOptions options;
    options.collectLimit = 4096;
    if (!process.Start({program, source}, {}, options)) {
        error = process.Error();
        return SourceKindScanFailed;
    }
    QElapsedTimer clock;
    clock.start();
    // The window stays responsive while the scanner runs; a scanner that hangs is given up on.
    WaitServing([&] { return !process.Running() || (timeoutMs >= 0 && clock.elapsed() > timeoutMs); });
    if (process.Running()) {
        process.Kill();
        process.Wait();
        error = "kindscan did not answer within " + std::to_string(timeoutMs / 1000.0).substr(0, 4) + " s";
        return SourceKindScanFailed;
    }
    process.Wait();
    if (process.Signaled()) {
        error = "kindscan ended abnormally (signal " + std::to_string(process.ExitCode() - 128) + ")";
        return SourceKindScanFailed;
    }
    const int code = process.ExitCode();
    return code >= 0 && code <= 2 ? code : -1;
}

std::string ProposedGroupFileName(const std::string& groupName) {
    return groupName + ".qvpg";
}

std::string WithGroupExtension(const std::string& chosen) {
    return SameText(ExtractFileExt(chosen), ".qvpg") ? chosen : chosen + ".qvpg";
}

std::string NewProjectFileName(const std::string& projectFolder, const std::string& projectName,
                               const std::string& documentsFolder) {
    return NormalizePath(NewProjectFolder(projectFolder, documentsFolder) + projectName + ".qvp");
}
