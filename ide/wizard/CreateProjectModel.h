#pragma once
// The create-project wizard without its window: the template's controls as macros and conditions see them, the
// steps, and the configuration step's list with its default mark. TCreateProjectForm shows it; the wizard's
// Finish and the test driver read it.
#include <string>
#include <vector>

class QVPrjCtrl;
class QVPrjType;

// A data-file text "Name#12345" shown in the current language (section "item_prjtypes"); "Name" without one.
std::string ProjectTypeItem(const std::string& text);
// A format's "%d" and "%s" conversions, in order, replaced by the texts given (one pass: an inserted text is
// never read as a format); "%%" gives "%"; a conversion without a text left stays as written.
std::string FormatConversions(const std::string& format, const std::vector<std::string>& texts);
// The index a RadioGroup, ListBox or ComboBox value selects: a decimal number; -1 (nothing) for any other text.
int ItemIndexOfValue(const std::string& value);

// One build configuration the last step offers.
struct TWizardConfig {
    std::string Name, Type, Path;
    bool Selected = false;
};

class TCreateProjectModel {
public:
    TCreateProjectModel(QVPrjType& prjType, std::string rootDir, std::string templateFile);

    QVPrjType* PrjType;       // borrowed from the New Project dialog
    std::string RootDir;      // the installation folder
    std::string TemplateFile; // the ".cpt" file's full path
    // The New Project dialog's project name and Location box text, as the wizard reads them.
    std::string ProjectName;
    std::string Location;

    // Every template control of every page, groups' children included, in creation order.
    std::vector<QVPrjCtrl*> CtrlList;
    std::vector<TWizardConfig> Configs; // the configuration list, in list order
    int DefaultConfig = 0;              // the item with the default mark
    int PageIndex = 0;                  // the current step

    // Appends every control of the template to CtrlList, in the order the wizard creates them (what the form
    // does while it builds its pages; for drivers without a window).
    void CollectControls();
    // Fills Configs from RootDir's "config" folder: each configuration listed, the first selected and default.
    void ScanConfigurations();

    bool EvalCondition(const std::string& condition) const;
    void ExpandMacros(std::string& text) const;
    std::string GetMacroValue(const std::string& name) const;
    // The first control whose name matches as GetMacroValue matches (without regard to case), or null.
    QVPrjCtrl* FindControl(const std::string& name) const;

    // Steps: one per page, then the configuration step.
    int StepCount() const;
    bool IsLastStep() const { return PageIndex == StepCount() - 1; }
    // The form's caption and the step title of the current step.
    std::string Caption() const;
    std::string StepTitle(const std::string& finalTitle) const;

    // The double-click on item index (-1: none): the default mark moves there, the item is selected.
    void MakeDefault(int index);
    // Each click toggles one item.
    void ToggleSelected(int index);
};
