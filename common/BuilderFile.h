#pragma once
// One compiler configuration: a compiler template (.bdr), a global build configuration (.cfg) or one
// configuration of a project. Plain data with accessors; its <Builder> text is read and written here too.
#include "BuilderAction.h"
#include "BuilderCommand.h"
#include "BuilderOptions.h"
#include "BuilderPaths.h"

#include <memory>
#include <string>

class vXMLNode;

// Selects one text of the <Configs> group; any other number selects the build-log file name.
enum TBuilderConfigKind : int {
    ConfigBuildLog = 0,
    ConfigLibExt = 5,
    ConfigObjExt = 6,
    ConfigResExt = 7,
};

// Reader results kept in GetLastError.
constexpr int BuilderErrorVersion = -1;    // version absent, empty or newer than this program writes
constexpr int BuilderErrorUnreadable = -2; // the file cannot be read
constexpr int BuilderErrorDamaged = -3;    // the text cannot be parsed

class TBuilderFile {
public:
    TBuilderFile() = default;
    TBuilderFile(const TBuilderFile&) = delete;
    TBuilderFile& operator=(const TBuilderFile&) = delete;

    const std::string& GetVersion() const { return version; }
    const std::string& GetName() const { return name; }
    void SetName(const std::string& text) { name = text; }
    const std::string& GetType() const { return type; } // only the reader sets it
    const std::string& GetTargetName() const { return targetName; }
    void SetTargetName(const std::string& text) { targetName = text; }
    const std::string& GetTargetDir() const { return targetDir; }
    void SetTargetDir(const std::string& text) { targetDir = text; }
    const std::string& GetTargetType() const { return targetType; }
    void SetTargetType(const std::string& text) { targetType = text; }
    const std::string& GetInterimDir() const { return interimDir; }
    void SetInterimDir(const std::string& text) { interimDir = text; }
    const std::string& GetParameters() const { return parameters; }
    void SetParameters(const std::string& text) { parameters = text; }
    const std::string& GetHostApp() const { return hostApp; }
    void SetHostApp(const std::string& text) { hostApp = text; }

    TBuilderOptions& GetCompilerOptions() { return compilerOptions; }
    const TBuilderOptions& GetCompilerOptions() const { return compilerOptions; }
    TBuilderOptions& GetLinkerOptions() { return linkerOptions; }
    const TBuilderOptions& GetLinkerOptions() const { return linkerOptions; }
    TBuilderCommands& GetCommands() { return commands; }
    const TBuilderCommands& GetCommands() const { return commands; }
    TBuilderActions& GetActions() { return actions; }
    const TBuilderActions& GetActions() const { return actions; }
    TBuilderPaths& GetIncPaths() { return incPaths; }
    const TBuilderPaths& GetIncPaths() const { return incPaths; }
    TBuilderPaths& GetLibPaths() { return libPaths; }
    const TBuilderPaths& GetLibPaths() const { return libPaths; }
    TBuilderPaths& GetExePaths() { return exePaths; }
    const TBuilderPaths& GetExePaths() const { return exePaths; }
    TBuilderAutoDetect& GetAutoDetect() { return autoDetect; }
    const TBuilderAutoDetect& GetAutoDetect() const { return autoDetect; }

    // One text of the <Configs> group by TBuilderConfigKind.
    const std::string& GetConfig(int kind) const;
    void SetConfig(int kind, const std::string& text);
    bool IsBuildLogEnabled() const { return buildLogEnabled; }
    void SetBuildLogEnabled(bool enabled) { buildLogEnabled = enabled; }

    // The code of the last failed read (BuilderError...), 0 while none failed; never reset.
    int GetLastError() const { return lastError; }

    // False (outputs untouched) when there is no action of that name; otherwise the action's extension list
    // and whether it has Project steps.
    bool QueryAction(const std::string& actionName, std::string& extList, bool& hasProjectSteps) const;

    // The readers fill this object without emptying it first: read into a new object only. 1 read, 0 failed
    // with the code in GetLastError. After a version failure the object holds the document's name and type.
    int LoadFromFile(const std::string& path);
    int LoadFromText(const std::string& text);
    int Parse(const std::string& source, bool isFile);
    // Reads an already parsed <Builder> element, as LoadFromText reads the same element written back as
    // text. The project reader uses it for the configurations inside a project file.
    int LoadFromNode(vXMLNode* root);

    // Replaces out with the whole <Builder> document (LF line ends); this is a .cfg file's entire text.
    void ToXml(std::string& out) const;

    // Splits a step element's text as stored in the file (entities not yet decoded) into its double-quoted
    // names and adds each, decoded, to step of the action's File (isFile) or Project steps, as a command
    // (kind 0) or an action (kind 1) of this configuration.
    void AddStepItems(const std::string& text, TBuilderAction* action, bool isFile, int step, int kind);

private:
    std::string version = "1.0"; // the format this program writes
    std::string name;
    std::string type;
    std::string targetName;
    std::string targetDir;
    std::string targetType;
    std::string interimDir;
    std::string parameters;
    std::string hostApp;
    TBuilderOptions compilerOptions;
    TBuilderOptions linkerOptions;
    TBuilderCommands commands;
    TBuilderActions actions;
    TBuilderPaths incPaths;
    TBuilderPaths libPaths;
    TBuilderPaths exePaths;
    TBuilderAutoDetect autoDetect;
    bool buildLogEnabled = false;
    std::string buildLogFile; // may hold $(PRJDIR) and $(QVROOT), expanded by the build
    std::string libExt;
    std::string objExt;
    std::string resExt;
    int lastError = 0;

    std::string& ConfigText(int kind);
    void ReadOptions(vXMLNode* section, TBuilderOptions& options, bool compiler);
    void ReadCommands(vXMLNode* section);
    void ReadActions(vXMLNode* section);
};

// A copy made by writing the source and reading the text back (null for null). The copy is returned whatever
// the read gives; the caller owns it.
std::unique_ptr<TBuilderFile> CloneBuilderFile(const TBuilderFile* source);

// Why a configuration's target name cannot be built: it must name a file of the target folder (no '/' or '\\',
// not "." or ".."), since the build writes it and Clean removes it there. Empty when it can be, as an empty name
// can (the project's name stands in).
std::string TargetNameFault(const std::string& targetName);
