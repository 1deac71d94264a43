#pragma once
// The wizard's Finish: creates the project folder, generates the template's files (content templates with
// their macros expanded, or external files copied from beside the template) and writes the project file with
// its folder tree and one <Builder> block per chosen configuration.
#include <string>
#include <vector>

#include "WizardMessages.h"

class QVOutputs;
class QVPrjType;
class TCreateProjectModel;

// How Finish ended: the wizard's modal result.
constexpr int FinishOk = 1;
constexpr int FinishBack = 3; // back to the New Project dialog: nothing usable was written

struct TFinishResult {
    int ModalResult = FinishBack;
    std::string ProjectFolder;        // with a trailing '/'
    std::string ProjectFile;          // the project file's full path
    std::vector<std::string> Written; // every file written or copied, in writing order (the project file last)
};

// Finish for the model's template, answers, project name, location and chosen configurations; a relative
// location is taken under documentsFolder.
TFinishResult FinishProject(const TCreateProjectModel& model, const std::string& documentsFolder,
                            const TWizardMessages& messages);

// The folder tree of the project file, one <Folder> element per folder ("\" stands for the top level).
std::string WriteFolders(const QVOutputs& folders);
// The configuration blocks of the selected configurations into blocks; returns the default one's name.
std::string WriteConfigurations(const TCreateProjectModel& model, std::string& blocks);
// The template's options for a configuration of builder type bldrType, put into its text.
void InsertTemplateOptions(const QVPrjType& prjType, std::string& config, const std::string& bldrType);
// The target lines (name, type, folders named after the configuration) after the configuration's first line.
void InsertTargetLines(std::string& config, const std::string& projectName, const std::string& ext,
                       const std::string& configName);
// insertion put directly before the closing tag of the element that path ("A/B/C/") names; a path that
// cannot be followed changes nothing.
void InsertAtElementPath(std::string& text, const std::string& path, const std::string& insertion);
