#pragma once
// Who holds a key besides the main window's commands: the user tools and the help entries. The tool and help
// dialogs ask whether a key is taken before they accept it; the Shortcuts page finds the tool or help entry that
// holds a key and takes the key away from it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TTools;
class THelps;

// FindToolShortCut's answers and ClearToolShortCut's kinds.
enum TShortCutHolderKind { NoShortCutHolder = 0, ToolShortCutHolder = 1, HelpShortCutHolder = 2 };

// True when shortCut equals any entry of keyMap (the empty ones too, so 0 counts as used as soon as one group
// has room), or the shortcut of any tool or help entry. A null list holds nothing.
bool IsShortCutUsed(int shortCut, const std::vector<int32_t>* keyMap, const TTools* tools, const THelps* helps);

// ToolShortCutHolder and the name of the first tool whose shortcut is shortCut, else HelpShortCutHolder and the
// first help entry's name, else NoShortCutHolder (name unchanged).
int FindToolShortCut(int shortCut, const TTools* tools, const THelps* helps, std::string& name);

// Every tool (kind 1) or help entry (kind 2) whose name equals name exactly loses its shortcut; after each one
// keep(kind) saves the list and rebuilds its menu. When keep fails the entry gets its shortcut back and the
// clearing stops with false.
bool ClearToolShortCut(int kind, const std::string& name, TTools* tools, THelps* helps,
                       const std::function<bool(int kind)>& keep);
