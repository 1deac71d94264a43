/*
 * Holds the design data of the commands in four tables: the commands themselves, the text rows
 * that tie language entries to them, the submenu captions and the menu-bar buttons. Each table is
 * built on the first call of its accessor and handed out by const reference from then on. The
 * tables meet through plain strings: the target of a text row is a command name or the object name
 * of a menu or button, so a renaming has to be made on both sides. Row order carries meaning
 * twice, for shared shortcuts among the commands and for hints among the text rows.
 */
#include "CommandTable.h"

namespace {

// The order of the rows decides who owns a key: TCommandRegistry walks them from the top, gives
// the earlier command the application-wide shortcut and leaves a later command with the same key
// to answer it only with focus. The name is what binding, placement and the text rows of
// MakeGroups look up; a command renamed here but not there makes Translate throw TUnknownCommand.
std::vector<TCommandSpec> MakeSpecs() {
    std::vector<TCommandSpec> s;
    // Keys and tag default to no shortcut and 1. Both are positional, so a row that wants another
    // tag but no shortcut still has to write the empty key list, as act_StatusBar does with {}, 0.
    auto add = [&s](std::string name, std::string category, std::string caption, std::string hint,
                    std::vector<std::string> keys = {}, int tag = 1) {
        // The parameters are taken by value, so their strings can be moved into the row instead of
        // being copied once more.
        s.push_back({std::move(name), std::move(category), std::move(caption), std::move(hint), std::move(keys), tag});
    };
    add("act_NewFileMenu", "File", "New", "Creates a new code file", {"Ctrl+N"});
    add("act_OpenFileMenu", "File", "Open", "Opens an existing file", {"Ctrl+O"});
    add("act_SaveMenu", "File", "Save", "Saves the editing contents to file", {"Ctrl+S"});
    add("act_SaveasMenu", "File", "Save As", "Saves the editing contents with a new name");
    add("act_SaveAllMenu", "File", "Save All", "Saves all modified contents to files", {"Ctrl+Shift+S"});
    // With an empty hint the registry shows the caption as the tool tip and leaves the status tip
    // empty. No text row names this command either, so Translate leaves its caption as it is
    // written here.
    add("act_StatusBar", "View", "StatusBar", "", {}, 0);
    add("act_Export2HTML", "File", "Export to HTML", "Exports editing contents to HTML document");
    add("act_Export2RTF", "File", "Export to RTF", "Exports editing contents to RTF document");
    add("act_Print", "File", "Print", "Prints current editing document", {"Ctrl+P"});
    add("act_PrintPreview", "File", "Print Preview", "Prints preview current editing document");
    add("act_PrinterSetup", "File", "Printer Setup...", "Changes printer options");
    add("act_PageSetup", "File", "Page Setup...", "Changes printing page options");
    add("act_UndoMenu", "Edit", "Undo", "Undoes the last action", {"Ctrl+Z"});
    add("act_RedoMenu", "Edit", "Redo", "Redoes the previously undone action", {"Ctrl+Shift+Z"});
    add("act_CutMenu", "Edit", "Cut", "Cuts the selected contents and put it on the Clipboard", {"Ctrl+X"});
    add("act_CopyMenu", "Edit", "Copy", "Copies the selected contents and put it on the Clipboard", {"Ctrl+C"});
    add("act_PasteMenu", "Edit", "Paste", "Inserts Clipboard contents", {"Ctrl+V"});
    add("act_AppendMenu", "Edit", "Append to clipboard", "Copies the selected contents and append it to the Clipboard",
        {"Ctrl+Shift+C"});
    add("act_SelectallMenu", "Edit", "Select All", "Selects the entire contents", {"Ctrl+A"});
    // Both keys trigger the command. They also share one shortcut context: if an earlier row took
    // either of them, the registry would limit both to widget focus. The order of the modifiers in
    // the text makes no difference to QKeySequence, so Shift+Ctrl+L equals Ctrl+Shift+L when the
    // registry looks for keys in use.
    add("act_ColumnSelection", "Edit", "Column Selection", "Opens/Closes Column Selection mode",
        {"Ctrl+H", "Shift+Ctrl+L"});
    add("act_FindMenu", "Search", "Find...", "Searches for text in the current file", {"Ctrl+F"});
    add("act_FindInFiles", "Search", "Find in Files...", "Searches for text in multiple files", {"Ctrl+Shift+F"});
    add("act_FindNextMenu", "Search", "Find Next", "Finds next occurrence of specified text", {"F3"});
    add("act_FindPreviousMenu", "Search", "Find Previous", "Finds previous occurrence of specified text", {"Shift+F3"});
    add("act_ReplaceMenu", "Search", "Replace...", "Replaces specified text with different text", {"Ctrl+R"});
    add("act_GotoLineMenu", "Search", "Go to Line...", "Moves the cursor to specified line number", {"Ctrl+G"});
    add("act_GotoScopeMenu", "Search", "Go to Scope...", "Selects and jumps to code scope in current file", {"Alt+G"});
    add("act_AllSymbolsMenu", "Search", "All Symbols...",
        "Lists all symbols that contained in all opened files, and jump to selected symbol position", {"Ctrl+Shift+A"});
    // This toggle has no number, no key and no text row; the numbered commands below are actions
    // of their own. The language entry for menu_SetBookmark, which has the same design caption,
    // goes to the submenu and not to this command.
    add("act_ToggleBookmark", "Search", "Toggle Bookmark", "");
    // Ten commands, 0 to 9, one per digit key: n = 3 gives act_SetMarker3 with the caption "Toggle
    // Bookmark 3" and Ctrl+Shift+3. The loops for the text rows in MakeGroups build the same names
    // over the same range, so both ranges have to change together. A range past 9 would also need
    // other keys, since "Ctrl+Shift+10" is not a single digit key.
    for (int n = 0; n <= 9; ++n)
        add("act_SetMarker" + std::to_string(n), "Search", "Toggle Bookmark " + std::to_string(n), "",
            {"Ctrl+Shift+" + std::to_string(n)});
    add("act_GotoBookmark", "Search", "Go to Bookmark", "", {}, 0);
    // The counterpart without Shift: n = 7 gives act_GotoMarker7 on Ctrl+7. Together the two loops
    // take Ctrl and Ctrl+Shift with every digit, which leaves no digit free under those modifiers
    // for other commands.
    for (int n = 0; n <= 9; ++n)
        add("act_GotoMarker" + std::to_string(n), "Search", "Goto Bookmark " + std::to_string(n), "",
            {"Ctrl+" + std::to_string(n)});
    add("act_ClearAllBookmarks", "Search", "Clear All Bookmarks", "Clears all bookmarks");
    // In the text of a QKeySequence a comma also parts the strokes of a chord, but as the last
    // character, as here, it stands for the comma key itself.
    add("act_PreviousCurPos", "Search", "Previous Curor Position", "Moves the cursor to the previous position",
        {"Alt+,"});
    add("act_NextCurPos", "Search", "Next Cursor Position", "Moves the cursor to the next position", {"Alt+."});
    // Has to stay above act_CloseChildButton. Alt+X is the one key given twice in this table, and
    // the first holder gets it for the whole application.
    add("act_CloseMenu", "Window", "Close", "", {"Alt+X"});
    // As the second holder of Alt+X it answers the key only with focus. Caption and hint are both
    // empty, so the tool tip is empty too, and no text row gives it words later.
    add("act_CloseChildButton", "Window", "", "", {"Alt+X"}, 0);
    add("act_ViewFileTree", "View", "File Tree Window", "Shows/Hides File Tree window");
    add("act_ViewDirectory", "View", "Directory Window", "Shows/Hides Directory window");
    add("act_ViewSymbol", "View", "Symbol Window", "Shows/Hides Symbol window");
    add("act_ViewClass", "View", "Class Window", "Shows/Hides Class window");
    add("act_ViewMessage", "View", "Message Window", "Shows/Hides Message window");
    add("act_CloseallMenu", "Window", "Close All", "");
    add("act_WindowMenu", "Window", "Window", "", {}, 0);
    add("act_OpenProjectMenu", "Project", "Open...", "Opens an existing project");
    add("act_NewProjectMenu", "Project", "New...", "Creates a new project");
    add("act_CloseProjectMenu", "Project", "Close", "Closes active project");
    add("act_SaveProjectMenu", "Project", "Save", "Saves active project");
    // The function keys come in families, where a modifier selects a related command: F11 compiles
    // the file and Ctrl+F11 builds, F5 runs and Ctrl+F5 stops the program, F9 starts debugging and
    // Ctrl+F9 ends it. Check the whole table before giving one of them to a new command, for a key
    // already taken above costs the newcomer its application-wide shortcut.
    add("act_CompileFileMenu", "Build", "Compile", "Compiles current source file", {"F11"});
    add("act_MakeProjectMenu", "Build", "Make", "Makes current file or active project");
    add("act_BuildProjectMenu", "Build", "Build", "Builds current file or active project", {"Ctrl+F11"});
    add("act_RunMenu", "Build", "Run", "Runs program after making", {"F5"});
    add("act_StopProgMenu", "Build", "Stop Program", "Stops running", {"Ctrl+F5"});
    add("act_AddFiles", "Project", "Add Files to project...", "Adds files to active project");
    add("act_CloseAllOthers", "Window", "Close All Other Tabs", "");
    add("act_StartDebug", "Debug", "Start Debug", "Starts/Continues debug", {"F9"});
    add("act_Breakpoint", "Debug", "Insert/Remove Breakpoint", "Inserts/Removes breakpoint", {"F10"});
    add("act_StopDebugging", "Debug", "Stop Debugging", "Quits debugging", {"Ctrl+F9"});
    add("act_StepInto", "Debug", "Step Into", "Steps into", {"F7"});
    add("act_StepOver", "Debug", "Step Over", "Steps Over", {"F8"});
    add("act_StepOut", "Debug", "Step Out", "Steps Out", {"Shift+F7"});
    add("act_RunToCursor", "Debug", "Run to Cursor", "Runs to Cursor", {"Ctrl+F8"});
    // The debug windows use Alt with a digit, 3 to 6 counting act_Console further down. Ctrl with
    // a digit is not available to them, since the bookmark loops above take all ten.
    add("act_Locals", "Debug", "Locals", "Shows/Hides Locals Window", {"Alt+4"});
    add("act_Watch", "Debug", "Watch", "Shows/Hides Watch Window", {"Alt+3"});
    add("act_Memory", "Debug", "Memory", "Shows/Hides Memory Window", {"Alt+5"});
    // Differs from act_Breakpoint by one letter, and both exist. A slip between the two names is
    // therefore not caught by TUnknownCommand; it binds or places the other command.
    add("act_Breakpoints", "Debug", "Breakpoints...", "Manages breakpoints(set breakpoint condition)");
    add("act_FullScreen", "View", "Full Screen", "Full Screen of Editing Area");
    add("act_PreviousFileTab", "Window", "Previous File Tab", "", {"Alt+Left"});
    add("act_NextFileTab", "Window", "Next File Tab", "", {"Alt+Right"});
    add("act_ProjectSettingsMenu", "Project", "Settings...", "Changes active project settings");
    add("act_CodeTemplates", "Edit", "Code Templates", "Inserts the code template to current cursor position",
        {"Ctrl+J"});
    add("act_AddExistProject", "Project", "Add Existing Project...",
        "Opens an existing project and adds to current project group");
    add("act_OpenProjectGroup", "Project", "Open Project Group...", "Opens an existing project group");
    add("act_SaveProjectGroup", "Project", "Save Project Group", "Saves current project group");
    add("act_CloseProjectGroup", "Project", "Close Project Group", "Closes current project group");
    // The category is File, yet the texts come from the Application group of MakeGroups. Category
    // and text group are independent of each other, so moving a command in one table does not move
    // it in the other.
    add("act_Exit", "File", "Exit", "", {"Alt+F4"});
    // A second open command beside act_OpenFileMenu. It has no key, so Ctrl+O stays with the other
    // without a conflict. MakeGroups gives it a hint row but no caption row, so the caption
    // written here is the one that remains after Translate.
    add("act_Open", "File", "Open", "");
    add("act_DebugRelease", "Build", "Debug/Release", "Sets active building configuration to Debug or Release");
    add("act_Help", "Help", "Quarvel Help...", "");
    add("act_Online", "Help", "Quarvel Online...", "");
    add("act_About", "Help", "About Quarvel...", "");
    add("act_ViewASCII", "View", "ASCII Chart...", "Views ASCII Chart...");
    add("act_Parameters", "Build", "Parameters...", "Sets command line and host application of global configuration");
    add("act_BuildOptions", "Build", "Build Options...", "Sets global building options");
    add("act_OpenRelativeFile", "File", "Open Relative File", "Opens source/header file relative to current file");
    // Stands apart from the other debug windows without any effect on its key: position matters
    // just for keys that occur more than once, and no other row uses Alt+6.
    add("act_Console", "Debug", "Console", "Shows/Hides Console Window", {"Alt+6"});
    add("act_EnvOptions", "Tools", "Environment Options...", "Sets environment options");
    add("act_EditorProp", "Tools", "Editor Properties...", "Changes editor properties");
    add("act_ConfigTools", "Tools", "Configure Tools...", "");
    add("act_CustomizeHelp", "Help", "Customize Help...", "");
    add("act_Community", "Help", "Quarvel Community...", "");
    add("act_ProjectDirectory", "Project", "Locate to Project Directory...", "Locates to active project directory");
    add("act_NextWindow", "Window", "Next Window", "", {"Ctrl+F6"});
    add("act_PreviousWindow", "Window", "Previous Window", "", {"Ctrl+Shift+F6"});
    add("act_GotoNextError", "Search", "Goto Next Error", "Moves the cursor to next error opsition", {"Ctrl+Shift+W"});
    // The three symbol jumps share F12: plain for the definition, with Ctrl for the declaration,
    // with Ctrl+Shift for the references.
    add("act_GotoDefinition", "Search", "Jump to Definition",
        "Moves the cursor to the definition of the selected symbol", {"F12"});
    add("act_GotoDeclaration", "Search", "Jump to Declaration",
        "Moves the cursor to the declaration of the selected symbol", {"Ctrl+F12"});
    add("act_GotoReference", "Search", "Find Reference...", "Finds the references of the selected symbol",
        {"Ctrl+Shift+F12"});
    add("act_PauseParse", "Tools", "Pause Parse", "Pauses Parsing process");
    add("act_Reparse", "Tools", "Reparse", "Reparses project files and all opened files");
    add("act_ClearAllSymbols", "Tools", "Clear All Symbols", "Clears all symbols caching");
    // The tool-bar commands pass an empty key list to reach the tag, which is 0 for each of the
    // six. Their short captions repeat words used elsewhere, "Search" and "Debug" for example, so
    // tell them apart by name and not by caption.
    add("act_StandardTB", "View", "Standard", "Shows/Hides Standard toolbar", {}, 0);
    add("act_SearchTB", "View", "Search", "Shows/Hides Search toolbar", {}, 0);
    add("act_ExecuteTB", "View", "Execute", "Shows/Hides Execute toolbar", {}, 0);
    add("act_HelpTB", "View", "Help", "Shows/Hides Help toolbar", {}, 0);
    add("act_FileTabTB", "View", "File Tabs", "Shows/Hides File Tabs toolbar", {}, 0);
    add("act_DebugTB", "View", "Debug", "Shows/Hides Debug toolbar", {}, 0);
    add("act_CopyAsHtml", "Edit", "Copy as HTML",
        "Copies the selected contents as Html format and put it on the Clipboard");
    add("act_ProjectConverter", "Tools", "Project Converter...", "Convert external project to Quarvel format");
    add("act_Clean", "Build", "Clean", "");
    // The list is final from here on, as CommandSpecs exposes it as const. FindCommandSpec relies
    // on that when it returns a pointer to an element.
    return s;
}

using K = TTextKind;

// Names the element type, so that the braced rows below turn into a vector that can fill a group
// or be looped over directly. A row may leave out its last member, the number, which just the
// ActionNumbered rows give.
std::vector<TTextRow> Rows(std::initializer_list<TTextRow> rows) {
    return rows;
}

// A group is a name, a language section and its rows; a row is a kind, an entry id and a target.
// Caption rows precede the hint rows of the same command, because Translate uses the current
// caption as the tool tip when a hint is empty. In most groups a hint id is the caption id plus
// 50, as 11001 and 11051 for act_NewFileMenu, but Tools and Help depart from this, so take each id
// from the language entries and never compute it.
std::vector<TTextGroup> MakeGroups() {
    std::vector<TTextGroup> g;
    // Captions are read from "cmd_file" and hints from "cmd_file_hint". The four submenus have
    // caption rows but no hint rows, which is why 11056, 11061, 11064 and 11065 do not occur.
    // act_Exit and act_Open belong to the File category but have their rows in the Application
    // group at the end.
    g.push_back({"File", "cmd_file",
                 Rows({{K::ToolButton, 11000, "tb_File"},
                       {K::Action, 11001, "act_NewFileMenu"},
                       {K::Action, 11002, "act_OpenFileMenu"},
                       {K::Action, 11003, "act_SaveMenu"},
                       {K::Action, 11004, "act_SaveasMenu"},
                       {K::Action, 11005, "act_SaveAllMenu"},
                       {K::MenuItem, 11006, "menu_Export"},
                       {K::Action, 11007, "act_Export2HTML"},
                       {K::Action, 11008, "act_Export2RTF"},
                       {K::Action, 11009, "act_Print"},
                       {K::Action, 11010, "act_PrintPreview"},
                       {K::MenuItem, 11011, "menu_PrintConfiguration"},
                       {K::Action, 11012, "act_PrinterSetup"},
                       {K::Action, 11013, "act_PageSetup"},
                       {K::MenuItem, 11014, "menu_RecentProjects"},
                       {K::MenuItem, 11015, "menu_RecentFiles"},
                       {K::Action, 11016, "act_OpenRelativeFile"},
                       {K::ActionHint, 11051, "act_NewFileMenu"},
                       {K::ActionHint, 11052, "act_OpenFileMenu"},
                       {K::ActionHint, 11053, "act_SaveMenu"},
                       {K::ActionHint, 11054, "act_SaveasMenu"},
                       {K::ActionHint, 11055, "act_SaveAllMenu"},
                       {K::ActionHint, 11057, "act_Export2HTML"},
                       {K::ActionHint, 11058, "act_Export2RTF"},
                       {K::ActionHint, 11059, "act_Print"},
                       {K::ActionHint, 11060, "act_PrintPreview"},
                       {K::ActionHint, 11062, "act_PrinterSetup"},
                       {K::ActionHint, 11063, "act_PageSetup"},
                       {K::ActionHint, 11066, "act_OpenRelativeFile"}})});
    // Without submenus the numbering has no gaps: captions 12001 to 12010 pair one to one with
    // hints 12051 to 12060.
    g.push_back({"Edit", "cmd_edit",
                 Rows({{K::ToolButton, 12000, "tb_Edit"},
                       {K::Action, 12001, "act_UndoMenu"},
                       {K::Action, 12002, "act_RedoMenu"},
                       {K::Action, 12003, "act_CutMenu"},
                       {K::Action, 12004, "act_CopyMenu"},
                       {K::Action, 12005, "act_PasteMenu"},
                       {K::Action, 12006, "act_AppendMenu"},
                       {K::Action, 12007, "act_SelectallMenu"},
                       {K::Action, 12008, "act_ColumnSelection"},
                       {K::Action, 12009, "act_CodeTemplates"},
                       {K::Action, 12010, "act_CopyAsHtml"},
                       {K::ActionHint, 12051, "act_UndoMenu"},
                       {K::ActionHint, 12052, "act_RedoMenu"},
                       {K::ActionHint, 12053, "act_CutMenu"},
                       {K::ActionHint, 12054, "act_CopyMenu"},
                       {K::ActionHint, 12055, "act_PasteMenu"},
                       {K::ActionHint, 12056, "act_AppendMenu"},
                       {K::ActionHint, 12057, "act_SelectallMenu"},
                       {K::ActionHint, 12058, "act_ColumnSelection"},
                       {K::ActionHint, 12059, "act_CodeTemplates"},
                       {K::ActionHint, 12060, "act_CopyAsHtml"}})});
    // Kept in a variable of its own, since loops append the numbered bookmark rows before the
    // group goes into the list. The ids 13010 and 13012 are skipped here and come in those loops;
    // 13009 and 13011 are the captions of the two bookmark submenus.
    TTextGroup search{"Search", "cmd_search",
                      Rows({{K::ToolButton, 13000, "tb_Search"},
                            {K::Action, 13001, "act_FindMenu"},
                            {K::Action, 13002, "act_FindInFiles"},
                            {K::Action, 13003, "act_FindNextMenu"},
                            {K::Action, 13004, "act_FindPreviousMenu"},
                            {K::Action, 13005, "act_ReplaceMenu"},
                            {K::Action, 13006, "act_GotoLineMenu"},
                            {K::Action, 13007, "act_GotoScopeMenu"},
                            {K::Action, 13008, "act_AllSymbolsMenu"},
                            {K::MenuItem, 13009, "menu_SetBookmark"},
                            {K::MenuItem, 13011, "menu_GotoBookmark"},
                            {K::Action, 13013, "act_ClearAllBookmarks"},
                            {K::Action, 13014, "act_PreviousCurPos"},
                            {K::Action, 13015, "act_NextCurPos"},
                            {K::Action, 13016, "act_GotoNextError"},
                            {K::Action, 13017, "act_GotoDefinition"},
                            {K::Action, 13018, "act_GotoDeclaration"},
                            {K::Action, 13019, "act_GotoReference"}})};
    // Ten rows share the entry 13010, which serves as the format for the number. For n = 4 the row
    // is act_SetMarker4 with Number 4, and Translate puts the 4 into the text. A plain Action kind
    // would give all ten commands the same caption.
    for (int n = 0; n <= 9; ++n)
        search.Rows.push_back({K::ActionNumbered, 13010, "act_SetMarker" + std::to_string(n), n});
    // The same scheme with entry 13012 for the jump commands.
    for (int n = 0; n <= 9; ++n)
        search.Rows.push_back({K::ActionNumbered, 13012, "act_GotoMarker" + std::to_string(n), n});
    // These hints are added after the numbered captions, which keeps the rule that captions come
    // first for the whole group. The temporary vector lives until the loop ends, because the range
    // of the loop is bound to it directly.
    for (const TTextRow& r : Rows({{K::ActionHint, 13051, "act_FindMenu"},
                                   {K::ActionHint, 13052, "act_FindInFiles"},
                                   {K::ActionHint, 13053, "act_FindNextMenu"},
                                   {K::ActionHint, 13054, "act_FindPreviousMenu"},
                                   {K::ActionHint, 13055, "act_ReplaceMenu"},
                                   {K::ActionHint, 13056, "act_GotoLineMenu"},
                                   {K::ActionHint, 13057, "act_GotoScopeMenu"},
                                   {K::ActionHint, 13058, "act_AllSymbolsMenu"},
                                   {K::ActionHint, 13063, "act_ClearAllBookmarks"},
                                   {K::ActionHint, 13064, "act_PreviousCurPos"},
                                   {K::ActionHint, 13065, "act_NextCurPos"},
                                   {K::ActionHint, 13066, "act_GotoNextError"},
                                   {K::ActionHint, 13067, "act_GotoDefinition"},
                                   {K::ActionHint, 13068, "act_GotoDeclaration"},
                                   {K::ActionHint, 13069, "act_GotoReference"}}))
        search.Rows.push_back(r);
    // The hint carries no number: all ten commands show the text of entry 13060 as it is, so the
    // kind is ActionHint and the number is left out.
    for (int n = 0; n <= 9; ++n)
        search.Rows.push_back({K::ActionHint, 13060, "act_SetMarker" + std::to_string(n)});
    // Likewise one shared hint, 13062, for the ten jump commands.
    for (int n = 0; n <= 9; ++n)
        search.Rows.push_back({K::ActionHint, 13062, "act_GotoMarker" + std::to_string(n)});
    // Moved in after its last row was added; later additions to search would not reach the list.
    // Pushing it at this point keeps Search between Edit and View in the order in which Translate
    // goes through the groups.
    g.push_back(std::move(search));
    // 14057 and 14058 serve the Standard and Search tool-bar commands, whose hints have no other id.
    g.push_back({"View", "cmd_view",
                 Rows({{K::ToolButton, 14000, "tb_View"},
                       {K::Action, 14001, "act_ViewFileTree"},
                       {K::Action, 14002, "act_ViewDirectory"},
                       {K::Action, 14003, "act_ViewSymbol"},
                       {K::Action, 14004, "act_ViewClass"},
                       {K::Action, 14005, "act_ViewMessage"},
                       {K::MenuItem, 14006, "menu_Toolbars"},
                       {K::Action, 14007, "act_StandardTB"},
                       {K::Action, 14008, "act_SearchTB"},
                       {K::Action, 14009, "act_ExecuteTB"},
                       {K::Action, 14010, "act_HelpTB"},
                       {K::Action, 14011, "act_FileTabTB"},
                       {K::Action, 14012, "act_DebugTB"},
                       {K::Action, 14013, "act_FullScreen"},
                       {K::Action, 14014, "act_ViewASCII"},
                       {K::ActionHint, 14051, "act_ViewFileTree"},
                       {K::ActionHint, 14052, "act_ViewDirectory"},
                       {K::ActionHint, 14053, "act_ViewSymbol"},
                       {K::ActionHint, 14054, "act_ViewClass"},
                       {K::ActionHint, 14055, "act_ViewMessage"},
                       {K::ActionHint, 14057, "act_StandardTB"},
                       {K::ActionHint, 14058, "act_SearchTB"},
                       {K::ActionHint, 14059, "act_ExecuteTB"},
                       {K::ActionHint, 14060, "act_HelpTB"},
                       {K::ActionHint, 14061, "act_FileTabTB"},
                       {K::ActionHint, 14062, "act_DebugTB"},
                       {K::ActionHint, 14063, "act_FullScreen"},
                       {K::ActionHint, 14064, "act_ViewASCII"}})});
    // Set in two columns but read from left to right, line by line, so the captions 15001 to 15011
    // still come before the hints 15051 to 15061.
    g.push_back(
        {"Project", "cmd_project",
         Rows({{K::ToolButton, 15000, "tb_Project"},           {K::Action, 15001, "act_OpenProjectMenu"},
               {K::Action, 15002, "act_NewProjectMenu"},       {K::Action, 15003, "act_CloseProjectMenu"},
               {K::Action, 15004, "act_SaveProjectMenu"},      {K::Action, 15005, "act_AddFiles"},
               {K::Action, 15006, "act_ProjectSettingsMenu"},  {K::Action, 15007, "act_AddExistProject"},
               {K::Action, 15008, "act_OpenProjectGroup"},     {K::Action, 15009, "act_SaveProjectGroup"},
               {K::Action, 15010, "act_CloseProjectGroup"},    {K::Action, 15011, "act_ProjectDirectory"},
               {K::ActionHint, 15051, "act_OpenProjectMenu"},  {K::ActionHint, 15052, "act_NewProjectMenu"},
               {K::ActionHint, 15053, "act_CloseProjectMenu"}, {K::ActionHint, 15054, "act_SaveProjectMenu"},
               {K::ActionHint, 15055, "act_AddFiles"},         {K::ActionHint, 15056, "act_ProjectSettingsMenu"},
               {K::ActionHint, 15057, "act_AddExistProject"},  {K::ActionHint, 15058, "act_OpenProjectGroup"},
               {K::ActionHint, 15059, "act_SaveProjectGroup"}, {K::ActionHint, 15060, "act_CloseProjectGroup"},
               {K::ActionHint, 15061, "act_ProjectDirectory"}})});
    // act_Clean has an empty design hint in MakeSpecs but a hint row here, so its status tip can
    // come from the language alone; if that stays empty, the tool tip shows the caption.
    g.push_back({"Build", "cmd_build",
                 Rows({{K::ToolButton, 16000, "tb_Build"},
                       {K::Action, 16001, "act_CompileFileMenu"},
                       {K::Action, 16002, "act_MakeProjectMenu"},
                       {K::Action, 16003, "act_BuildProjectMenu"},
                       {K::Action, 16004, "act_RunMenu"},
                       {K::Action, 16005, "act_StopProgMenu"},
                       {K::Action, 16006, "act_DebugRelease"},
                       {K::Action, 16007, "act_Parameters"},
                       {K::Action, 16008, "act_BuildOptions"},
                       {K::Action, 16009, "act_Clean"},
                       {K::ActionHint, 16051, "act_CompileFileMenu"},
                       {K::ActionHint, 16052, "act_MakeProjectMenu"},
                       {K::ActionHint, 16053, "act_BuildProjectMenu"},
                       {K::ActionHint, 16054, "act_RunMenu"},
                       {K::ActionHint, 16055, "act_StopProgMenu"},
                       {K::ActionHint, 16056, "act_DebugRelease"},
                       {K::ActionHint, 16057, "act_Parameters"},
                       {K::ActionHint, 16058, "act_BuildOptions"},
                       {K::ActionHint, 16059, "act_Clean"}})});
    // The button is called tb_MDebug, the same name as in MenuBarButtonSpecs. The lookup is by
    // exact object name and a button that is not found is passed over without an error, so a
    // misspelt target shows up just as an untranslated button. act_DebugTB, the command for the
    // Debug tool bar, has its texts in the View group.
    g.push_back({"Debug", "cmd_debug",
                 Rows({{K::ToolButton, 17000, "tb_MDebug"},
                       {K::Action, 17001, "act_StartDebug"},
                       {K::Action, 17002, "act_StopDebugging"},
                       {K::Action, 17003, "act_StepInto"},
                       {K::Action, 17004, "act_StepOut"},
                       {K::Action, 17005, "act_StepOver"},
                       {K::Action, 17006, "act_RunToCursor"},
                       {K::Action, 17007, "act_Breakpoint"},
                       {K::Action, 17008, "act_Breakpoints"},
                       {K::Action, 17009, "act_Locals"},
                       {K::Action, 17010, "act_Watch"},
                       {K::Action, 17011, "act_Memory"},
                       {K::Action, 17012, "act_Console"},
                       {K::ActionHint, 17051, "act_StartDebug"},
                       {K::ActionHint, 17052, "act_StopDebugging"},
                       {K::ActionHint, 17053, "act_StepInto"},
                       {K::ActionHint, 17054, "act_StepOut"},
                       {K::ActionHint, 17055, "act_StepOver"},
                       {K::ActionHint, 17056, "act_RunToCursor"},
                       {K::ActionHint, 17057, "act_Breakpoint"},
                       {K::ActionHint, 17058, "act_Breakpoints"},
                       {K::ActionHint, 17059, "act_Locals"},
                       {K::ActionHint, 17060, "act_Watch"},
                       {K::ActionHint, 17061, "act_Memory"},
                       {K::ActionHint, 17062, "act_Console"}})});
    // Holds the one MenuHint row of the table. The hint ids shift against the captions here:
    // menu_CodeParser pairs 18003 with 18054 and act_ProjectConverter 18008 with 18059, while
    // act_PauseParse keeps the distance of 50 with 18005 and 18055. act_ConfigTools has a caption
    // row but no hint row.
    g.push_back({"Tools", "cmd_tools",
                 Rows({{K::ToolButton, 18000, "tb_Tools"},
                       {K::Action, 18001, "act_EnvOptions"},
                       {K::Action, 18002, "act_EditorProp"},
                       {K::MenuItem, 18003, "menu_CodeParser"},
                       {K::Action, 18004, "act_ConfigTools"},
                       {K::Action, 18005, "act_PauseParse"},
                       {K::Action, 18006, "act_Reparse"},
                       {K::Action, 18007, "act_ClearAllSymbols"},
                       {K::Action, 18008, "act_ProjectConverter"},
                       {K::ActionHint, 18051, "act_EnvOptions"},
                       {K::ActionHint, 18052, "act_EditorProp"},
                       {K::MenuHint, 18054, "menu_CodeParser"},
                       {K::ActionHint, 18055, "act_PauseParse"},
                       {K::ActionHint, 18056, "act_Reparse"},
                       {K::ActionHint, 18057, "act_ClearAllSymbols"},
                       {K::ActionHint, 18059, "act_ProjectConverter"}})});
    // The design hints of these commands are empty in MakeSpecs, so their status tips depend on
    // the hint rows. act_WindowMenu and act_CloseChildButton share the category but have no rows,
    // and keep their design texts.
    g.push_back({"Window", "cmd_window",
                 Rows({{K::ToolButton, 19000, "tb_Window"},
                       {K::Action, 19001, "act_CloseMenu"},
                       {K::Action, 19002, "act_CloseallMenu"},
                       {K::Action, 19003, "act_CloseAllOthers"},
                       {K::Action, 19004, "act_PreviousFileTab"},
                       {K::Action, 19005, "act_NextFileTab"},
                       {K::Action, 19006, "act_PreviousWindow"},
                       {K::Action, 19007, "act_NextWindow"},
                       {K::ActionHint, 19051, "act_CloseMenu"},
                       {K::ActionHint, 19052, "act_CloseallMenu"},
                       {K::ActionHint, 19053, "act_CloseAllOthers"},
                       {K::ActionHint, 19054, "act_PreviousFileTab"},
                       {K::ActionHint, 19055, "act_NextFileTab"},
                       {K::ActionHint, 19056, "act_PreviousWindow"},
                       {K::ActionHint, 19057, "act_NextWindow"}})});
    // Hints lie 10 above the captions here, 20001 and 20011 for act_Help, not 50. The other
    // commands of the Help category are in the Application group, whose ids continue in the same
    // thousand.
    g.push_back({"Help", "cmd_help",
                 Rows({{K::ToolButton, 20000, "tb_Help"},
                       {K::Action, 20001, "act_Help"},
                       {K::Action, 20002, "act_CustomizeHelp"},
                       {K::ActionHint, 20011, "act_Help"},
                       {K::ActionHint, 20012, "act_CustomizeHelp"}})});
    // Gathers commands from the File and Help categories and has no ToolButton row, as no menu-bar
    // button belongs to it. 20056 is a hint for act_Open without a caption row beside it, so when
    // the hint is empty the tool tip falls back to the design caption "Open".
    g.push_back({"Application", "cmd_app",
                 Rows({{K::Action, 20005, "act_Exit"},
                       {K::Action, 20007, "act_Online"},
                       {K::Action, 20008, "act_Community"},
                       {K::Action, 20009, "act_About"},
                       {K::ActionHint, 20055, "act_Exit"},
                       {K::ActionHint, 20056, "act_Open"},
                       {K::ActionHint, 20057, "act_Online"},
                       {K::ActionHint, 20058, "act_Community"},
                       {K::ActionHint, 20059, "act_About"}})});
    return g;
}

} // namespace

// The local static is filled on the first call, which C++ guarantees to happen once even with
// several threads, and makes the table usable from other static initialisers. The reference stays
// valid until the program ends.
const std::vector<TCommandSpec>& CommandSpecs() {
    static const std::vector<TCommandSpec> specs = MakeSpecs();
    return specs;
}

// Compares names exactly, case included, and goes through the rows from the top. The result points
// into the static table, so the caller neither frees it nor needs to copy it; null means that no
// command has the name, where TCommandRegistry::Command would throw.
const TCommandSpec* FindCommandSpec(const std::string& name) {
    for (const TCommandSpec& s : CommandSpecs())
        if (s.Name == name)
            return &s;
    return nullptr;
}

// Built once in the same way as the command table. Callers must keep to the order of the groups
// and rows when they apply the texts, as Translate does.
const std::vector<TTextGroup>& CommandTextGroups() {
    static const std::vector<TTextGroup> groups = MakeGroups();
    return groups;
}

// Applies the rule by which Translate picks its section, for callers that hold a single row; the
// two have to stay in step. In the Tools group, row 18003 for menu_CodeParser gives "cmd_tools"
// and its hint row 18054 gives "cmd_tools_hint". ActionNumbered counts as a caption.
std::string SectionOf(const TTextGroup& group, const TTextRow& row) {
    bool hint = row.Kind == TTextKind::ActionHint || row.Kind == TTextKind::MenuHint;
    return hint ? group.Section + "_hint" : group.Section;
}

// Design captions for submenus, which are no commands and so have no row in MakeSpecs. Each name
// also occurs as the target of a MenuItem row in MakeGroups; a new submenu needs an entry in both
// places to be translated.
const std::vector<TMenuItemSpec>& MenuItemSpecs() {
    static const std::vector<TMenuItemSpec> items = {
        {"menu_Export", "Export"},
        {"menu_PrintConfiguration", "Print Configuration"},
        {"menu_RecentProjects", "Recent Projects"},
        {"menu_RecentFiles", "Recent Files"},
        {"menu_SetBookmark", "Toggle Bookmark"},
        {"menu_GotoBookmark", "Go to Bookmark"},
        {"menu_Toolbars", "ToolBars"},
        {"menu_CodeParser", "Code Parser"},
    };
    return items;
}

// The buttons match the ToolButton rows of MakeGroups by name, in the same order. Qt takes the
// letter after "&" as the mnemonic reached with Alt; the ten letters F, E, S, V, P, B, D, T, W and
// H differ from one another and from G and X, the letters that commands use with Alt, so a new
// button or Alt shortcut has to avoid them all.
const std::vector<TMenuItemSpec>& MenuBarButtonSpecs() {
    static const std::vector<TMenuItemSpec> buttons = {
        {"tb_File", "&File"},       {"tb_Edit", "&Edit"},   {"tb_Search", "&Search"}, {"tb_View", "&View"},
        {"tb_Project", "&Project"}, {"tb_Build", "&Build"}, {"tb_MDebug", "&Debug"},  {"tb_Tools", "&Tools"},
        {"tb_Window", "&Window"},   {"tb_Help", "&Help"},
    };
    return buttons;
}
