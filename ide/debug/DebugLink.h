#pragma once
// What the main window asks of the debugger. The defaults say "no debug session", for a program that links no
// debugger.
#include <memory>
#include <string>

class TConsoleForm;
struct TDebugForms;

class TDebugLink {
public:
    virtual ~TDebugLink() = default;

    virtual bool HasDebugger() { return false; }
    // Stops a running session, waits for it and frees it (the main window's close).
    virtual void StopAndFreeDebugger() {}
    // Asks a running session to stop, without waiting (a project closes).
    virtual void StopDebugger() {}
    // Writes the debugger's settings (the "\Debug" sub-key) when this run read them; why they could not be
    // written, "" when they were (or had nothing to write).
    virtual std::string WriteDebugSettings() { return {}; }
    // The Debug tool bar's place into the window's settings (the window's close).
    virtual void StoreToolBarPlace() {}
    // The console window that the program's entry made: gdb's text and the program's go there.
    virtual void AttachConsoleForm(TConsoleForm*) {}
    // The debug windows the program's entry made; the session refreshes and closes them.
    virtual void AttachDebugWindows(const TDebugForms& /*forms*/) {}
    // The editor's Add Watch (offered only while debugging): the Add Watch dialog starting with initial.
    virtual void AddWatch(const std::string& /*initial*/) {}
};
