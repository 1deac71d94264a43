#pragma once
// Code intelligence as the main window holds it: the source-parser library and its binding state, the parser
// thread and its queue, the parse step and its hand-off to the editors, the parser commands, the symbol panel of
// every editor, the Functions view's link to the parser, and the symbol-window options.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <QObject>

#include "CodeIntelLink.h"
#include "ParseQueue.h"
#include "ParserThread.h"
#include "SourceParser.h"
#include "SymbolPanelOwner.h"
#include "WindowMessage.h"

class TCodeIntelHost;
class TCommandRegistry;
class TSymbolPanel;
class TSymbolPropertiesForm;

class TCodeIntel : public QObject,
                   public TCodeIntelLink,
                   public TParseQueue,
                   public TSymbolPanelOwner,
                   public TMessageTarget {
    Q_OBJECT
public:
    // libraryFile: where the parser library is loaded from (the installation's by default).
    explicit TCodeIntel(TCodeIntelHost& host, std::string libraryFile = {});
    ~TCodeIntel() override;

    // The binding: 1 bound, 0 not loaded, -n the n-th function missing.
    int LoadSourceParser();
    // The first use: loads the parser once, shows the failure once; the thread starts with a success.
    void EnsureParserLoaded();
    int ParserState() const { return parserState.load(); }
    TCParserThread* ParserThread() const { return parserThread.get(); }
    TSourceParser& Parser() override { return parser; }

    // TParseQueue
    void QueueParse(const TRoundItem& item, bool onlyWhenIdle) override;
    void ForgetEditor(TEditorForm* editor) override;
    void EditorCreated(TEditorForm* editor) override;
    void EditorSourceKindChanged(TEditorForm* editor) override;
    void HighlighterFound() override;
    void EditorMessage(TEditorForm* editor, TWindowMessage& message) override;
    void ShowHoverHint(TEditorForm* editor) override;
    void ScopeBarVisibilityChanged(TEditorForm* editor, bool visible) override;
    bool HoverMoved(TEditorForm* editor, int x, int y) override;
    std::string HoverWord(TEditorForm* editor) override;
    void SetReparseNeeded(TEditorForm* editor, bool needed) override;
    // The request as the queue takes it; false when refused (no thread, busy while only-if-idle, blocked).
    bool Queue(TEditorForm* editor, const std::string& fileName, bool onlyWhenIdle) override;
    // The include folders of a request as the option gets them: last first, each ending in a separator.
    static std::vector<std::string> OptionFolders(const std::vector<std::string>& folders);

    bool IsParserIdle() const override;
    void ResumeParserIfIdle() override;
    void ParseFile(const std::string& fileName) override;
    void ShowFileProperties(const std::string& fileName) override;
    // The dependency text made relative to the file's folder, without repeats.
    static std::vector<std::string> DependencyNames(const std::string& text, const std::string& fileName);
    TSymbolPanel* PanelOf(TEditorForm* editor) const;
    int TickCount() const { return parseTickCount; }

    // TCodeIntelLink
    bool HasParserThread() override { return parserThread != nullptr; }
    void StopParserThreadAndWait() override;
    bool IsSymbolPanelVisible() override;
    void SetSymbolPanelVisible(bool visible) override;
    void RefreshSymbolsTimerTimer() override;
    // WM_QV_FILEPARSED: a symbol panel's parse of an editor's file ended.
    void FileParsed(const std::string& file, int64_t handle);
    // The parser's own messages (WM_QV_FILEPARSED), posted to this object.
    void Dispatch(TWindowMessage& message) override;
    void ParseProject() override;
    void ResetFunctionView() override;
    void AttachFuncView();
    void ClearFunctionView() override;
    void ShowSymbolProperties() override;
    void ShowCodeTemplateList() override;

    // The Search menu's jumps, Go to Scope and All Symbols, the Edit menu's Code Templates and the parser panel's
    // three commands.
    void RegisterCommands(TCommandRegistry& commands);
    // The parser commands: whether each is enabled, and running one (0 Pause Parse, 1 Reparse, 2 Clear All
    // Symbols).
    bool ParserCommandEnabled(int command);
    void RunParserCommand(int command);
    // The jumps on the active editor: 0 definition, 1 declaration, 2 reference; Go to Scope. Enabled while an
    // editor is active; each does nothing in an editor without a parse result.
    bool JumpCommandsEnabled();
    void JumpToSymbol(int kind);
    void GotoScope();
    // All Symbols..., enabled while the parser library is bound.
    bool AllSymbolsEnabled() { return ParserState() == 1; }
    void ShowAllSymbols();

    // The dialog's state into the options, then into every editor (the active one first).
    void ApplySymbolProperties(TSymbolPropertiesForm& dialog);
    // Tests: waits until the parser thread is idle and every hand-off has run (serving the main thread).
    void WaitUntilIdle();
    // Tests: Pause Parse, and whether it holds a parse once the thread waits (not begun, or its result not handed
    // over); false, the thread resumed, when the parse had ended before it.
    bool PauseHoldingAParse();

    // The process-wide lookup the highlighter libraries call through the cell.
    static int FindSymbolCallback(int a, int b, int c);
    // The handle of the editor being painted, for the lookup.
    std::atomic<int> PaintedHandle{0};
    void SetPaintedHandle(int handle) override { PaintedHandle.store(handle); }

protected:
    bool event(QEvent* event) override;

private:
    void ParseSourceFile(TParseRequest& request);
    void HandOff(TEditorForm* editor, uint64_t serial, int handle);
    bool EditorAlive(TEditorForm* editor, uint64_t serial) const;
    void PauseParse();
    void Reparse();
    void ClearAllSymbols();

    TCodeIntelHost& host;
    std::string libraryFile;
    TSourceParser parser;
    std::atomic<int> parserState{0};
    std::unique_ptr<TCParserThread> parserThread;
    std::map<TEditorForm*, TSymbolPanel*> panels;
    // The editors a hand-off may still reach, by serial (read on the worker).
    mutable std::mutex liveLock;
    std::map<TEditorForm*, uint64_t> live;
    uint64_t nextSerial = 0;
    int parseTickCount = 0;
    std::atomic<int> handOffsPending{0};
};
