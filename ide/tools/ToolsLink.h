#pragma once
// What the main window asks of the user tools and their runs. The defaults say "no tool runs", for a program
// that links no user tools.
class TToolsLink {
public:
    virtual ~TToolsLink() = default;

    virtual bool HasRunningTools() { return false; }
    // Stops each running tool in order, waits for it and frees it.
    virtual void StopRunningTools() {}
};
