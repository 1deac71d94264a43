/*
 * Joins one editor to its symbol tree, scope bar, completion and hints, and runs the editor's
 * share of the parse cycle. An edit marks the text as changed; a later timer tick writes the
 * snapshot and queues a parse; the finished parse comes back as a handle, and posted messages then
 * rebuild the tree and reload the scopes. Clicks in the tree go the other way, from a node's
 * parser entry to a place in the text. The InProgress flags keep a tick from acting in the middle
 * of a jump or a rebuild. Detach ends the hooks on the edit control and has to run before that
 * control is gone.
 */
#include "SymbolPanel.h"

#include <QAction>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "CodeIntelHost.h"
#include "Completion.h"
#include "EditorLink.h"
#include "EditorOptions.h"
#include "FindResultForm.h"
#include "HoverHint.h"
#include "ParameterHints.h"
#include "ParseSnapshot.h"
#include "ScopeBar.h"
#include "SourceParser.h"
#include "SymbolImages.h"
#include "SymbolTreeModel.h"
#include "SynColors.h"
#include "SynEdit.h"

TSymbolPanel::TSymbolPanel(TEditorForm& editorForm, TSymbolPanelOwner& owner, TCodeIntelHost& host, uint64_t serial)
    : QWidget(nullptr), form(&editorForm), editor(ViewOf(editorForm)), owner(owner), host(host), serial(serial) {
    setObjectName("SymbolTreePanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SortToolBar = new QToolBar(this);
    SortToolBar->setObjectName("SortToolBar");
    SortToolBar->setIconSize(QSize(16, 16));
    // Gives back both the action, whose triggered signal runs the command, and the button the tool
    // bar made for it, which carries the object name and the check mark.
    auto addButton = [this](const char* name, int image, const QString& hint) {
        auto* action = SortToolBar->addAction(QIcon(SortImage(image)), hint);
        auto* button = qobject_cast<QToolButton*>(SortToolBar->widgetForAction(action));
        button->setObjectName(name);
        button->setAutoRaise(true);
        return std::make_pair(action, button);
    };
    auto alpha = addButton("btn_AlphaSort", 4, "Sort Alphabetically");
    auto type = addButton("btn_TypeSort", 1, "Sort By Type");
    auto line = addButton("btn_LineSort", 3, "Sort By Line Number");
    SortToolBar->addSeparator();
    auto property = addButton("btn_Property", 10, "Symbol Window Properties...");
    btn_AlphaSort = alpha.second;
    btn_TypeSort = type.second;
    btn_LineSort = line.second;
    btn_Property = property.second;
    // No button group makes these three exclusive: ShowSortChecks sets all of them from the one
    // sort order.
    for (auto* b : {btn_AlphaSort, btn_TypeSort, btn_LineSort})
        b->setCheckable(true);
    connect(alpha.first, &QAction::triggered, this, [this] { SetSortOrder(1); });
    connect(type.first, &QAction::triggered, this, [this] { SetSortOrder(2); });
    connect(line.first, &QAction::triggered, this, [this] { SetSortOrder(0); });
    connect(property.first, &QAction::triggered, this, [this] { this->owner.ShowSymbolProperties(); });
    // The close mark at the right end of the bar hides the panel.
    auto* spacer = new QWidget(SortToolBar);
    // The expanding spacer takes up the free width and so pushes the close mark to the right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    SortToolBar->addWidget(spacer);
    QAction* close = SortToolBar->addAction(QIcon(CloseMarkImage()), "Hide");
    SortToolBar->widgetForAction(close)->setObjectName("CloseBtnImage");
    connect(close, &QAction::triggered, this, [this] { SetSymbolPanelVisible(false); });
    layout->addWidget(SortToolBar);

    SymbolTree = new QTreeView(this);
    SymbolTree->setObjectName("SymbolTree");
    model = new TSymbolTreeModel(Tree, SymbolTree);
    SymbolTree->setModel(model);
    SymbolTree->setHeaderHidden(true);
    SymbolTree->setIndentation(19);
    SymbolTree->setIconSize(QSize(12, 12));
    SymbolTree->setRootIsDecorated(false);
    SymbolTree->setItemsExpandable(false);
    SymbolTree->setExpandsOnDoubleClick(false);
    SymbolTree->setMouseTracking(true);
    SymbolTree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(SymbolTree, 1);
    connect(SymbolTree, &QTreeView::clicked, this, [this] { SymbolTreeClick(); });
    connect(SymbolTree, &QTreeView::doubleClicked, this, [this] { SymbolTreeDblClick(); });
    // Collapsing is refused: the tree stays fully expanded.
    connect(SymbolTree, &QTreeView::collapsed, this, [this](const QModelIndex& index) { SymbolTree->expand(index); });

    PopupMenu_Symbol = new QMenu(this);
    PopupMenu_Symbol->setObjectName("PopupMenu_Symbol");
    QAction* select = AddPanelMenuItem(PopupMenu_Symbol, "menu_SelectSymbol", 32007, "Select Symbol");
    connect(select, &QAction::triggered, this, [this] { SymbolTreeDblClick(); });
    PopupMenu_Symbol->setDefaultAction(select);
    PopupMenu_Symbol->addSeparator();
    struct TSortItem {
        const char* name;
        int id;
        const char* english;
        int order;
    };
    // The rows stand in the order of sortActions, which ShowSortChecks relies on. The last field
    // is the sort order and differs from the row's index: row 0 has order 1, row 2 has order 0.
    const TSortItem sorts[] = {{"menu_AlphaSort", 32008, "Sort Alphabetically", 1},
                               {"menu_TypeSort", 32009, "Sort By Type", 2},
                               {"menu_LineSort", 32010, "Sort By Line Number", 0}};
    for (size_t i = 0; i < 3; ++i) {
        sortActions[i] = AddPanelMenuItem(PopupMenu_Symbol, sorts[i].name, sorts[i].id, sorts[i].english);
        sortActions[i]->setCheckable(true);
        connect(sortActions[i], &QAction::triggered, this, [this, order = sorts[i].order] { SetSortOrder(order); });
    }
    PopupMenu_Symbol->addSeparator();
    connect(AddPanelMenuItem(PopupMenu_Symbol, "menu_SymbolProperties", 32011, "Symbol Window Properties..."),
            &QAction::triggered, this, [this] { this->owner.ShowSymbolProperties(); });
    PopupMenu_Symbol->addSeparator();
    connect(AddPanelMenuItem(PopupMenu_Symbol, "menu_HideSymbolWindow", 32006, "Hide"), &QAction::triggered, this,
            [this] { SetSymbolPanelVisible(false); });
    // A right click first makes the row under the pointer current, so that Select Symbol acts on
    // it; over empty space the earlier row stays current. setCurrentIndex emits no clicked signal,
    // so opening the menu does not move the caret.
    connect(SymbolTree, &QWidget::customContextMenuRequested, this, [this, select](const QPoint& at) {
        if (const QModelIndex index = SymbolTree->indexAt(at); index.isValid())
            SymbolTree->setCurrentIndex(index);
        select->setEnabled(SymbolTree->currentIndex().isValid());
        PopupMenu_Symbol->popup(SymbolTree->viewport()->mapToGlobal(at));
    });

    // The panel and the text side by side behind the splitter; a panel narrower than 50 pixels stays at 50.
    QLayout* editorLayout = editor.Window().layout();
    Splitter = new QSplitter(Qt::Horizontal, &editor.Window());
    Splitter->setObjectName("Splitter");
    Splitter->setChildrenCollapsible(false);
    // The edit control gives up its place in the editor's layout, which the splitter takes below.
    editorLayout->removeWidget(editor.SynEditor);
    // The scope bar reads the parse state and converts columns through these callbacks. While it
    // has ScopeTrackingInProgress set, ParseTimerTick does nothing.
    TScopeBarLinks links;
    links.ParseInProgress = [this] { return ParseInProgress(); };
    links.SetScopeTracking = [this](bool on) { ScopeTrackingInProgress = on; };
    links.ByteColumn = [this](int line, int column) { return ByteColumn(line, column); };
    links.CharColumn = [this](int line, int column) { return CharColumn(line, column); };
    ScopeBar = new TScopeBar(editor, State, std::move(links), owner, host);
    // Completion is built on the scope bar, so that comes first. The hints are made after
    // Completion, which therefore gets its pointer to them afterwards.
    Completion = std::make_unique<TCompletion>(editor, State, *ScopeBar, owner, host);
    Hints = std::make_unique<TParameterHints>(editor, State, ParameterHintVisible, owner, host);
    Completion->Hints = Hints.get();
    Hover = std::make_unique<THoverHint>(editor, State, owner, [this] { return ParseInProgress(); });
    // The handler found here is kept, called first and put back by Detach. The panel's own part
    // must stop once detached, because Detach has by then destroyed Hover and Hints.
    previousOnStatusChange = editor.SynEditor->OnStatusChange;
    editor.SynEditor->OnStatusChange = [this](TSynStatusChanges changes) {
        if (previousOnStatusChange)
            previousOnStatusChange(changes);
        if (!detached) {
            Hover->StatusChange();
            Completion->StatusChange(changes);
            Hints->StatusChange(changes);
        }
    };
    // The order of adding gives the index: the panel is 0 and the text is 1, so the stretch factor
    // below sends extra width to the text.
    Splitter->addWidget(this);
    Splitter->addWidget(ScopeBar->EditPanel);
    Splitter->setStretchFactor(1, 1);
    setMinimumWidth(50);
    Splitter->setSizes({185, 600});
    editorLayout->addWidget(Splitter);
    editViewport = editor.SynEditor->viewport();
    editControlObject = editor.SynEditor;
    editor.SynEditor->viewport()->installEventFilter(this);
    editor.SynEditor->installEventFilter(this);

    // Every change of the text asks for a new parse at a later tick.
    previousOnChange = editor.SynEditor->OnChange;
    editor.SynEditor->OnChange = [this] {
        if (previousOnChange)
            previousOnChange();
        // Holds the mark from before this edit: the probe's text changes only with the first edit
        // after a request, and further typing need not set it again.
        const bool asked = State.NeedsReparse;
        State.NeedsReparse = true;
        // A mark of its own beside NeedsReparse, because KeepSnapshotUpToDate can write the text
        // while the parse is still to be asked for.
        State.SnapshotBehind = true;
        if (!asked)
            ShowParseToProbe();
        if (!detached)
            Completion->SynEditorChange();
    };

    // Editor creation: the panel's visibility, the sort order and the filter from the options.
    const TEditorOptions& o = host.EditorOptions();
    // State takes the filter before ApplySymbolWindowOptions compares it with the options, so
    // creating an editor posts no filter change.
    State.SymbolSortOrder = o.SymbolSort;
    State.SymbolFilter = o.SymbolType;
    State.ScopeBarVisible = o.ShowPanel;
    SetSymbolPanelVisible(o.ShowSymbol);
    ScopeBar->SetScopeBarVisible(State.ScopeBarVisible);
    ApplySymbolWindowOptions();
    ShowSortChecks();
}

TSymbolPanel::~TSymbolPanel() = default;

// A second call does nothing. The callbacks go back to what the constructor found, so a handler
// hooked on top of the panel's has to be taken off before this runs.
void TSymbolPanel::Detach() {
    if (detached)
        return;
    detached = true;
    editor.SynEditor->viewport()->removeEventFilter(this);
    editor.SynEditor->removeEventFilter(this);
    editor.SynEditor->OnChange = previousOnChange;
    editor.SynEditor->OnStatusChange = previousOnStatusChange;
    Completion->Detach();
    Hints.reset(); // it lets go of the edit control
    Hover.reset();
}

// Sees the events of the edit control and its viewport before they do. Returning true keeps an
// event from them, which happens for keys the popup list uses and for the Escape that hides the
// hint; the rest is watched and passed on. Once detached, none of the steps runs.
bool TSymbolPanel::eventFilter(QObject* watched, QEvent* e) {
    // Compared with the pointers kept at the start: the edit control's events still come while the editor is being
    // destroyed, when the editor may no longer be asked for them.
    const bool viewport = watched == editViewport;
    const bool editControl = viewport || watched == editControlObject;
    if (!detached && viewport && e->type() == QEvent::Paint) {
        // The lookup of the highlighter answers for the editor being painted.
        owner.SetPaintedHandle(State.ParseHandle);
    }
    // Recorded before the popup list can take the key, so that typedKeys knows the press when its
    // release comes.
    if (!detached && editControl && e->type() == QEvent::KeyPress)
        typedKeys.Pressed(*static_cast<QKeyEvent*>(e));
    // The popup list's keys come first: the edit control does not see the keys the list uses.
    if (!detached && editControl && e->type() == QEvent::KeyPress &&
        Completion->SynEditorKeyDown(*static_cast<QKeyEvent*>(e)))
        return true;
    // Escape that removes the parameter hint does nothing more (the editor's own Escape leaves full-screen mode).
    if (!detached && editControl && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && State.PopupMode == 0 && ParameterHintVisible) {
        Hints->Hide();
        return true;
    }
    // A chord with Ctrl opens nothing, whichever of its keys is let go last.
    if (!detached && editControl && e->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Asked once per release, and the answer serves both: Completion gets the release together
        // with the flag, while the hints hear of typed keys alone.
        const bool typed = typedKeys.Released(*key);
        Completion->SynEditorKeyUp(*key, typed);
        if (typed)
            Hints->KeyUp(key->key());
    }
    // A click in the text closes the member, word and template lists.
    if (!detached && viewport && e->type() == QEvent::MouseButtonPress && State.PopupMode >= 2)
        ScopeBar->ClosePopup();
    if (!detached && viewport && e->type() == QEvent::MouseButtonPress && ParameterHintVisible)
        Hints->Hide();
    // A click in the text and the navigation keys move the caret: the scope bar follows, and after the keys the
    // highlighted bracket pair too.
    if (!detached && viewport && e->type() == QEvent::MouseButtonRelease)
        UpdateScopeAtCaret();
    // The release is used and not the press: this filter sees a press before the edit control
    // does, when the caret still stands at its old place.
    if (!detached && editControl && e->type() == QEvent::KeyRelease && State.PopupMode == 0) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End || key == Qt::Key_Home ||
            key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            if (editor.IsCppSource())
                editor.UpdateBraceMatch();
            UpdateScopeAtCaret();
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Posting lets the running call finish first; the message comes back through Dispatch from the
// event loop.
void TSymbolPanel::Post(uint32_t message) {
    TWindowMessage m;
    m.Msg = message;
    PostWindowMessage(&editor.Window(), std::move(m));
}

void TSymbolPanel::Dispatch(TWindowMessage& message) {
    switch (message.Msg) {
    case WM_EDITOR_REBUILDSYMBOLTREE:
        RebuildSymbolTree();
        break;
    // State keeps the old filter until this message arrives, which is how ApplySymbolWindowOptions
    // can tell that the option has changed.
    case WM_EDITOR_SYMBOLFILTERCHANGED:
        State.SymbolFilter = host.EditorOptions().SymbolType;
        Post(WM_EDITOR_REBUILDSYMBOLTREE);
        break;
    case WM_EDITOR_RELOADSCOPES:
        ScopeBar->WMReloadScopes();
        break;
    default:
        break;
    }
}

void TSymbolPanel::EnableJumpCommands(int state) {
    JumpCommandsState = state;
    if (ScopeBar)
        ScopeBar->EnableJumpCommands(state);
}

void TSymbolPanel::UpdateScopeAtCaret() {
    if (!ScopeBar || detached)
        return;
    ScopeBar->UpdateCurrentScope(editor.SynEditor->CaretX(), editor.SynEditor->CaretY());
    ScopeBar->UpdateSymbolCombo(editor.SynEditor->CaretX(), editor.SynEditor->CaretY());
}

int TSymbolPanel::GetParseHandle() const {
    return State.ParseHandle;
}

// Takes the result of a parse. Handle 0 means there are no symbols: the jump commands are cut down
// to state 0 and the tree stays as it was. Another handle is counted for the probe, and the tree
// and scopes follow by posted messages, not within this call.
void TSymbolPanel::SetParseHandle(int handle) {
    State.ParseHandle = handle;
    if (handle == 0) {
        EnableJumpCommands(0);
        return;
    }
    ++State.ResultsHandedOver;
    ShowParseToProbe();
    // The repaint passes through eventFilter, which gives the new handle to the highlighter's
    // lookup before the text is drawn.
    if (host.ActiveEditor() == form)
        editor.SynEditor->viewport()->update();
    Post(WM_EDITOR_REBUILDSYMBOLTREE);
    Post(WM_EDITOR_RELOADSCOPES);
    host.PostFileParsed(editor.GetFileName(), handle);
    EnableJumpCommands(1);
}

// Either follows the caret in the tree or asks for a parse. After an edit between ticks 10 and 11,
// ticks 11 to 14 still follow the caret, and tick 15, a multiple of five, writes the snapshot and
// queues the request.
void TSymbolPanel::ParseTimerTick(int tick) {
    // A parse under way ends the tick, unless the parser thread is suspended.
    if (ParseInProgress() && !owner.IsParserIdle())
        return;
    // While one of these is set, the caret or the tree is being changed by other code, and
    // selecting a node now would work against it.
    if (TreeJumpInProgress || ScopeTrackingInProgress || TreeTrackingInProgress || TreeMergeInProgress ||
        !editor.IsCppSource())
        return;
    if (State.NeedsReparse)
        editor.UpdateBraceMatch();
    if (!State.NeedsReparse || tick % 5 != 0) {
        SelectTreeNodeAtCaret(editor.SynEditor->CaretX(), editor.SynEditor->CaretY());
        return;
    }
    // An open form, popup list or hint puts the request off. NeedsReparse stays set, so a later
    // fifth tick tries again, and KeepSnapshotUpToDate sees to the snapshot meanwhile.
    if (FindResultForm || AllSymbolsForm || State.PopupMode != 0 || ParameterHintVisible)
        return;
    const std::string fileName = editor.GetFileName();
    State.SnapshotBehind = false;
    State.SnapshotBehindTicks = 0;
    // Without a file name or a written snapshot there is nothing to parse. The request is dropped,
    // and the next one waits for another edit.
    if (fileName.empty() || !TParseSnapshot::Rewrite(fileName, editor.SynEditor->Lines())) {
        owner.ResumeParserIfIdle();
        State.NeedsReparse = false;
        return;
    }
    // A request the busy thread refuses keeps the handle and the mark: the editor keeps its symbols, and a later
    // fifth tick asks again.
    const int kept = State.ParseHandle;
    // While the handle is 0, a click in the tree does nothing, and a new sort order waits for the
    // rebuild that follows the parse.
    State.ParseHandle = 0;
    if (!owner.Queue(form, fileName, true)) {
        State.ParseHandle = kept;
        return;
    }
    State.NeedsReparse = false;
    ShowParseToProbe();
}

// An edit outranks a running parse: with NeedsReparse set the text is "edited" even while the
// handle is 0. The property is touched only when the text differs from the last one shown.
void TSymbolPanel::ShowParseToProbe() {
    const QString now = State.NeedsReparse       ? QString("edited")
                        : State.ParseHandle == 0 ? QString("parsing")
                                                 : QString("parsed %1").arg(State.ResultsHandedOver);
    if (ScopeBar && now != parseShownToProbe) {
        parseShownToProbe = now;
        ScopeBar->setProperty("probeParse", QStringList{now});
    }
}

void TSymbolPanel::KeepSnapshotUpToDate(bool front) {
    if (detached || !State.SnapshotBehind || !editor.IsCppSource())
        return;
    // In front, the first five calls after a change only count and the sixth writes. Behind, the
    // count is not touched and the first call writes. A parse request that writes the snapshot
    // sets the count back to 0.
    if (front && ++State.SnapshotBehindTicks < 6)
        return;
    State.SnapshotBehind = false;
    State.SnapshotBehindTicks = 0;
    // A file too large for the parser has no snapshot, and gets none.
    const std::string fileName = editor.GetFileName();
    // The size is asked about only when IsOurs says no; a file that is ours is rewritten whatever
    // its length.
    if (!fileName.empty() && (TParseSnapshot::IsOurs(fileName) || TParseSnapshot::WithinParserBound(fileName)))
        TParseSnapshot::Rewrite(fileName, editor.SynEditor->Lines());
}

// Merges the parser's entries for the current handle into Tree and puts the view back as it was.
// With the parser not bound, or with no entries from it, the tree is rebuilt from an empty text.
void TSymbolPanel::RebuildSymbolTree() {
    std::string text;
    TSourceParser& parser = owner.Parser();
    // The entries are copied into text at once, so the merge does not depend on how long the
    // parser keeps its buffer.
    if (parser.Bound())
        if (const char* t = parser.GetSerializedEntries(State.ParseHandle, State.SymbolSortOrder))
            text = t;
    TreeMergeInProgress = true;
    // Selection, path and scroll position are read before BeginRebuild, while the current index
    // still belongs to the old tree.
    const QModelIndex current = SymbolTree->currentIndex();
    const TSymbolNode* selected = TSymbolTreeModel::NodeOf(current);
    std::vector<int> path = TSymbolTreeModel::PathOf(current);
    const int scroll = SymbolTree->verticalScrollBar()->value();
    SymbolTree->setUpdatesEnabled(false);
    model->BeginRebuild();
    // After a filter change the old nodes are thrown away instead of merged. The selected node was
    // one of them, so its pointer must be dropped before Rebuild gets it.
    if (ClearTreeOnRebuild) {
        Tree.Clear();
        selected = nullptr;
        path.clear();
        ClearTreeOnRebuild = false;
    }
    // When kept is false, the selected node is no longer in the tree and its pointer must not be
    // followed; ShowRebuiltTree then goes by the path.
    const bool kept = Tree.Rebuild(text, static_cast<uint32_t>(State.SymbolFilter), State.SymbolSortOrder, selected);
    model->EndRebuild();
    ShowRebuiltTree(selected, kept, path, scroll);
    SymbolTree->setUpdatesEnabled(true);
    TreeMergeInProgress = false;
}

void TSymbolPanel::ShowRebuiltTree(const TSymbolNode* selected, bool kept, const std::vector<int>& path, int scroll) {
    const QSignalBlocker block(SymbolTree);
    SymbolTree->expandAll();
    if (selected && kept) {
        SelectNode(selected);
    } else if (const QModelIndex at = model->IndexAtPath(path); at.isValid()) {
        // The selection stays at the selected row's place, as a list that drops the selected row selects the one
        // before it, or its parent when it was the only one.
        SymbolTree->setCurrentIndex(at);
    }
    // Set last, because expanding the rows and changing the current one can scroll the view.
    SymbolTree->verticalScrollBar()->setValue(scroll);
}

TSymbolNode* TSymbolPanel::SelectedNode() const {
    return TSymbolTreeModel::NodeOf(SymbolTree->currentIndex());
}

// Moves the tree's selection and leaves the caret alone, since the jump hangs on the clicked
// signal, which setCurrentIndex does not emit. A node the model has no index for changes nothing.
void TSymbolPanel::SelectNode(const TSymbolNode* node) {
    if (const QModelIndex index = model->IndexOf(node); index.isValid()) {
        const QSignalBlocker block(SymbolTree);
        SymbolTree->setCurrentIndex(index);
        SymbolTree->scrollTo(index);
    }
}

// A two-byte letter before the place makes the byte column one larger than the character column.
// Parser positions therefore pass through here on their way to the edit control, and caret
// positions through ByteColumn on their way to the parser.
int TSymbolPanel::CharColumn(int line, int byteColumn) const {
    return editor.SynEditor->CharColumnOf(line, byteColumn);
}

int TSymbolPanel::ByteColumn(int line, int charColumn) const {
    return editor.SynEditor->ByteColumnOf(line, charColumn);
}

void TSymbolPanel::SelectTreeNodeAtCaret(int column, int line) {
    if (Tree.Empty() || ParseInProgress())
        return;
    TSourceParser& parser = owner.Parser();
    if (!parser.Bound())
        return;
    TreeTrackingInProgress = true;
    const int handle = State.ParseHandle;
    const int byteColumn = ByteColumn(line, column);
    // The search is the tree's; the callback gives it the start and end of an entry's scope. The
    // handle is read once above, so that all answers come from the same parse.
    TSymbolNode* best = Tree.NodeAtCaret(line, byteColumn, editor.SynEditor->LineCount(), State.SymbolSortOrder,
                                         [&](intptr_t entry, int& sl, int& sc, int& el, int& ec) {
                                             parser.GetEntryScope(handle, static_cast<int>(entry), &sl, &sc, &el, &ec);
                                         });
    // A node that is already selected is left alone; selecting it again at every tick would scroll
    // the tree back to it while the user looks elsewhere.
    if (best && best != SelectedNode() && !TreeJumpInProgress)
        SelectNode(best);
    TreeTrackingInProgress = false;
}

// Moves the caret to the place of the selected symbol. Data is the number of the parser's entry,
// and a node with 0 there has no place to go to.
void TSymbolPanel::SymbolTreeClick() {
    TSymbolNode* node = SelectedNode();
    if (ParseInProgress() || State.ParseHandle == 0 || !node || node->Data == 0 || !owner.Parser().Bound())
        return;
    TreeJumpInProgress = true;
    // A line still at -1 after the call means no position: the caret stays, but the text gets the
    // focus all the same.
    int line = -1, column = 0;
    owner.Parser().GetLineColumn(static_cast<int>(node->Data), &line, &column, 0);
    if (line != -1)
        host.Navigation().MoveCaretTo(line, CharColumn(line, column));
    editor.SynEditor->setFocus();
    TreeJumpInProgress = false;
    // Needed here because eventFilter follows the caret only for mouse and key events in the text,
    // not for a move made by the program.
    UpdateScopeAtCaret();
}

// Selects the whole scope of the symbol in the text. The caret goes to the end of the scope first
// and the block is set after it, so that the caret move cannot disturb the new selection.
void TSymbolPanel::SymbolTreeDblClick() {
    TSymbolNode* node = SelectedNode();
    if (ParseInProgress() || !node || node->Data == 0 || !owner.Parser().Bound())
        return;
    TreeJumpInProgress = true;
    int sl = -1, sc = 0, el = 0, ec = 0;
    owner.Parser().GetEntryScope(State.ParseHandle, static_cast<int>(node->Data), &sl, &sc, &el, &ec);
    if (sl != -1) {
        editor.SynEditor->SetCaretXY({CharColumn(el, ec), el});
        editor.SynEditor->SetBlockBegin({CharColumn(sl, sc), sl});
        editor.SynEditor->SetBlockEnd({CharColumn(el, ec), el});
    }
    editor.SynEditor->setFocus();
    TreeJumpInProgress = false;
}

void TSymbolPanel::ApplySymbolWindowOptions() {
    const TEditorOptions& o = host.EditorOptions();
    QPalette palette = SymbolTree->palette();
    palette.setColor(QPalette::Text, TColorToQColor(o.SymbolFg, Qt::black));
    palette.setColor(QPalette::Base, TColorToQColor(o.SymbolBg, Qt::white));
    SymbolTree->setPalette(palette);
    QFont font(QString::fromStdString(o.SymbolFontName));
    // exactMatch is false when the named font is not installed; the application's default font is
    // used then, not whatever Qt would pick as nearest.
    if (!QFontInfo(font).exactMatch())
        font = QFont();
    font.setPointSize(o.SymbolFontSize > 0 ? o.SymbolFontSize : 9);
    // Bit 1 is bold and bit 2 italic, so a style of 3 gives both.
    font.setBold(o.SymbolFontStyle & 1);
    font.setItalic(o.SymbolFontStyle & 2);
    SymbolTree->setFont(font);
    // State is left as it is here and changed when the message arrives. Since that comes later
    // from the event loop, the flag set after Post is still in time for the rebuild.
    if (o.SymbolType != State.SymbolFilter) {
        Post(WM_EDITOR_SYMBOLFILTERCHANGED);
        ClearTreeOnRebuild = true;
    }
}

void TSymbolPanel::SetSymbolPanelVisible(bool visible) {
    State.SymbolPanelVisible = visible;
    setVisible(visible);
}

// Answers from State and not from isVisible(), which is also false while the editor's window
// itself is hidden.
bool TSymbolPanel::IsSymbolPanelVisible() const {
    return State.SymbolPanelVisible;
}

// setChecked on an action emits toggled but not triggered, so showing the marks does not run
// SetSortOrder again.
void TSymbolPanel::ShowSortChecks() {
    const int order = State.SymbolSortOrder;
    btn_AlphaSort->setChecked(order == 1);
    btn_TypeSort->setChecked(order == 2);
    btn_LineSort->setChecked(order == 0);
    sortActions[0]->setChecked(order == 1);
    sortActions[1]->setChecked(order == 2);
    sortActions[2]->setChecked(order == 0);
}

void TSymbolPanel::SetSortOrder(int order) {
    State.SymbolSortOrder = order;
    ShowSortChecks();
    host.SetFuncSortType(order == 1 ? 0 : order == 2 ? 1 : 2);
    if (State.ParseHandle != 0)
        RebuildSymbolTree();
}
