#pragma once
// The docking layout in the settings store: the "\Docking" sub-key of the settings key, with one key for each
// tool window, each live host and each side panel. A missing key or value takes its default, so a damaged or
// partial layout still loads what it can.
#include <string>

class TDockLayout;
class TRegistry;
struct TDockNode;

// The key of a tool window by its Tag ("FileTreeForm", "FuncViewForm", "DirFileForm"); "" for another Tag.
std::string DockWindowKeyName(int tag);

// What a window or host reads in its OnCreate from its key: Left and Top (a value below 0 becomes 1),
// Width, Height and Orientation; values that are missing leave the node's own. keyName is relative to
// "\Docking". False when the key does not exist.
bool ReadDockPlace(TRegistry& reg, const std::string& settingsKey, const std::string& keyName, TDockNode& node);

// Writes the whole layout, then closes the three tool windows and frees every host. False when the store
// could not be written.
bool SaveDockingLayout(TRegistry& reg, const std::string& settingsKey, TDockLayout& layout);

// Replays a stored layout into a layout whose three windows exist and whose hosts do not. Stored host counts
// above the two slots of each table are clamped. A window or tab host saved as docked waits off screen
// (Left -1000) until its site docks it; when no stored site names it, it gets its stored Left back. Each
// site docks its clients in the stored order with the side their stored orientation gives, so splits that
// nest along a site's first zone come back as they were. False when "\Docking" does not exist (nothing
// changes).
bool LoadDockingLayout(TRegistry& reg, const std::string& settingsKey, TDockLayout& layout);
