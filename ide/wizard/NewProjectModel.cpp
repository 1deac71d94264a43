/*
 * Keeps the dialog's state as plain data, so its rules run without a window. ScanTemplates turns
 * the first line of each template into a record and files it under a tab. LocationChanged,
 * NameChanged and FolderChosen keep the location text, base location and project folder in step;
 * the caller stores the new ProjectName or LocationText before calling the first two.
 * CheckNameAndLocation then tests the result against the disk and reports a refusal through the
 * message callback.
 */
#include "NewProjectModel.h"

#include "AsciiText.h"
#include "CreateProjectModel.h"
#include "Helperfunctions.h"
#include "NewProjectFolder.h"
#include "Path.h"
#include "ProjectType.h"
#include "PromptService.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr size_t MaxHistory = 10;

} // namespace

// Each value runs from just after its key to the next double quote. In <X name="Console"> the key
// is found at 3, the value starts at 9 and the quote is at 16, which gives the seven characters of
// Console. A missing key leaves its field empty.
std::unique_ptr<TSmallPrjType> ScanProjectType(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return nullptr;
    // Binary mode keeps the CR of a CR LF line end, so without this a blank first line would not
    // count as empty.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty())
        return nullptr;
    auto record = std::make_unique<TSmallPrjType>();
    const std::pair<const char*, std::string*> keys[] = {
        {"name=\"", &record->Name}, {"tab=\"", &record->Tab}, {"icon=\"", &record->Icon}, {"desc=\"", &record->Desc}};
    for (const auto& [key, field] : keys) {
        const size_t at = line.find(key);
        if (at == std::string::npos)
            continue;
        const size_t start = at + std::char_traits<char>::length(key);
        const size_t quote = line.find('"', start);
        if (quote == std::string::npos)
            return nullptr;
        *field = line.substr(start, quote - start);
    }
    record->FilePath = path;
    return record;
}

// An icon of "icons.bmp?3" gives icons.bmp in the template's own folder and index 3. A negative
// index becomes 0.
TIconSource IconSourceOf(const TSmallPrjType& record) {
    TIconSource source;
    const size_t mark = record.Icon.find('?');
    if (mark == std::string::npos)
        return source;
    source.Bitmap = JoinPath(ExtractFileDir(record.FilePath), ToNativePath(record.Icon.substr(0, mark)));
    source.Index = std::max(0, ItemIndexOfValue(record.Icon.substr(mark + 1)));
    return source;
}

TNewProjectModel::TNewProjectModel(std::string rootDir) : RootDir(std::move(rootDir)) {}

// The reference points into Tabs, and adding another tab may move the elements, so use it before
// the next call.
TTemplateTab& TNewProjectModel::FindOrAddTab(const std::string& title) {
    for (TTemplateTab& tab : Tabs)
        if (tab.Title == title)
            return tab;
    Tabs.push_back({title, {}});
    return Tabs.back();
}

void TNewProjectModel::ScanTemplates() {
    std::vector<std::string> files;
    ListFiles(files, JoinPath(RootDir, "templates"), true);
    for (const std::string& file : files) {
        if (!SameText(ExtractFileExt(file), ".cpt"))
            continue;
        std::unique_ptr<TSmallPrjType> record = ScanProjectType(file);
        if (!record || record->Name.empty() || record->Tab.empty())
            continue;
        // The tab gets a plain pointer while PrjTypes takes ownership. Moving the unique_ptr
        // leaves the record where it is, so the pointer holds as long as PrjTypes keeps the
        // record.
        FindOrAddTab(ProjectTypeItem(record->Tab)).Items.push_back(record.get());
        PrjTypes.push_back(std::move(record));
    }
}

void TNewProjectModel::SetLocationHistory(const std::string& crLfText) {
    LocationItems.clear();
    if (crLfText.empty())
        return;
    size_t start = 0;
    while (true) {
        const size_t end = crLfText.find("\r\n", start);
        // The last item has no CR LF after it and takes the rest of the text; "/a\r\n/b" gives
        // "/a" and "/b".
        LocationItems.push_back(crLfText.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
}

std::string TNewProjectModel::GetLocationHistory() const {
    std::string out;
    for (size_t i = 0; i < LocationItems.size() && i < MaxHistory; ++i) {
        if (i)
            out += "\r\n";
        out += LocationItems[i];
    }
    return out;
}

void TNewProjectModel::LocationChanged() {
    BaseLocation = WithoutTrailingSeparators(LocationText);
    ProjectFolder = BaseLocation;
}

// Builds on BaseLocation and not on the box's text, so each edit replaces the previous name: with
// base "/src", typing "A" then "AB" gives "/src/A" then "/src/AB".
void TNewProjectModel::NameChanged() {
    // Without a base location the name alone is relative (it goes under the Documents folder), not "/name" at
    // the file-system root.
    LocationText = BaseLocation.empty() ? ProjectName : BaseLocation + "/" + ProjectName;
    ProjectFolder = LocationText;
}

void TNewProjectModel::FolderChosen(const std::string& folder) {
    std::string chosen = folder;
    if (chosen.size() > 1 && (chosen.back() == '/' || chosen.back() == '\\'))
        chosen.pop_back();
    BaseLocation = chosen;
    if (!ProjectName.empty())
        chosen += "/" + ProjectName;
    LocationText = chosen;
    ProjectFolder = chosen;
}

void TNewProjectModel::RememberLocation() {
    if (BaseLocation.empty())
        return;
    for (auto it = LocationItems.begin(); it != LocationItems.end(); ++it)
        if (SameText(*it, BaseLocation)) {
            // Erasing invalidates the iterator, so the loop must stop here.
            LocationItems.erase(it);
            break;
        }
    // The list itself may grow past MaxHistory; GetLocationHistory cuts it when the text is made.
    LocationItems.insert(LocationItems.begin(), BaseLocation);
}

// The checks run in order and the first failure shows its message and ends the call, so the user
// sees one box at a time.
bool TNewProjectModel::CheckNameAndLocation(const QVPrjType& prjType, const std::string& documentsFolder,
                                            const TWizardMessages& messages) {
    // "." and ".." name no folder of their own: the project would land in the location or above it.
    if (ContainsAnyChar(ProjectName.c_str(), "/\\:*?\"<>|") || ProjectName == "." || ProjectName == "..") {
        messages(76086, WizardMessageText(76086, "The name specified is not a valid name for a project."),
                 MB_OK | MB_ICONERROR);
        return false;
    }
    // The first two characters are exempt, so a drive such as "C:" passes while "C:/a:b" is
    // refused. The size test keeps the pointer inside the text.
    if (LocationText.size() > 2 && ContainsAnyChar(LocationText.c_str() + 2, ":*?\"<>|")) {
        messages(76087, WizardMessageText(76087, "The specified directory is invalid."), MB_OK | MB_ICONERROR);
        return false;
    }
    const std::string folder = NewProjectFolder(LocationText, documentsFolder);
    if (!IsAbsolutePath(WithoutTrailingSeparators(LocationText) + "/") && !documentsFolder.empty())
        BaseLocation = documentsFolder;
    if (FileExists(folder + ProjectName + ".qvp")) {
        messages(
            76088,
            WizardMessageText(76088, "A project with the specified name already exists at the specified location."),
            MB_OK | MB_ICONWARNING);
        return false;
    }
    const QVOutputs& outputs = prjType.GetOutputs();
    for (int d = 0; d < outputs.GetDirectoryCount(); ++d) {
        const QVDirectory* directory = outputs.GetDirectory(d);
        std::string dir = ToNativePath(WithoutTrailingSeparators(directory->GetName()));
        dir = dir.empty() ? folder : folder + dir + "/";
        for (int f = 0; f < directory->GetFileCount(); ++f) {
            const std::string& name = directory->GetFile(f)->GetName();
            std::error_code ec;
            // An entry with an empty name must be skipped, since its path would be the folder
            // itself, which may well exist. With ec, exists reports an error as false instead of
            // throwing.
            if (!name.empty() && std::filesystem::exists(dir + ToNativePath(name), ec)) {
                messages(76089,
                         WizardMessageText(76089, "This directory contains a file with the same name as one of the "
                                                  "generated files.\nPlease choose a different location."),
                         MB_OK | MB_ICONWARNING);
                return false;
            }
        }
    }
    return true;
}

void ReportTemplateError(int error, const TWizardMessages& messages) {
    if (error == QVPrjTypeDamaged)
        messages(76085, WizardMessageText(76085, "The damaged project type file."), MB_OK | MB_ICONERROR);
    else if (error == QVPrjTypeReadError)
        messages(76084, WizardMessageText(76084, "Can not open project type file."), MB_OK | MB_ICONERROR);
    else if (error == QVPrjTypeVersionError)
        messages(76083, WizardMessageText(76083, "Fail to load higher version project type file."),
                 MB_OK | MB_ICONERROR);
}
