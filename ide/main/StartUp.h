#pragma once
// The start-up decisions of the program's entry, as plain functions: which way a start goes, the path a
// second start hands on, and how the command-line open step reads an argument.
#include <cstdint>
#include <string>

#include "SingleInstance.h"

enum class TStartAction {
    StartUpFail, // the lock cannot be made: "start up fail!"
    Exit,        // a second start without arguments
    HandOff,     // hand the first argument to the running instance
    NormalStart, // a full instance
};

// lock: the state of the single-instance lock; keyOpened, handle, allowMultiple: what the settings key held
// (handle 0 and allowMultiple false when it did not open).
TStartAction DecideStart(TInstanceLock::TState lock, bool keyOpened, int32_t handle, bool allowMultiple,
                         bool hasArguments);

// The path a second start sends: the argument made absolute against the sender's current folder, so the
// receiver opens the file that the user named.
std::string HandOffPath(const std::string& argument, const std::string& currentFolder);

// The path the command-line open step opens for an argument, "" when it is skipped: the argument resolved
// against the current folder, keeping its own folder part; a wildcard name gives its first match (in name
// order); only an existing file counts.
std::string CommandLinePath(const std::string& argument, const std::string& currentFolder);

enum class TOpenKind { Project, ProjectGroup, SourceFile };
// By the extension, compared without regard to case: ".qvp" a project, ".qvpg" a group, else a source file.
TOpenKind OpenKindOf(const std::string& path);
