#pragma once
// The New Configuration dialog without widgets: the compiler templates of the data folder by builder type, the
// chosen template, and the checks and the write of OK.
#include <memory>
#include <string>
#include <vector>

class TBuilderFile;
class TConfigHost;

class TNewConfigModel {
public:
    // existingEntries: the host's configuration list as it shows it. With saveFile OK writes config/<name>.cfg.
    TNewConfigModel(TConfigHost& host, bool saveFile, std::vector<std::string> existingEntries);
    ~TNewConfigModel();

    std::vector<std::string> TemplateFiles; // entry i belongs to BuilderTypes[i]
    std::vector<std::string> BuilderTypes;
    std::string TemplatePath;
    std::unique_ptr<TBuilderFile> Template;
    bool SaveFile = false;
    std::vector<std::string> ExistingEntries;
    std::string WrittenPath;  // the file OK wrote
    std::string ConfigFolder; // where OK writes: the installation's "config" folder

    void ChooseType(int index);
    // Loads the template at path as the chosen one.
    void UseTemplate(const std::string& path);
    // OK with name: 0 when the dialog may close; else the refusal, already shown (76082, 76062, 76081, or -1
    // for a write that failed).
    int Accept(const std::string& name);
    TBuilderFile* GetBuilderFile() const { return Template.get(); }

private:
    TConfigHost& host;
};
