#pragma once
// The New Project dialog without its window: the quick scan of the templates into tabs, the Location box's
// rules (base location, project folder, history) and the check of name and location before the wizard runs.
#include <memory>
#include <string>
#include <vector>

#include "WizardMessages.h"

class QVPrjType;

// The quick-scan record of one template: four attributes of its first line.
struct TSmallPrjType {
    std::string Name;
    std::string Tab;
    std::string Desc;
    std::string Icon;     // bitmap file name, '?', image index
    std::string FilePath; // the ".cpt" file's full path
};

// The first line of the template at path: null when it cannot be read, the line is empty or a value found has
// no closing double quote. Values are taken as they stand.
std::unique_ptr<TSmallPrjType> ScanProjectType(const std::string& path);

// Where a template's picture comes from: the bitmap beside the template and the image's index in it. An icon
// value without '?' gives an empty bitmap path.
struct TIconSource {
    std::string Bitmap;
    int Index = 0;
};
TIconSource IconSourceOf(const TSmallPrjType& record);

// One tab of the dialog: its translated title and the records listed on it, in scan order.
struct TTemplateTab {
    std::string Title;
    std::vector<TSmallPrjType*> Items;
};

class TNewProjectModel {
public:
    explicit TNewProjectModel(std::string rootDir);

    std::string RootDir;
    std::vector<std::unique_ptr<TSmallPrjType>> PrjTypes; // every listed template
    std::vector<TTemplateTab> Tabs;                       // in the order of each tab's first template

    // What the dialog's boxes hold.
    std::string ProjectName;
    std::string LocationText;               // the Location box's text
    std::vector<std::string> LocationItems; // the Location box's history
    std::string BaseLocation;               // the location without the project name and trailing separators
    std::string ProjectFolder;              // normally BaseLocation + "/" + name

    // The scan of RootDir's "templates" folder, any depth.
    void ScanTemplates();
    // The tab titled title (exact), made when there is none.
    TTemplateTab& FindOrAddTab(const std::string& title);

    void SetLocationHistory(const std::string& crLfText);
    // At most ten items, CR LF between them.
    std::string GetLocationHistory() const;

    // The Location box's text changed (by the user, or once by the caller after setting it).
    void LocationChanged();
    // The project name changed: the Location box shows the base location with the name.
    void NameChanged();
    // A folder chosen with the Browse button.
    void FolderChosen(const std::string& folder);
    // The dialog closes with OK: the base location goes to the top of the history.
    void RememberLocation();

    // Refuses (with its message) an invalid name or location, an existing project file or a generated file that
    // exists already (names unexpanded). A relative location is taken under documentsFolder, which then becomes
    // the base location.
    bool CheckNameAndLocation(const QVPrjType& prjType, const std::string& documentsFolder,
                              const TWizardMessages& messages);
};

// The message of a template that failed to open (76083, 76084, 76085), or nothing for another code.
void ReportTemplateError(int error, const TWizardMessages& messages);
