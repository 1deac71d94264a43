/*
 * Keeps the source-parser library, its worker thread and the editors' symbol panels working
 * together. Queue builds a request on the main thread, ParseSourceFile parses it on the worker,
 * and the resulting handle comes back through a posted HandOff to the editor's panel. Nothing can
 * be queued until EnsureParserLoaded has bound the library and started the thread. The worker
 * stays away from panels; it asks live, under liveLock, whether an editor is still open.
 * Highlighters reach the symbols through FindSymbolCallback, which answers for the handle in
 * PaintedHandle.
 */
#include "CodeIntel.h"

#include <filesystem>

#include <QComboBox>
#include <QTreeWidget>

#include "AllSymbolsForm.h"
#include "CodeIntelHost.h"
#include "CodeTemplates.h"
#include "CommandRegistry.h"
#include "Completion.h"
#include "EditorLink.h"
#include "EditorOptions.h"
#include "FileCommands.h"
#include "FuncViewForm.h"
#include "HoverHint.h"
#include "Language.h"
#include "MainThreadCalls.h"
#include "MainThreadWait.h"
#include "ParseSnapshot.h"
#include "ParserStatusPanel.h"
#include "Path.h"
#include "Project.h"
#include "PromptService.h"
#include "ScopeBar.h"
#include "SymbolPanel.h"
#include "SymbolPropertiesForm.h"
#include "SynEdit.h"
#include "WaitCursor.h"
#include "symparse.h"

namespace {

// The one controller the highlighter libraries' lookup reaches (a C callback carries no context).
std::atomic<TCodeIntel*> lookupOwner{nullptr};

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

TCodeIntel::TCodeIntel(TCodeIntelHost& host, std::string file) : host(host), libraryFile(std::move(file)) {
    if (libraryFile.empty())
        libraryFile = SourceParserFile(host.InstallDir());
    lookupOwner.store(this);
    AttachFuncView();
}

TCodeIntel::~TCodeIntel() {
    // The worker never waits for the main thread, so it is joined here without serving; hand-offs still queued
    // go with this object. It is joined before the pointer is released: a parse under way still reaches it.
    if (parserThread) {
        parserThread->Stop();
        parserThread->Wait();
    }
    parserThread.reset();
    SymbolLookupCell.store(nullptr);
    // Cleared only if the pointer still names this object, so a controller made later keeps its
    // registration. self is a copy because the call writes to its first argument when the
    // comparison fails.
    TCodeIntel* self = this;
    lookupOwner.compare_exchange_strong(self, nullptr);
    parser.Free();
}

void TCodeIntel::AttachFuncView() {
    // The lambda looks up the active editor on each call, so the name follows the editor in front;
    // without one it is empty.
    if (TFuncViewForm* view = host.FuncView())
        view->Attach(&parser, &host.Navigation(), [this] {
            TEditorForm* e = host.ActiveEditor();
            return e ? ViewOf(*e).GetFileName() : std::string();
        });
}

// ---------------------------------------------------------------------------------------------------------
// Binding

int TCodeIntel::LoadSourceParser() {
    return parser.Load(libraryFile);
}

void TCodeIntel::EnsureParserLoaded() {
    // 0 means not tried yet, 1 bound, -1 failed. A failure is kept too, so the message box comes
    // once and later calls return here.
    if (parserState.load() != 0)
        return;
    if (LoadSourceParser() <= 0) {
        parserState.store(-1);
        PromptService().MessageBox(LanguageText("msg_info", 76026, "Fail to load source parser library."),
                                   ApplicationTitle(), MB_OK | MB_ICONERROR);
        return;
    }
    // The thread must exist before InitSymParseDll, which is given the address of its StopWord.
    // The state turns to 1 last, since ParseSourceFile drops requests while it is 0 or less.
    parserThread = std::make_unique<TCParserThread>([this](TParseRequest& r) { ParseSourceFile(r); });
    parser.InitSymParseDll(&parserThread->StopWord, 0);
    parserState.store(1);
    host.ParserButtonsChanged();
}

void TCodeIntel::HighlighterFound() {
    EnsureParserLoaded();
}

// ---------------------------------------------------------------------------------------------------------
// Editors

void TCodeIntel::EditorCreated(TEditorForm* editor) {
    // Serials start at 1, so 0 never belongs to an editor. A new editor may get the address of a
    // closed one; the serial then keeps an old parse result from reaching it.
    const uint64_t serial = ++nextSerial;
    auto* panel = new TSymbolPanel(*editor, *this, host, serial);
    panels[editor] = panel;
    std::lock_guard guard(liveLock);
    live[editor] = serial;
}

void TCodeIntel::ForgetEditor(TEditorForm* editor) {
    if (TSymbolPanel* panel = PanelOf(editor))
        panel->Detach();
    panels.erase(editor);
    std::lock_guard guard(liveLock);
    // Once the editor is out of live, requests still queued for it are skipped by ParseSourceFile,
    // and a result already on its way is dropped by HandOff.
    live.erase(editor);
}

void TCodeIntel::EditorSourceKindChanged(TEditorForm* editor) {
    TSymbolPanel* panel = PanelOf(editor);
    if (!panel || ViewOf(*editor).IsCppSource())
        return;
    panel->SetSymbolPanelVisible(false);
    panel->ScopeBar->SetScopeBarVisible(false);
    panel->EnableJumpCommands(-1);
}

void TCodeIntel::EditorMessage(TEditorForm* editor, TWindowMessage& message) {
    if (TSymbolPanel* panel = PanelOf(editor))
        panel->Dispatch(message);
}

void TCodeIntel::ShowHoverHint(TEditorForm* editor) {
    if (TSymbolPanel* panel = PanelOf(editor))
        panel->Hover->ShowHoverHint();
}

void TCodeIntel::ScopeBarVisibilityChanged(TEditorForm* editor, bool visible) {
    if (TSymbolPanel* panel = PanelOf(editor))
        panel->ScopeBar->SetScopeBarVisible(visible);
}

bool TCodeIntel::HoverMoved(TEditorForm* editor, int x, int y) {
    TSymbolPanel* panel = PanelOf(editor);
    return panel && panel->Hover && panel->Hover->MouseMoved(x, y);
}

std::string TCodeIntel::HoverWord(TEditorForm* editor) {
    TSymbolPanel* panel = PanelOf(editor);
    return panel ? panel->State.HintText : std::string();
}

void TCodeIntel::SetReparseNeeded(TEditorForm* editor, bool needed) {
    if (TSymbolPanel* panel = PanelOf(editor)) {
        panel->State.NeedsReparse = needed;
        // The parse a load asked for reads the snapshot it made of the file, which holds the text.
        if (!needed)
            panel->State.SnapshotBehind = false;
    }
}

TSymbolPanel* TCodeIntel::PanelOf(TEditorForm* editor) const {
    // A null editor is never a key, as EditorCreated builds the panel from a reference to it.
    // Callers can therefore pass host.ActiveEditor() unchecked and take a non-null panel as proof
    // of an editor.
    auto it = panels.find(editor);
    return it == panels.end() ? nullptr : it->second;
}

bool TCodeIntel::EditorAlive(TEditorForm* editor, uint64_t serial) const {
    std::lock_guard guard(liveLock);
    auto it = live.find(editor);
    return it != live.end() && it->second == serial;
}

bool TCodeIntel::IsSymbolPanelVisible() {
    TSymbolPanel* panel = PanelOf(host.ActiveEditor());
    return panel && panel->IsSymbolPanelVisible();
}

void TCodeIntel::SetSymbolPanelVisible(bool visible) {
    if (TSymbolPanel* panel = PanelOf(host.ActiveEditor()))
        panel->SetSymbolPanelVisible(visible);
}

// ---------------------------------------------------------------------------------------------------------
// The queue

std::vector<std::string> TCodeIntel::OptionFolders(const std::vector<std::string>& folders) {
    std::vector<std::string> out;
    // Walks from the back: {"a", "", "b/"} becomes {"b/", "a/"}. The empty entry is skipped before
    // back() is called, which needs a non-empty string.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        if (it->empty())
            continue;
        std::string folder = *it;
        if (folder.back() != '/' && folder.back() != '\\')
            folder += '/';
        out.push_back(std::move(folder));
    }
    return out;
}

void TCodeIntel::QueueParse(const TRoundItem& item, bool onlyWhenIdle) {
    Queue(item.Editor, item.FileName, onlyWhenIdle);
}

bool TCodeIntel::Queue(TEditorForm* editor, const std::string& fileName, bool onlyWhenIdle) {
    if (!parserThread)
        return false;
    if (onlyWhenIdle && !parserThread->IsSuspended())
        return false;
    auto request = std::make_unique<TParseRequest>();
    request->Editor = editor;
    request->FileName = fileName;
    // The folders are read now, on the main thread, and travel with the request; the worker does
    // not call the host for them.
    request->IncludeFolders = OptionFolders(host.IncludeFolders());
    if (editor) {
        {
            std::lock_guard guard(liveLock);
            auto it = live.find(editor);
            // An editor missing from live gets serial 0, which EditorAlive never matches, so the
            // worker drops the request without parsing.
            request->EditorSerial = it == live.end() ? 0 : it->second;
        }
        if (TSymbolPanel* panel = PanelOf(editor))
            request->InProgress = panel->InProgressMark();
        // A "<file>~" that is not our snapshot is the user's own: the library reads the file itself.
        request->IgnoreSnapshot = Exists(TParseSnapshot::PathOf(fileName)) && !TParseSnapshot::IsOurs(fileName);
    } else {
        // A file without an editor is read from disk: no snapshot is written for it, and a stale one is not read.
        request->IgnoreSnapshot = true;
    }
    if (!parserThread->Push(std::move(request)))
        return false;
    host.ParserButtonsChanged();
    return true;
}

bool TCodeIntel::IsParserIdle() const {
    return parserThread && parserThread->IsSuspended();
}

void TCodeIntel::ResumeParserIfIdle() {
    if (IsParserIdle())
        parserThread->Resume();
}

void TCodeIntel::ParseSourceFile(TParseRequest& request) {
    if (parserState.load() <= 0)
        return;
    if (request.Editor) {
        if (!EditorAlive(request.Editor, request.EditorSerial))
            return;
        if (request.InProgress)
            request.InProgress->store(true);
    }
    const int option = parser.NewOption();
    parser.SetOption(option, SYMPARSE_OPTION_INCLUDE_DEPTH, 4);
    if (request.IgnoreSnapshot)
        parser.SetOption(option, SYMPARSE_OPTION_IGNORE_SNAPSHOT, 1);
    for (const std::string& folder : request.IncludeFolders)
        parser.AddPath(option, folder.c_str());
    // The cell stays empty while the library parses, so a highlighter reading it then finds no
    // symbol lookup. It is filled again before a pause can hold the result, so lookups work during
    // the pause.
    SymbolLookupCell.store(nullptr);
    const int handle = parser.Parse(request.FileName.c_str(), option, request.Flag);
    parser.DeleteOption(option);
    SymbolLookupCell.store(&TCodeIntel::FindSymbolCallback);
    // A paused thread holds the result until it is resumed.
    if (!parserThread->HoldWhilePaused()) {
        // No hand-off is posted on this path, so the mark is cleared here; otherwise the parse
        // would go on counting as running.
        if (request.InProgress)
            request.InProgress->store(false);
        return;
    }
    // Counted before posting, while the thread is still busy. WaitUntilIdle then can't meet a
    // suspended thread and a zero count in between.
    ++handOffsPending;
    TEditorForm* editor = request.Editor;
    const uint64_t serial = request.EditorSerial;
    auto inProgress = request.InProgress;
    PostToMainThread(this, [this, editor, serial, handle, inProgress] {
        if (editor)
            HandOff(editor, serial, handle);
        if (inProgress)
            inProgress->store(false);
        // The active editor is repainted whichever file was parsed, even for a request without an
        // editor, so that its symbols are looked up again.
        if (TEditorForm* active = host.ActiveEditor())
            ViewOf(*active).SynEditor->viewport()->update();
        --handOffsPending;
    });
}

void TCodeIntel::HandOff(TEditorForm* editor, uint64_t serial, int handle) {
    // The editor may have closed meanwhile: then the result is dropped.
    if (!EditorAlive(editor, serial))
        return;
    if (TSymbolPanel* panel = PanelOf(editor)) {
        panel->SetParseHandle(handle);
    }
}

void TCodeIntel::StopParserThreadAndWait() {
    if (!parserThread)
        return;
    parserThread->Stop();
    // The wait serves the main thread, unlike the destructor's plain Wait, so posted calls still
    // run. The thread object is released only after it has finished.
    WaitServing([this] { return parserThread->Finished(); });
    parserThread.reset();
}

void TCodeIntel::WaitUntilIdle() {
    // An idle thread isn't enough: its last result may still wait as a posted call, which
    // handOffsPending counts until the call has finished.
    WaitServing([this] { return (!parserThread || parserThread->IsSuspended()) && handOffsPending.load() == 0; });
}

bool TCodeIntel::PauseHoldingAParse() {
    PauseParse();
    if (!parserThread || !parserThread->IsPaused())
        return false;
    // The pause holds once the worker waits: before its next request, or before the hand-off of its parse.
    WaitServing([this] { return parserThread->IsWaiting(); });
    // A request still pending with no hand-off on its way means the pause caught a parse.
    // Otherwise the pause came too late, and the thread is resumed so that it isn't left paused.
    if (parserThread->HasPending() && handOffsPending.load() == 0)
        return true;
    parserThread->Resume();
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Files without an editor

void TCodeIntel::ParseProject() {
    if (parserState.load() == 0)
        EnsureParserLoaded();
    if (!CurrentProject)
        return;
    std::vector<std::string> files;
    CurrentProject->GetFileList({}, files);
    for (const std::string& f : files)
        if (host.IsCppFile(f) && Exists(f))
            Queue(nullptr, f, false);
}

void TCodeIntel::ParseFile(const std::string& fileName) {
    if (parserState.load() == 0 || !host.IsCppFile(fileName) || !Exists(fileName))
        return;
    Queue(nullptr, fileName, false);
}

std::vector<std::string> TCodeIntel::DependencyNames(const std::string& text, const std::string& fileName) {
    std::vector<std::string> names;
    const std::string folder = ExtractFileDir(fileName);
    size_t pos = 0;
    for (;;) {
        // Each name ends with the two characters $`, so text after the last mark is dropped:
        // "a.h$`b.h" gives only a.h. This also drops a last name cut short by the size of
        // ShowFileProperties' buffer.
        const size_t mark = text.find("$`", pos);
        if (mark == std::string::npos)
            break;
        std::string name = text.substr(pos, mark - pos);
        pos = mark + 2;
        // The path is made relative before the search for repeats, so names are compared in the
        // form the dialog shows. Without a folder the name stays absolute.
        if (!name.empty() && name[0] == '/' && !folder.empty())
            name = MakeRelativePath(folder, name);
        // Names differing in case are two files here.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

void TCodeIntel::ShowFileProperties(const std::string& fileName) {
    std::vector<std::string> names;
    if (parser.Bound()) {
        std::string buffer(10240, '\0');
        parser.GetFileDependency(fileName.c_str(), buffer.data(), 10240);
        // Cuts at the first zero byte. If the library filled the whole buffer, find returns npos
        // and min keeps all 10240 characters.
        buffer.resize(std::min(buffer.find('\0'), buffer.size()));
        names = DependencyNames(buffer, fileName);
    }
    host.ShowFilePropertiesDialog(fileName, names);
}

// ---------------------------------------------------------------------------------------------------------
// Commands

bool TCodeIntel::ParserCommandEnabled(int command) {
    if (!parserThread || parserThread->IsBlocked())
        return false;
    switch (command) {
    case 0:
        return true;
    case 1:
        return parserThread->IsSuspended();
    case 2:
        // A paused thread counts as suspended too but may still hold requests. Clearing needs an
        // empty queue as well, the same test ClearAllSymbols makes itself.
        return parserThread->IsSuspended() && !parserThread->HasPending();
    default:
        return false;
    }
}

void TCodeIntel::RunParserCommand(int command) {
    switch (command) {
    case 0:
        PauseParse();
        break;
    case 1:
        Reparse();
        break;
    case 2:
        ClearAllSymbols();
        break;
    default:
        break;
    }
    host.ParserButtonsChanged();
}

void TCodeIntel::PauseParse() {
    // An idle or already paused parser is left as it is, and so is the status text.
    if (!parserThread || parserThread->IsSuspended())
        return;
    parserThread->Pause();
    if (TParserStatusPanel* panel = host.ParserPanel())
        panel->ClearHint();
}

void TCodeIntel::Reparse() {
    if (!parserThread || !parserThread->IsSuspended())
        return;
    // Requests left by a pause are continued, and nothing is cleared or queued anew. Only an empty
    // queue leads to the full parse of project and editors.
    if (parserThread->HasPending()) {
        parserThread->Resume();
        return;
    }
    // Must come before ParseProject: ClearAllSymbols returns at once when requests are pending.
    ClearAllSymbols();
    ParseProject();
    for (TEditorForm* editor : host.EditorsLastToFirst()) {
        const std::string file = ViewOf(*editor).GetFileName();
        if (!host.IsCppFile(file) || !Exists(file))
            continue;
        TParseSnapshot::Make(file);
        Queue(editor, file, false);
    }
}

void TCodeIntel::ClearAllSymbols() {
    if (!parserThread || !parserThread->IsSuspended() || parserThread->HasPending())
        return;
    // The panels give up their handles before the library drops the symbols those refer to.
    for (TEditorForm* editor : host.EditorsLastToFirst())
        if (TSymbolPanel* panel = PanelOf(editor))
            panel->SetParseHandle(0);
    if (parser.Bound()) {
        TWaitCursor wait;
        // While the thread is blocked, ParserCommandEnabled refuses all three parser commands, so
        // none can start during the clearing.
        parserThread->SetBlocked(true);
        parser.ClearAllSymbols();
        parserThread->SetBlocked(false);
    }
}

void TCodeIntel::RefreshSymbolsTimerTimer() {
    ++parseTickCount;
    TEditorForm* active = host.ActiveEditor();
    if (TSymbolPanel* panel = PanelOf(active))
        panel->ParseTimerTick(parseTickCount);
    // Every editor's snapshot catches up with its text, in front or not: it is what a crash keeps of the text.
    for (const auto& [editor, panel] : panels)
        panel->KeepSnapshotUpToDate(editor == active);
    host.AutoSaveStep();
}

void TCodeIntel::FileParsed(const std::string& file, int64_t handle) {
    AttachFuncView();
    if (TFuncViewForm* view = host.FuncView())
        view->RefreshFile(file, static_cast<int>(handle));
}

void TCodeIntel::ResetFunctionView() {
    AttachFuncView();
    if (TFuncViewForm* view = host.FuncView())
        view->ResetTree();
}

void TCodeIntel::ClearFunctionView() {
    if (TFuncViewForm* view = host.FuncView())
        view->Clear();
}

int TCodeIntel::FindSymbolCallback(int a, int b, int c) {
    TCodeIntel* self = lookupOwner.load();
    // 5 is the answer when the parser can't be asked: no controller, no bound function, or lookups
    // suspended, as IsNoAssistPosition does around its query.
    if (SymbolLookupSuspended.load() || !self || !self->parser.FindSymbol)
        return 5;
    // The C callback brings no editor, so PaintedHandle tells which parse result the question is
    // about; it has to be set before an editor is painted.
    return self->parser.FindSymbol(self->PaintedHandle.load(), a, b, c);
}

// ---------------------------------------------------------------------------------------------------------
// Symbol-window options

void TCodeIntel::ShowSymbolProperties() {
    TSymbolPropertiesForm dialog(host.DialogOwner(), host.EditorOptions());
    // Apply and OK take the same path, so changes already applied stay when the dialog is then
    // cancelled.
    dialog.OnApply = [this, &dialog] { ApplySymbolProperties(dialog); };
    if (dialog.exec() == QDialog::Accepted)
        ApplySymbolProperties(dialog);
}

void TCodeIntel::ApplySymbolProperties(TSymbolPropertiesForm& dialog) {
    TEditorOptions& o = host.EditorOptions();
    const QFont font = dialog.TreeView->font();
    o.SymbolFg = dialog.FgColor;
    // A font sized in pixels reports a point size of -1; the size already in the options is then
    // kept.
    o.SymbolFontSize = font.pointSize() > 0 ? font.pointSize() : o.SymbolFontSize;
    o.SymbolFontStyle = SymbolFontStyleBits(font.bold(), font.italic());
    o.SymbolFontName = dialog.FontName;
    o.SymbolBg = dialog.BgColor;
    o.SymbolType = static_cast<int>(dialog.GetTypeMask());
    o.ShowSymbol = dialog.ShowAtStartup;
    o.SymbolSort = dialog.StartupSort;
    TEditorForm* active = host.ActiveEditor();
    if (TSymbolPanel* panel = PanelOf(active))
        panel->ApplySymbolWindowOptions();
    for (TEditorForm* editor : host.EditorsLastToFirst())
        if (editor != active)
            if (TSymbolPanel* panel = PanelOf(editor))
                panel->ApplySymbolWindowOptions();
}

bool TCodeIntel::event(QEvent* event) {
    return DeliverPostedMessage(*this, event) || QObject::event(event);
}

void TCodeIntel::Dispatch(TWindowMessage& message) {
    if (message.Msg == WM_QV_FILEPARSED)
        FileParsed(message.Text, message.LParam);
}

void TCodeIntel::RegisterCommands(TCommandRegistry& commands) {
    const auto jumpsEnabled = [this] { return JumpCommandsEnabled(); };
    // The place in this array is the kind JumpToSymbol gets: 0 definition, 1 declaration, 2
    // reference. The lambdas capture kind by value because they outlive the loop.
    const char* jumps[] = {"act_GotoDefinition", "act_GotoDeclaration", "act_GotoReference"};
    for (int kind = 0; kind < 3; ++kind)
        commands.Bind(
            jumps[kind], [this, kind] { JumpToSymbol(kind); }, jumpsEnabled);
    commands.Bind(
        "act_GotoScopeMenu", [this] { GotoScope(); }, jumpsEnabled);
    commands.Bind(
        "act_AllSymbolsMenu", [this] { ShowAllSymbols(); }, [this] { return AllSymbolsEnabled(); });
    commands.Bind(
        "act_CodeTemplates", [this] { ShowCodeTemplateList(); }, [] { return true; });
    // The parser commands' states also set the parser panel's buttons.
    const char* parserCommands[] = {"act_PauseParse", "act_Reparse", "act_ClearAllSymbols"};
    // The index serves as command number for ParserCommandEnabled and RunParserCommand and as
    // TParserButton, so these orders must stay the same.
    for (int i = 0; i < 3; ++i)
        commands.BindAction(
            parserCommands[i],
            [this, i](TAction&) {
                // Tested again when the command runs, as the parser may have started or stopped
                // since the action's state was last updated.
                if (!ParserCommandEnabled(i))
                    return;
                RunParserCommand(i);
            },
            [this, i](TAction& action) {
                const bool enabled = ParserCommandEnabled(i);
                action.setEnabled(enabled);
                if (TParserStatusPanel* panel = host.ParserPanel())
                    panel->SetEnabled(static_cast<TParserButton>(i), enabled);
            });

    commands.Place("menu_Edit", 4, {"act_CodeTemplates"});
    commands.Place("menu_Search", 2, {"act_GotoScopeMenu", "act_AllSymbolsMenu"}, 1); // after Go to Line
    commands.Place("menu_Search", 6, {"act_GotoDefinition", "act_GotoDeclaration", "act_GotoReference"});
    commands.Place("menu_Tools", 2, {"menu_CodeParser"});
    commands.Place("menu_CodeParser", 1, {"act_PauseParse", "act_Reparse", "act_ClearAllSymbols"});
}

bool TCodeIntel::JumpCommandsEnabled() {
    return host.ActiveEditor() != nullptr;
}

void TCodeIntel::JumpToSymbol(int kind) {
    if (TSymbolPanel* panel = PanelOf(host.ActiveEditor()))
        panel->ScopeBar->JumpToSymbol(kind);
}

void TCodeIntel::GotoScope() {
    // At once, also while a parse runs: the keys typed next are meant for the scopes, not for the text. Until the
    // parse ends the last one's scopes are offered, and a choice waits for the parse's own list (TScopeBar).
    TEditorForm* editor = host.ActiveEditor();
    TSymbolPanel* panel = PanelOf(editor);
    if (!panel || !ViewOf(*editor).IsCppSource())
        return;
    TScopeBar& bar = *panel->ScopeBar;
    if (panel->State.ScopeBarVisible) {
        bar.FocusScopeEdit();
        return;
    }
    TAllSymbolsForm dialog(&ViewOf(*editor).Window());
    dialog.SetTitle(false);
    dialog.SetEntries(bar.ScopeEntries);
    // Entry numbers belong to one parse. Once the scopes are out of date no text is asked for with
    // them, and ScopesReloaded later gives the dialog the new entries.
    dialog.EntryText = [this, &bar](intptr_t entry) {
        return bar.ScopesCurrent() ? parser.GetEntryText(static_cast<int>(entry), 0) : nullptr;
    };
    dialog.EntriesCurrent = [&bar] { return bar.ScopesCurrent(); };
    bar.ScopesReloaded = [&dialog, &bar] { dialog.ReplaceEntries(bar.ScopeEntries); };
    const int result = dialog.exec();
    // The callback refers to the dialog on this stack, so it must be gone before the method
    // returns.
    bar.ScopesReloaded = nullptr;
    if (result == QDialog::Accepted && dialog.SelectedEntry() != 0 && bar.ScopesCurrent()) {
        // line stays -1 if the library sets no position, and the caret is then left where it is.
        // CharColumn turns the parser's byte column into a character column.
        int line = -1, column = 0;
        parser.GetLineColumn(static_cast<int>(dialog.SelectedEntry()), &line, &column, 0);
        if (line != -1)
            host.Navigation().MoveCaretTo(line, panel->CharColumn(line, column));
        panel->UpdateScopeAtCaret();
        ViewOf(*editor).SynEditor->setFocus();
    }
}

void TCodeIntel::ShowAllSymbols() {
    if (!parser.Bound())
        return;
    TAllSymbolsForm dialog(host.DialogOwner());
    dialog.SetTitle(true);
    const char* text = parser.GetAllScopeEntries(1);
    if (!text)
        return;
    // Copied first, so that nothing depends on the library's own text once it has been called
    // again.
    const std::string copy = text;
    parser.GetAllScopeEntries(0);
    dialog.SetEntries(ReadScopeEntries(copy));
    dialog.EntryText = [this](intptr_t entry) { return parser.GetEntryText(static_cast<int>(entry), 0); };
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (const intptr_t entry = dialog.SelectedEntry()) {
        int line = -1, column = 0;
        // Unlike in GotoScope the returned file name matters, as the symbol may lie in another
        // file; without a name nothing is opened.
        if (const char* file = parser.GetLineColumn(static_cast<int>(entry), &line, &column, 1))
            host.Navigation().OpenFileAtLine(file, line, column);
    }
    // The active editor is asked for again, because opening the file may have brought another one
    // to the front.
    if (TSymbolPanel* panel = PanelOf(host.ActiveEditor())) {
        panel->UpdateScopeAtCaret();
        ViewOf(*host.ActiveEditor()).SynEditor->setFocus();
    }
}

void TCodeIntel::ShowCodeTemplateList() {
    TEditorForm* editor = host.ActiveEditor();
    TSymbolPanel* panel = PanelOf(editor);
    if (!panel)
        return;
    TEditorView& view = ViewOf(*editor);
    const TCodeTemplates* templates = view.LoadedCodeTemplates();
    // Without loaded templates the list gets an empty map.
    panel->Completion->ShowCodeTemplateList(templates ? templates->Templates : TCodeTemplates::TMap());
    view.SynEditor->setFocus();
}
