#pragma once
// The build side of the main window (its methods are in BuildCommands.cpp): the build thread as the main
// window holds it, and the main window as the build and the message window see it.
#include <memory>
#include <string>

#include "BuildHost.h"
#include "MessageForm.h"

class TBuildActionThread;
class TBuilderFile;
class TMainForm;

// The one build thread object the main window keeps: running until its terminated flag is set.
class TBuildRun {
public:
    virtual ~TBuildRun() = default;
    virtual bool IsTerminated() const = 0;
    // Sets the terminated flag and ends a running child.
    virtual void Stop() = 0;
    // Returns when the thread has ended; the main thread keeps serving the thread's calls meanwhile.
    virtual void WaitFor() = 0;
};

// The build thread of a command.
std::unique_ptr<TBuildRun> StartBuildActionThread(const std::string& actionName, TBuilderFile* config,
                                                  TBuildHost& host);

// The main window as a build sees it: the message window's Build page and the run settings.
class TMainFormBuildHost : public TBuildHost {
public:
    explicit TMainFormBuildHost(TMainForm& form) : form(form) {}
    void AddText(const std::string& text, int tag) override;
    void AddLine(const std::string& text, int page, int tag) override;
    void GotoErrorFrom(int index) override;
    std::string InstallDir() override;
    std::string Parameters() override;
    std::string HostApplication() override;
    bool BeepWhenDone() override;
    bool OutputAllBuild() override;
    void Beep() override;
    std::string ActiveEditorTitle() override;
    // May come from the worker thread: the request is posted to the main window as WM_QV_DEBUGREQUEST.
    void DebugRequest(std::unique_ptr<TDebugInfo> info) override;

private:
    TMainForm& form;
};

// The main window as the message window sees it.
class TMainFormMessageHost : public TMessageFormHost {
public:
    explicit TMainFormMessageHost(TMainForm& form) : form(form) {}
    void ShowMessageWindow() override;
    bool HighlightLine(const std::string& file, int line, int mark) override;
    void SetTrackCursor(bool track) override;
    std::string NavigationBaseFolder() override;
    std::string RegistryFile() override;
    std::string SettingsKey() override;
    QAction* GotoNextErrorAction() override;
    QRect MessageRect() override;
    void SetMessageRect(const QRect& rect) override;
    bool MessageDocked() override;

private:
    TMainForm& form;
};

// The prefix the configuration combo draws before its selected item: "[D] " or "[R] " by the compiler
// options' build mode when the active configuration bears the item's name, else none.
std::string BuildConfigPrefix(const TBuilderFile* active, const std::string& itemText);
