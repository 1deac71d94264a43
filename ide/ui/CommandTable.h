#pragma once
// The main window's commands as designed (name, category, caption, hint, shortcuts, whether the key
// assignment offers them) in the fixed order of the action list, and the table of their interface texts.
#include <string>
#include <vector>

struct TCommandSpec {
    std::string Name;
    std::string Category;
    std::string Caption;
    std::string Hint;
    std::vector<std::string> Shortcuts; // key sequence texts, primary first
    int Tag = 1;                        // 0: not offered for key assignment
};

// The 128 actions in the order of the action list (which fixes the key map's groups).
const std::vector<TCommandSpec>& CommandSpecs();
const TCommandSpec* FindCommandSpec(const std::string& name);

enum class TTextKind { ToolButton, Action, MenuItem, ActionNumbered, ActionHint, MenuHint };

struct TTextRow {
    TTextKind Kind;
    int Id;
    std::string Target; // object name of the tool button, action or menu item
    int Number = 0;     // the bookmark number of an ActionNumbered row
};

struct TTextGroup {
    std::string Name;    // "File" ... "Application"
    std::string Section; // caption section; hints use Section + "_hint"
    std::vector<TTextRow> Rows;
};

// The eleven groups in translation order; within a group the rows in lookup order (captions, then hints).
const std::vector<TTextGroup>& CommandTextGroups();
// The section a row is looked up in.
std::string SectionOf(const TTextGroup& group, const TTextRow& row);

// Design texts of the menu items that are no actions.
struct TMenuItemSpec {
    std::string Name;
    std::string Caption;
};
const std::vector<TMenuItemSpec>& MenuItemSpecs();
// The ten menu-bar buttons: name and design caption.
const std::vector<TMenuItemSpec>& MenuBarButtonSpecs();
