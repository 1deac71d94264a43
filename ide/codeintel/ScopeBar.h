#pragma once
// The scope bar above an editor's text: the current scope with its image and a drop-down list of the file's
// scopes that filters as the user types, the symbol under the caret as the parser describes it, "Go" and the
// menu of jump commands. It also holds the editor's popup list panel, which the scope list shares with the
// member, word and code-template lists (the editor's PopupMode tells which is shown).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "ScopeModel.h"

class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class TCodeIntelHost;
class TEditorView;
struct TEditorIntel;
class TSymbolPanelOwner;

// An item of the symbol panel's or the scope bar's menu, named, with its caption from the language file
// (form_editor id, the English text without one) and its hint (form_editor_hint id + 50).
QAction* AddPanelMenuItem(QMenu* menu, const char* name, int id, const char* english);

// What the bar reads of the editor's share of the parse cycle.
struct TScopeBarLinks {
    std::function<bool()> ParseInProgress;
    // Set while the current scope is tracked, so that the symbol timer waits.
    std::function<void(bool)> SetScopeTracking;
    // Character and parser (byte) columns of a line.
    std::function<int(int line, int charColumn)> ByteColumn;
    std::function<int(int line, int byteColumn)> CharColumn;
};

class TScopeBar : public QWidget {
    Q_OBJECT
public:
    TScopeBar(TEditorView& editor, TEditorIntel& state, TScopeBarLinks links, TSymbolPanelOwner& owner,
              TCodeIntelHost& host);

    // The edit area: this bar above the edit control; the popup panel floats over it.
    QWidget* EditPanel = nullptr;

    void WMReloadScopes();
    void UpdateCurrentScope(int column, int line);
    void ShowScopeEntry(const QString& text, intptr_t entry);
    void UpdateSymbolCombo(int column, int line);
    void ShowScopeListSelection();
    void EnableJumpCommands(int state);
    void SetScopeBarVisible(bool visible);
    // Fills the popup list with the source items whose text contains the filter (ignoring case), reusing its
    // rows; measuring sets ScopeListWidth.
    void FilterList(QListWidget* target, const std::vector<TScopeItem>& source, bool measure, const QString& filter);
    // Whether the scope list is the editor's current parse result's, whose scopes may be gone to: no parse runs or
    // waits, and the list was read since the last one ended.
    bool ScopesCurrent() const;
    // Called each time the scope list has been read anew (the Go to Scope dialog follows it meanwhile).
    std::function<void()> ScopesReloaded;
    void btn_ShowScopeClick();
    // Go to Scope: the scope box takes the keys with its whole text selected, so that typing replaces it.
    void FocusScopeEdit();
    void ScopeEditChange();
    // Hides the popup panel and sets mode 0.
    void ClosePopup();
    // The jump commands of the menu, "Go", the editor's context menu and the main window: 0 definition (then
    // declaration), 1 declaration (then definition), 2 reference.
    void JumpToSymbol(int kind);

    std::vector<TScopeItem> ScopeEntries;
    int ScopeListWidth = 0;
    bool ScopeEditChangeEnabled = true;

    QWidget* Panel2 = nullptr;
    QComboBox* ScopeEdit = nullptr;
    QToolButton* btn_ShowScope = nullptr;
    QComboBox* SymbolEdit = nullptr;
    QPushButton* btn_Go = nullptr;
    QToolButton* btn_Menu = nullptr;
    QMenu* PopupMenu_Scope = nullptr;
    QAction* menu_JumptoDefinition = nullptr;
    QAction* menu_JumptoDeclaration = nullptr;
    QAction* menu_FindReference = nullptr;
    QAction* menu_JumptoDefinition2 = nullptr;
    QAction* menu_JumptoDeclaration2 = nullptr;
    QAction* menu_FindReference2 = nullptr;
    QWidget* ScopeListPanel = nullptr;
    QListWidget* ScopeList = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenScopeList(const QString& filter, bool addMargin);
    // Selects the list's first scope, when it has one, and shows it in the symbol combo.
    void SelectFirstScope();
    // Escape in any control of the bar: the scope list closes, the combos show the caret's place again and the
    // text takes the keys.
    void ReturnToText();
    // Return in the symbol combo or its list: the text takes the keys, and goes to the combo's symbol as "Go" does
    // when there is one.
    void GoToShownSymbol();
    // The list's selected scope: gone to, or, while the list is not the current parse's, chosen to be gone to once
    // that parse's list holds it, the keys kept in the scope box meanwhile.
    void JumpToSelectedScope();
    void JumpToScope(intptr_t entry);
    void GoToPendingScope();
    void ScopeListMouseMove(const QPoint& at);
    // The caret's column and line.
    void RefreshAtCaret();
    bool ScopeEditHasKeys() const;
    void SetComboItem(QComboBox* combo, const QString& text, int image, intptr_t entry);

    TEditorView& editor;
    TEditorIntel& state;
    TScopeBarLinks panel;
    TSymbolPanelOwner& owner;
    TCodeIntelHost& host;
    // What the open scope list was filtered by: the text typed into the scope box, empty when the list was opened
    // by the drop-down button or a navigation key.
    QString scopeListFilter;
    // The scope chosen while a parse ran; ResultsHandedOver when the list was read.
    std::optional<TScopeChoice> pendingScope;
    int scopesOfResult = -1;
};
