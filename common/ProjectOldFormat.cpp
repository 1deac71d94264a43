// The project file of version "1.0" (a line format), the choice of reader, and the save flow shared by both
// formats: explicit save, final write, default folders and the hold on the file.
#include "Project.h"

#include "Path.h"
#include "StoredForm.h"
#include "TextFile.h"

bool TProject::Open(const std::string& file, bool update) {
    if (IsOldFormat()) {
        if (!ReadOldFormat(file))
            return false;
        if (update) {
            // From now on every save writes the XML format to the same file name.
            version = "2.0";
            TakeSnapshot();
            return true;
        }
        // The line format cannot write every folder name its reader makes: such a project is refused as it is
        // (never written), before a save could lose those folders; updated, it keeps them all.
        for (const auto& folder : folders)
            if (!ReadsBackInOldFormat(folder->GetName())) {
                errorCode = ProjectErrorOldFormatNames;
                damaged = true;
                lock.Close();
                return false;
            }
        return true;
    }
    if (IsXmlFormat())
        return OpenXml(file);
    return true;
}

bool TProject::CreateDefaultFolders() {
    for (const char* folderName : {"Source Files", "Header Files", "Other Files", NotInFolderName})
        folders.push_back(std::make_unique<TFolder>(folderName));
    // The XML format needs a name to read back; the file's base name stands in for a missing one.
    if (name.empty() && IsXmlFormat())
        name = BaseNameOf(fileName);
    if (SaveAs(fileName))
        return true;
    // Not written: the snapshot still has to hold a head, from which a later final write begins.
    if (IsOldFormat())
        TakeOldFormatSnapshot();
    else if (IsXmlFormat())
        TakeSnapshot();
    return false;
}

bool TProject::ReadOldFormat(const std::string& file) {
    clearingMode = true;
    WriteOldFormat();
    clearingMode = false;
    fileName = file;

    std::string bytes;
    switch (ReadFileBytes(file, bytes, MaxModelFileBytes)) {
    case TFileReadResult::Ok:
        break;
    case TFileReadResult::Missing:
        return CreateDefaultFolders();
    case TFileReadResult::Unreadable:
    case TFileReadResult::TooLarge:
        // An existing file is reported, never replaced by one with the default folders.
        errorCode = ProjectErrorUnreadable;
        damaged = true;
        return false;
    }

    const std::string dir = DirOf(file);
    const std::vector<std::string> lines = SplitLines(bytes);
    TFolder* current = nullptr;
    bool breakpointsStarted = false;
    bool inBreakpoints = false;
    bool inWatches = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string* line = &lines[i];
        std::string key;
        if (*line == "[Project]") {
            if (++i >= lines.size())
                break;
            int equals = SplitKeyLine(lines[i], key);
            if (equals >= 0 && key == "ProjectName")
                name = lines[i].substr(static_cast<size_t>(equals) + 1);
            // The "ProjectType=" line; its value is not used.
            if (++i >= lines.size())
                break;
            if (lines[i].find('=') != std::string::npos)
                continue;
            line = &lines[i];
        }
        int equals = SplitKeyLine(*line, key);
        if (equals >= 0 && !inBreakpoints && !inWatches) {
            if (key == "FileName" && current) {
                // A path that begins with "." or is longer than two characters (and no drive form) lies below
                // the project folder; a shorter one is taken as written.
                std::string path = line->substr(static_cast<size_t>(equals) + 1);
                if (!path.empty() && (path[0] == '.' || (path.size() > 2 && path[1] != ':')))
                    path = AbsoluteStoredPath(dir, path);
                current->AddFile(path, 1, 1, 1);
            }
            continue;
        }
        if (line->find('?') != std::string::npos && !inWatches) {
            std::string bpFile, condition;
            int lineNumber = 0;
            SplitBreakpointLine(*line, bpFile, lineNumber, condition);
            // The writer keeps no breakpoint without a file, so none is read either.
            if (!breakpointsStarted || bpFile.empty())
                continue;
            // Only the writer's relative form (".", then the path below the project folder) is joined to the
            // folder; any other name is kept as written.
            if (!bpFile.empty() && bpFile[0] == '.')
                bpFile = CleanPath(dir + bpFile.substr(1));
            auto bp = std::make_unique<TBreakpoint>(bpFile, lineNumber);
            bp->SetCondition(condition);
            breakpoints.push_back(std::move(bp));
            continue;
        }
        std::string expression;
        if (SplitWatchLine(*line, expression) == 0) {
            watches.push_back(expression);
            continue;
        }
        std::string section;
        for (char c : *line)
            if (c != '[' && c != ']')
                section += c;
        if (section == "$Breakpoints$") {
            breakpointsStarted = true;
            inBreakpoints = true;
            inWatches = false;
        } else if (section == "$Watches$") {
            inWatches = true;
            inBreakpoints = false;
        } else {
            folders.push_back(std::make_unique<TFolder>(section));
            current = folders.back().get();
            inBreakpoints = false;
            inWatches = false;
        }
    }

    targetName = name;
    targetType = type;
    lock.Open(fileName);
    TakeOldFormatSnapshot();
    damaged = false;
    return true;
}

int TProject::SplitKeyLine(const std::string& line, std::string& key) {
    size_t equals = line.find('=');
    if (equals == std::string::npos)
        return -1;
    key = line.substr(0, equals);
    return static_cast<int>(equals);
}

int TProject::SplitBreakpointLine(const std::string& line, std::string& file, int& lineNumber, std::string& condition) {
    size_t first = line.find('?');
    if (first == std::string::npos)
        return -1;
    file = line.substr(0, first);
    size_t second = line.find('?', first + 1);
    if (second == std::string::npos) {
        lineNumber = LeadingNumber(std::string_view(line).substr(first + 1));
        condition.clear();
    } else {
        lineNumber = LeadingNumber(std::string_view(line).substr(first + 1, second - first - 1));
        condition = line.substr(second + 1);
    }
    return static_cast<int>(first) + 1;
}

int TProject::SplitWatchLine(const std::string& line, std::string& expression) {
    if (line.compare(0, 5, "Name=") != 0)
        return -1;
    expression = line.substr(5);
    return 0;
}

void TProject::RelativeBreakpointPath(std::string& path, const std::string& projectDir) {
    std::string fileDir = ExtractFileDir(path);
    if (fileDir.empty() || fileDir.compare(0, projectDir.size(), projectDir) != 0)
        return;
    path = "." + fileDir.substr(projectDir.size()) + "/" + ExtractFileName(path);
}

void TProject::MakeRelativePath(std::string& path) const {
    RelativeBreakpointPath(path, ProjectDir());
}

void TProject::ComposeOldFormatHead(std::string& out, const std::string& baseDir) const {
    out += "[Project]\nProjectName=" + name + "\nProjectType=" + type + "\n";
    for (const auto& folder : folders) {
        out += "[" + folder->GetName() + "]\n";
        for (const auto& file : folder->GetFiles()) {
            // The reader takes a path of one or two characters as written, not below the project folder: such a
            // path is written as it stands, and a longer one whose relative form would be that short is stored
            // as "./name", which reads back to the same file.
            const std::string& path = file->GetFileName();
            std::string stored = path.size() <= 2 ? path : StoredPath(baseDir, path);
            if (path.size() > 2 && stored.size() <= 2 && (stored.empty() || stored[0] != '.'))
                stored = "./" + stored;
            out += "FileName=" + stored + "\n";
        }
    }
}

void TProject::ComposeOldFormatState(std::string& out, const std::string& baseDir) const {
    out += "[$Breakpoints$]\n";
    for (const auto& bp : breakpoints) {
        if (bp->GetFileName().empty())
            continue;
        std::string path = bp->GetFileName();
        RelativeBreakpointPath(path, baseDir);
        out += path + "?" + std::to_string(bp->GetLine()) + "?" + bp->GetCondition() + "\n";
    }
    out += "[$Watches$]\n";
    for (const std::string& watch : watches)
        out += "Name=" + watch + "\n";
}

void TProject::WriteOldFormatHeader(std::string& out) const {
    ComposeOldFormatHead(out, ProjectDir());
}

void TProject::TakeOldFormatSnapshot() {
    snapshot.clear();
    WriteOldFormatHeader(snapshot);
}

bool TProject::WriteOldFormat() {
    if (clearingMode) {
        folders.clear();
        breakpoints.clear();
        return true;
    }
    std::string text = snapshot;
    ComposeOldFormatState(text, ProjectDir());
    // Released only once written: a failed write keeps the folders for another attempt.
    if (!WriteProjectFile(fileName, text))
        return false;
    folders.clear();
    breakpoints.clear();
    damaged = true;
    return true;
}

bool TProject::WriteProjectFile(const std::string& path, const std::string& text) {
    return WriteCrLfFile(path, text, &lastWriteError);
}

// The explicit save writes the complete file: the current head, then the working state, so the file on
// disk is whole after every save. Only the head becomes the snapshot, from which the final write begins.
bool TProject::SaveWhole(const std::string& newFileName, bool xml) {
    const std::string dir = DirOf(newFileName);
    std::string head;
    if (xml)
        ComposeXmlHead(head, newFileName);
    else
        ComposeOldFormatHead(head, dir);
    std::string text = head;
    if (xml) {
        ComposeXmlState(text, dir);
        text += "</Project>\n";
    } else {
        ComposeOldFormatState(text, dir);
    }
    if (!WriteProjectFile(newFileName, text))
        return false;
    lock.Close();
    fileName = newFileName;
    snapshot = std::move(head);
    SetModified(false);
    lock.Open(fileName);
    return true;
}

bool TProject::SaveAs(const std::string& file) {
    if (IsOldFormat())
        return SaveAsOldFormat(file);
    if (!IsXmlFormat())
        return true;
    return SaveAsXml(file);
}

bool TProject::SaveAsOldFormat(const std::string& file) {
    return SaveWhole(file, false);
}

bool TProject::Save() {
    if (damaged)
        return true;
    bool written = true;
    if (IsOldFormat())
        written = WriteOldFormat();
    else if (IsXmlFormat())
        written = WriteXml();
    if (written)
        modified = false;
    return written;
}
