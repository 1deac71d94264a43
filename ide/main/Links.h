#pragma once
// The subsystems as the main window reaches them: one small door each, held side by side. The wiring at
// start-up points them at the linked subsystems; a subsystem that is not linked answers through its door's
// defaults ("nothing of that kind").
#include "BuildLink.h"
#include "CodeIntelLink.h"
#include "DebugLink.h"
#include "EditorLink.h"
#include "HelpLink.h"
#include "ProjectLink.h"
#include "ToolsLink.h"

struct TLinks {
    TEditorLink* Editors = nullptr;
    TProjectLink* Projects = nullptr;
    TBuildLink* Build = nullptr;
    TDebugLink* Debug = nullptr;
    TCodeIntelLink* CodeIntel = nullptr;
    TToolsLink* Tools = nullptr;
    THelpLink* Help = nullptr;
};

// The doors of the subsystems that are not linked.
struct TUnlinkedSubsystems {
    TEditorLink Editors;
    TProjectLink Projects;
    TBuildLink Build;
    TDebugLink Debug;
    TCodeIntelLink CodeIntel;
    TToolsLink Tools;
    THelpLink Help;

    TLinks Links() { return {&Editors, &Projects, &Build, &Debug, &CodeIntel, &Tools, &Help}; }
};
