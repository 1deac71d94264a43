#pragma once
// The build actions of a configuration ("Compile", "Build", "Make", "Run", "Debug", "Clean"): each chains
// commands and earlier actions in up to 16 steps for single files and 16 for a project.
#include "BuilderCommand.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TBuilderActions;

class TBuilderAction : public TCommandObject {
public:
    // One step: references into the same configuration's commands and actions, not owned.
    class TActionCommands {
    public:
        void Add(TCommandObject* item) { items.push_back(item); }
        int GetCount() const { return static_cast<int>(items.size()); }
        TCommandObject* GetItem(int index) const; // null out of range

    private:
        std::vector<TCommandObject*> items;
    };

    static constexpr int MaxSteps = 16;

    TBuilderAction(const std::string& name, bool depend);

    // Adds a reference to step (0..15, else ignored): the slot comes into use first, then the name is looked
    // up among the actions (kind 1) or the commands (kind 0) and appended when found. A File step also
    // extends the extension list.
    void AddFileStepItem(int step, const TBuilderCommands& commands, const TBuilderActions& actions,
                         const std::string& name, int kind);
    void AddProjectStepItem(int step, const TBuilderCommands& commands, const TBuilderActions& actions,
                            const std::string& name, int kind);

    int GetFileStepCount() const { return fileStepCount; }
    int GetProjectStepCount() const { return projectStepCount; }
    int GetFileStepItemCount(int step) const;
    int GetProjectStepItemCount(int step) const;
    TCommandObject* GetFileStepItem(int step, int index) const;
    TCommandObject* GetProjectStepItem(int step, int index) const;

    const std::string& GetMsgID() const { return msgId; }
    void SetMsgID(const std::string& text) { msgId = text; }
    const std::string& GetErrMsgID() const { return errMsgId; }
    void SetErrMsgID(const std::string& text) { errMsgId = text; }
    bool GetDepend() const { return depend; }
    const std::string& GetExtList() const { return extList; }
    const std::string& GetPreAction() const { return preAction; }
    void SetPreAction(const std::string& text) { preAction = text; }
    const std::string& GetPostAction() const { return postAction; }
    void SetPostAction(const std::string& text) { postAction = text; }
    int GetPostActionCon() const { return con; }
    void SetPostActionCon(int value) { con = value; }

private:
    using TSteps = std::array<std::unique_ptr<TActionCommands>, MaxSteps>;

    TSteps fileSteps;
    TSteps projectSteps;
    int fileStepCount = 0;
    int projectStepCount = 0;
    std::string msgId;
    std::string errMsgId;
    bool depend;
    std::string extList; // ';'-joined extensions of the File steps' items
    std::string preAction;
    std::string postAction;
    int con = 0; // 0: the post-action runs after every run; else only after a successful one

    TCommandObject* Lookup(const TBuilderCommands& commands, const TBuilderActions& actions, const std::string& name,
                           int kind) const;
    static const TActionCommands* Step(const TSteps& steps, int step);
};

class TBuilderActions {
public:
    TBuilderActions() = default;
    TBuilderActions(const TBuilderActions&) = delete;
    TBuilderActions& operator=(const TBuilderActions&) = delete;

    // Appends a new action and returns it.
    TBuilderAction* AddAction(const std::string& name, bool depend);
    TBuilderAction* FindAction(const std::string& name) const; // byte for byte; null when none
    TBuilderAction* GetAction(int index) const;                // null out of range
    int GetCount() const { return static_cast<int>(actions.size()); }

private:
    std::vector<std::unique_ptr<TBuilderAction>> actions;
};
