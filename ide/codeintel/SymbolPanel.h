#pragma once
// The symbol panel of one editor: a sort tool bar with a close mark over the tree of the file's symbols, at the
// left of the text behind a splitter. It holds the editor's share of the parse cycle: the hand-off of a finished
// parse, the one-second tick (following the caret, writing the snapshot and asking for a parse on every fifth
// tick after a change; any other editor's snapshot written at its next tick), the rebuild of the tree and the clicks
// that move the caret. The editor window only forwards to it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "EditorIntel.h"
#include "SymbolPanelOwner.h"
#include "SymbolTree.h"
#include "SynEditTypes.h"
#include "TypedKeys.h"
#include "WindowMessage.h"

class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeView;
class TCodeIntelHost;
class TCompletion;
class THoverHint;
class TParameterHints;
class TScopeBar;
class TEditorForm;
class TEditorView;

class TSymbolTreeModel;

class TSymbolPanel : public QWidget {
    Q_OBJECT
public:
    TSymbolPanel(TEditorForm& editor, TSymbolPanelOwner& owner, TCodeIntelHost& host, uint64_t serial);
    ~TSymbolPanel() override;

    TEditorView& Editor() const { return editor; }
    uint64_t Serial() const { return serial; }
    // Shared with the parse requests of this editor: set while its file is parsed.
    const std::shared_ptr<std::atomic<bool>>& InProgressMark() const { return inProgress; }
    bool ParseInProgress() const { return inProgress->load(); }

    void SetParseHandle(int handle);
    int GetParseHandle() const;
    void ParseTimerTick(int tick);
    // The tick's share for every editor, in front (front) or not: writes the text into its snapshot when the snapshot
    // lacks its changes, so that a crash keeps them (the snapshot is the file's kept text). In front the parse's
    // rewrite every fifth tick does it, unless a popup, a dialog or a long parse holds that back for five ticks more;
    // behind the others at once.
    void KeepSnapshotUpToDate(bool front);
    void RebuildSymbolTree();
    void SelectTreeNodeAtCaret(int column, int line);
    void ApplySymbolWindowOptions();
    void SetSymbolPanelVisible(bool visible);
    bool IsSymbolPanelVisible() const;
    // The three sort commands: 1 alphabetical, 2 by type, 0 by line.
    void SetSortOrder(int order);
    // -1 off, 1 on, 0 only Find Reference; recorded for the jump commands.
    void EnableJumpCommands(int state);
    void SymbolTreeClick();
    void SymbolTreeDblClick();
    // The node shown selected, or null.
    TSymbolNode* SelectedNode() const;
    void SelectNode(const TSymbolNode* node);

    // The editor's messages 1234 to 1236, which the editor forwards.
    void Dispatch(TWindowMessage& message);
    // The editor is being destroyed: the panel lets go of its edit control (it goes with the editor's widgets).
    void Detach();

    // The scope bar above the text, with the editor's popup list.
    TScopeBar* ScopeBar = nullptr;
    // Word and member completion in the popup list.
    std::unique_ptr<TCompletion> Completion;
    // The parameter hint of the open calls.
    std::unique_ptr<TParameterHints> Hints;
    // The hover hint over the text.
    std::unique_ptr<THoverHint> Hover;
    // The scope bar's two combos follow the caret.
    void UpdateScopeAtCaret();

    // What code intelligence knows of the editor; it goes with the panel, that is with the editor window.
    TEditorIntel State;
    TSymbolTree Tree;
    bool ClearTreeOnRebuild = false;
    bool TreeMergeInProgress = false;
    bool TreeJumpInProgress = false;
    bool TreeTrackingInProgress = false;
    bool ScopeTrackingInProgress = false;
    bool ParameterHintVisible = false;
    int JumpCommandsState = -1;

    QSplitter* Splitter = nullptr;
    QToolBar* SortToolBar = nullptr;
    // The view of Tree, read straight from its nodes.
    QTreeView* SymbolTree = nullptr;
    QMenu* PopupMenu_Symbol = nullptr;
    QToolButton* btn_AlphaSort = nullptr;
    QToolButton* btn_TypeSort = nullptr;
    QToolButton* btn_LineSort = nullptr;
    QToolButton* btn_Property = nullptr;

    // Columns: the edit control counts characters, the parser bytes of the line's UTF-8 text.
    int CharColumn(int line, int byteColumn) const;
    int ByteColumn(int line, int charColumn) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Brings the view over the rebuilt tree back to what it showed: the node selected when it is still in the
    // tree, else the row at the same place, and the scroll position.
    void ShowRebuiltTree(const TSymbolNode* selected, bool kept, const std::vector<int>& path, int scroll);
    void ShowSortChecks();
    // For the end-to-end checks (TestProbe.h), in the scope bar's property: the text was edited since its last parse
    // was asked for ("edited"), that parse is on its way ("parsing"), or it has reached the editor ("parsed N", the
    // results so far).
    void ShowParseToProbe();
    void Post(uint32_t message);

    // The editor as code intelligence's requests name it, and the editor to work with.
    TEditorForm* form;
    TEditorView& editor;
    // The edit control and its viewport, which the panel watches.
    const QObject* editControlObject = nullptr;
    const QObject* editViewport = nullptr;
    TSymbolPanelOwner& owner;
    TCodeIntelHost& host;
    uint64_t serial;
    std::function<void()> previousOnChange;
    std::function<void(TSynStatusChanges)> previousOnStatusChange;
    bool detached = false;
    // Which releases end a key the text took as typing.
    TTypedKeys typedKeys;
    std::shared_ptr<std::atomic<bool>> inProgress = std::make_shared<std::atomic<bool>>(false);
    QAction* sortActions[3] = {}; // alphabetical, by type, by line
    TSymbolTreeModel* model = nullptr;
    QString parseShownToProbe;
};
