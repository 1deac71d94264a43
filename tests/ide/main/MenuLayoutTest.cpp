// The menus and tool bars of the wired main window, recorded item by item: the object names in their order, the
// separators, the submenus with their items and the widgets the bars hold. Whoever lays them out, they come out
// exactly as the table says.
#include <string>
#include <vector>

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include "WiredMainForm.h"

namespace {

// An object without a name gives an empty string, so in the tables it would show up as a doubled
// space or as empty brackets.
std::string Name(const QObject* object) {
    return object->objectName().toStdString();
}

// "-" for a separator, a submenu as its name and caption with its items in braces.
std::string MenuItems(const QMenu* menu) {
    std::string items;
    for (QAction* a : menu->actions()) {
        // The blank goes before each entry but the first, which leaves none at the end of the row.
        if (!items.empty())
            items += ' ';
        // Separators are told apart first, then submenus, which recurse: File holds
        // "menu_Export(Export){act_Export2HTML act_Export2RTF}". A submenu without items still
        // prints its braces, as in "menu_RecentFiles(Recent Files){}", and a separator at the very
        // end is kept, as in the Window menu.
        if (a->isSeparator())
            items += '-';
        else if (QMenu* sub = a->menu())
            items += Name(sub) + "(" + sub->title().toStdString() + "){" + MenuItems(sub) + "}";
        else
            items += Name(a);
    }
    return items;
}

// A bar's commands by name, the widgets it holds by theirs; a button's drop-down menu follows its command.
std::string BarItems(QToolBar* bar) {
    std::string items;
    for (QAction* a : bar->actions()) {
        if (!items.empty())
            items += ' ';
        // For a plain action this is the button the bar made for it; for a QWidgetAction it is the
        // widget that was put in.
        QWidget* widget = bar->widgetForAction(a);
        // Has to come before the other branches, as a separator has a widget on the bar too and
        // would otherwise be printed by its name.
        if (a->isSeparator()) {
            items += '-';
        } else if (qobject_cast<QWidgetAction*>(a) && widget) {
            // The brackets mark a widget placed on the bar. Its own name is used because the
            // action that QToolBar::addWidget wraps around it gets none by itself.
            items += "[" + Name(widget) + "]";
            // The cast gives null for a widget that is no tool button, so the combo box prints as
            // "[BuildConfigCombo]" alone, while a menu button prints as "[tb_File]>menu_File".
            if (auto* button = qobject_cast<QToolButton*>(widget); button && button->menu())
                items += ">" + Name(button->menu());
        } else {
            items += Name(a);
            // qobject_cast accepts null, so an action without a widget prints just its name. With
            // a drop-down menu the result is, for example, "act_Open>OpenPopupMenu".
            if (auto* button = qobject_cast<QToolButton*>(widget); button && button->menu())
                items += ">" + Name(button->menu());
        }
    }
    return items;
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class MenuLayoutTest : public TWiredMainFormTest {};

TEST_F(MenuLayoutTest, EveryMenuAndToolBarHoldsItsItemsInOrder) {
    Open();
    std::vector<std::string> menus;
    std::vector<std::string> bars;
    // Takes only bars that are direct children of the window, not those nested in its panels. They
    // come in the order of the window's child list, which the table follows, and not by their
    // place on the screen.
    for (QToolBar* bar : form->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        // toolBarBreak is true when a break stands before the bar, so "(break)" marks a bar that
        // begins a new row.
        bars.push_back(Name(bar) + (form->toolBarBreak(bar) ? " (break)" : "") + ": " + BarItems(bar));
        // Only the menus of this bar are written out item by item; the drop-down menus of the
        // other bars appear by name alone.
        if (Name(bar) != "MainMenu_ToolBar")
            continue;
        // The main menu is a tool bar of buttons, so a menu's caption is the text of its button,
        // with the "&" of the shortcut. CloseButtonPanel has no menu and is passed over: eleven
        // entries on the bar give ten rows.
        for (QAction* a : bar->actions())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)); button && button->menu())
                menus.push_back(Name(button->menu()) + "(" + button->text().toStdString() +
                                "): " + MenuItems(button->menu()));
    }
    // Neighbouring literals join into one row, so the comma ends a menu and each broken line needs
    // its blank at the break. Entries such as menu_CompileFile have no braces because they are
    // plain actions in spite of their names.
    const std::vector<std::string> expectedMenus{
        "menu_File(&File): act_NewFileMenu act_OpenFileMenu act_OpenRelativeFile - act_SaveMenu "
        "act_SaveasMenu act_SaveAllMenu - menu_Export(Export){act_Export2HTML act_Export2RTF} - act_Print "
        "act_PrintPreview menu_PrintConfiguration(Print Configuration){act_PrinterSetup act_PageSetup} - "
        "menu_RecentProjects(Recent Projects){} menu_RecentFiles(Recent Files){} - act_Exit",
        "menu_Edit(&Edit): act_UndoMenu act_RedoMenu - act_CutMenu act_CopyMenu act_PasteMenu act_AppendMenu "
        "- act_SelectallMenu act_ColumnSelection - act_CodeTemplates act_CopyAsHtml",
        "menu_Search(&Search): act_FindMenu act_FindInFiles act_FindNextMenu act_FindPreviousMenu "
        "act_ReplaceMenu - act_GotoLineMenu act_GotoScopeMenu act_AllSymbolsMenu - menu_SetBookmark(Toggle "
        "Bookmark){act_SetMarker0 act_SetMarker1 act_SetMarker2 act_SetMarker3 act_SetMarker4 act_SetMarker5 "
        "act_SetMarker6 act_SetMarker7 act_SetMarker8 act_SetMarker9} menu_GotoBookmark(Go to "
        "Bookmark){act_GotoMarker0 act_GotoMarker1 act_GotoMarker2 act_GotoMarker3 act_GotoMarker4 "
        "act_GotoMarker5 act_GotoMarker6 act_GotoMarker7 act_GotoMarker8 act_GotoMarker9} "
        "act_ClearAllBookmarks - act_PreviousCurPos act_NextCurPos - act_GotoNextError - act_GotoDefinition "
        "act_GotoDeclaration act_GotoReference",
        "menu_View(&View): act_ViewFileTree act_ViewDirectory act_ViewSymbol act_ViewClass act_ViewMessage - "
        "menu_Toolbars(ToolBars){act_StandardTB act_SearchTB act_ExecuteTB act_HelpTB act_FileTabTB "
        "act_DebugTB} - act_FullScreen - act_ViewASCII",
        "menu_Project(&Project): act_NewProjectMenu act_OpenProjectMenu act_CloseProjectMenu - "
        "act_SaveProjectMenu act_AddFiles - act_AddExistProject act_OpenProjectGroup act_SaveProjectGroup "
        "act_CloseProjectGroup - act_ProjectDirectory act_ProjectSettingsMenu",
        "menu_Build(&Build): act_RunMenu act_StopProgMenu - menu_CompileFile - menu_MakeProject "
        "menu_BuildProject menu_Clean - act_DebugRelease - act_Parameters act_BuildOptions",
        "menu_Debug(&Debug): act_StartDebug act_StopDebugging - act_StepInto act_StepOver act_StepOut "
        "act_RunToCursor - act_Breakpoint act_Breakpoints - act_Watch act_Locals act_Memory act_Console",
        "menu_Tools(&Tools): act_EnvOptions act_EditorProp act_ConfigTools - menu_CodeParser(Code "
        "Parser){act_PauseParse act_Reparse act_ClearAllSymbols} act_ProjectConverter",
        "menu_Window(&Window): act_CloseMenu act_CloseallMenu - act_NextWindow act_PreviousWindow - "
        "act_NextFileTab act_PreviousFileTab -",
        "menu_Help(&Help): act_Help - act_CustomizeHelp - act_Online act_Community - act_About",
    };
    // Here too the literals join up to the comma. A command may stand on several bars and in a
    // menu under one name, as act_PreviousCurPos does.
    const std::vector<std::string> expectedBars{
        "MainMenu_ToolBar: [tb_File]>menu_File [tb_Edit]>menu_Edit [tb_Search]>menu_Search "
        "[tb_View]>menu_View [tb_Project]>menu_Project [tb_Build]>menu_Build [tb_MDebug]>menu_Debug "
        "[tb_Tools]>menu_Tools [tb_Window]>menu_Window [tb_Help]>menu_Help [CloseButtonPanel]",
        "StandardToolBar (break): act_NewFileMenu act_Open>OpenPopupMenu act_SaveMenu act_SaveAllMenu "
        "act_CloseMenu - act_Print - act_UndoMenu act_RedoMenu - act_CutMenu act_CopyMenu act_PasteMenu - "
        "act_OpenProjectMenu act_NewProjectMenu",
        "SearchToolBar: act_FindMenu act_ReplaceMenu act_FindInFiles act_FindNextMenu act_FindPreviousMenu - "
        "act_ToggleBookmark>BookMarkPopupMenu act_GotoBookmark - act_PreviousCurPos act_NextCurPos",
        "BuildToolBar: [BuildConfigCombo] act_DebugRelease - act_RunMenu act_StopProgMenu act_CompileFileMenu "
        "act_MakeProjectMenu - act_StartDebug act_Breakpoint",
        "HelpToolBar: act_Help act_About",
        "DebugToolBar: act_StopDebugging - act_StepInto act_StepOver act_StepOut act_RunToCursor - act_Locals "
        "act_Watch act_Memory act_Console",
        "ControlBar2 (break): [FileTabs]",
    };
    EXPECT_EQ(menus, expectedMenus);
    EXPECT_EQ(bars, expectedBars);
}

} // namespace
