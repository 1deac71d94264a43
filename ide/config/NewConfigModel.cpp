/*
 * Collects the .bdr templates of the data folder, loads the chosen one and turns it into the new
 * configuration. ChooseType leads through UseTemplate to LoadConfigInto, which leaves Template
 * either loaded or null. Accept relies on that: it refuses a null template, then checks the name,
 * renames the template and, if SaveFile is set, writes it.
 */
#include "NewConfigModel.h"

#include <algorithm>

#include "AsciiText.h"
#include "BuilderFile.h"
#include "ConfigHost.h"
#include "ConfigNames.h"
#include "Helperfunctions.h"
#include "Path.h"
#include "PromptService.h"

int LoadConfigInto(TConfigHost& host, std::unique_ptr<TBuilderFile>& slot, const std::string& path) {
    if (host.LoadBuilderFile(slot, path))
        return 1;
    // A failed load empties the slot, so neither the earlier file nor a partly loaded one can be
    // taken for the chosen template.
    slot.reset();
    return 0;
}

TNewConfigModel::TNewConfigModel(TConfigHost& host, bool saveFile, std::vector<std::string> existingEntries)
    : SaveFile(saveFile), ExistingEntries(std::move(existingEntries)),
      ConfigFolder(JoinPath(host.InstallDir(), "config")), host(host) {
    std::vector<std::string> files;
    ListFiles(files, JoinPath(host.InstallDir(), "data"), false);
    // The file system's order means nothing to the user.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        if (!SameText(ExtractFileExt(file), ".bdr"))
            continue;
        std::string type = ReadBuilderType(file);
        if (type.empty())
            continue;
        // Both vectors grow together, and skipped files enter neither, so one index serves for
        // both.
        TemplateFiles.push_back(file);
        BuilderTypes.push_back(type);
    }
}

// Defined here because unique_ptr needs the complete TBuilderFile to delete it, and the header
// only declares that class.
TNewConfigModel::~TNewConfigModel() = default;

void TNewConfigModel::ChooseType(int index) {
    if (index < 0 || index >= static_cast<int>(TemplateFiles.size()))
        return;
    UseTemplate(TemplateFiles[index]);
}

void TNewConfigModel::UseTemplate(const std::string& path) {
    TemplatePath = path;
    LoadConfigInto(host, Template, TemplatePath);
}

int TNewConfigModel::Accept(const std::string& name) {
    if (!Template) {
        ShowInfoMessage("Invalid builder type, please choose the other one.", 76082, MB_OK | MB_ICONERROR);
        return 76082;
    }
    const std::string& folder = ConfigFolder;
    const int refusal = CheckConfigName(name, ExistingEntries, 76081, SaveFile ? folder : std::string());
    if (refusal) {
        ShowConfigNameMessage(refusal, name);
        return refusal;
    }
    const std::string previous = Template->GetName();
    Template->SetName(name);
    if (!SaveFile)
        return 0;
    const std::string path = ConfigFilePath(folder, name);
    std::string error;
    if (!WriteConfigFile(*Template, path, true, error)) {
        // After a failed write the template gets its earlier name back, so a refused OK leaves it
        // unrenamed.
        Template->SetName(previous);
        ShowConfigWriteFailure(path, error);
        return -1;
    }
    WrittenPath = path;
    return 0;
}
