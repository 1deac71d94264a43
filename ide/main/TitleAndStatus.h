#pragma once
// The main window's caption rule and the layout and texts of its status bar, as plain functions.
#include <optional>
#include <string>
#include <vector>

#include "Box.h"
#include "EditorStatus.h"

// The window title: the application title, then " : " and the current project's name, "*" while the
// project is modified.
std::string MainCaption(const std::string& applicationTitle, bool hasProject, const std::string& projectName,
                        bool projectModified);

struct TPanelDesign {
    std::string Text;
    int Width = 0;
    TBevelKind Bevel = TBevelKind::Lowered;
    bool RightAligned = false;
    bool OwnerDraw = false;
};

// The ten panels as designed.
constexpr int StatusPanelCount = 10;
constexpr int CaretPanel = 0, ModifiedPanel = 1, InsertPanel = 2, SelectionPanel = 3, ProgressPanel = 4, HintPanel = 5,
              ParserPanelIndex = 6, FileTimePanel = 7, SizePanel = 8;
std::vector<TPanelDesign> DesignedStatusPanels();
// Width of the hints panel: the bar's width minus the other nine panels' widths.
int HintPanelWidth(int barWidth, const std::vector<int>& panelWidths);

// The progress fill for done of total in the progress panel starting at panelLeft; none for total 0 (the bar is
// removed).
std::optional<TBox> ProgressBox(int done, int total, int panelLeft);

// The long part of a hint: the text after the first "|", or the whole hint.
std::string LongHint(const std::string& hint);

struct TStatusTexts {
    std::string Caret, Modified, InsertMode, SelectionMode, FileTime, Size;
    TBevelKind InsertModeBevel = TBevelKind::Lowered;
    TBevelKind SelectionModeBevel = TBevelKind::Lowered;
};
// The texts of panels 0 to 3, 7 and 8; without an editor they are empty with lowered bevels.
TStatusTexts StatusTextsFor(const std::optional<TEditorStatus>& editor, const std::string& modifiedText);
// "%6d :%3d", line first.
std::string CaretText(int line, int column);
