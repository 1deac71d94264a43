/*
 * One object plays both hosts and is its own navigation: Navigation() returns the object itself,
 * so a jump requested through it lands in the same records. A test fills the public fields that
 * serve as answers, runs the code, then reads the fields that collected the requests. The editors,
 * queue and panels are plain pointers that nothing here creates or deletes, so the test keeps them
 * alive while they are set.
 */
#pragma once
// A main window as the editors and code intelligence see it, for tests and benchmarks: no highlighters, C and
// C++ files by their extension, and records of what code intelligence asked of it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CodeIntelHost.h"
#include "EditorForm.h"
#include "EditorHost.h"
#include "EditorLink.h"
#include "EditorOptions.h"

class TCodeIntelTestHost : public TEditorHost, public TCodeIntelHost, public TNavigation {
public:
    // TEditorHost
    const TEditorOptions& LoadEditorOptions() override { return options; }
    TSynCustomHighlighter* FindHighlighter(const std::string&) override { return nullptr; }
    // The match is case-sensitive and covers just these three endings: "a.cpp" passes, "A.CPP" and
    // "a.hpp" do not.
    bool IsCppFile(const std::string& f) override {
        return f.ends_with(".c") || f.ends_with(".cpp") || f.ends_with(".h");
    }
    // A reversed copy: editors {a, b, c} gives {c, b, a}, and changing the result leaves the field
    // alone.
    std::vector<TEditorForm*> EditorsLastToFirst() override { return {editors.rbegin(), editors.rend()}; }
    void SetActiveEditor(TEditorForm* e) override { active = e; }
    void SetCloseAborted() override {}
    void RenameFileTab(const std::string&, const std::string&) override {}
    void RemoveFileTab(const std::string&) override {}
    void SetEditorModified(TEditorForm*, bool) override {}
    bool FullScreen() const override { return false; }
    std::optional<TSaveDialogResult> ChooseSaveName(const TSaveDialogRequest&) override { return std::nullopt; }
    std::string SaveFilter() const override { return {}; }
    std::string OpenFileDir() const override { return {}; }
    void SetOpenFileDir(const std::string&) override {}
    void AddToRecentFiles(const std::string&) override {}
    int AskFileChanged(const std::string&, bool) override { return 7; }
    TParseQueue* ParseQueue() override { return queue; }
    QWidget* DialogOwner() override { return nullptr; }
    void DropFiles(const std::vector<std::string>&) override {}
    // TCodeIntelHost
    std::string InstallDir() override { return {}; }
    TEditorForm* ActiveEditor() override { return active; }
    std::vector<std::string> IncludeFolders() override { return folders; }
    TNavigation& Navigation() override { return *this; }
    // The same object LoadEditorOptions returns, so a change made through this reference shows
    // there too.
    TEditorOptions& EditorOptions() override { return options; }
    void ParserButtonsChanged() override {}
    TParserStatusPanel* ParserPanel() override { return parserPanel; }
    void AutoSaveStep() override { ++autoSaveSteps; }
    void PostFileParsed(const std::string& f, int h) override { parsed.emplace_back(f, h); }
    void SetFuncSortType(int value) override { funcSortType = value; }
    // Each call replaces the names of the one before.
    void ShowFilePropertiesDialog(const std::string&, const std::vector<std::string>& names) override {
        dependencies = names;
    }
    TFuncViewForm* FuncView() override { return funcView; }
    // TNavigation
    bool HighlightLine(const std::string&, int, int) override { return true; }
    void SetTrackCursor(bool) override {}
    bool OpenFileAtLine(const std::string& f, int line, int column) override {
        jumps.push_back(f + ":" + std::to_string(line) + ":" + std::to_string(column));
        return true;
    }
    void MoveCaretTo(int line, int column) override {
        // SetCaretXY takes the column first, and a column below 1 becomes 1: MoveCaretTo(5, 0)
        // passes {1, 5}.
        if (active)
            active->SynEditor->SetCaretXY({column > 0 ? column : 1, line});
    }

    TEditorOptions options;
    TParseQueue* queue = nullptr;
    std::vector<TEditorForm*> editors;
    TEditorForm* active = nullptr;
    std::vector<std::string> folders;
    std::vector<std::pair<std::string, int>> parsed;
    std::vector<std::string> jumps, dependencies;
    TFuncViewForm* funcView = nullptr;
    TParserStatusPanel* parserPanel = nullptr;
    // The -1 stays until SetFuncSortType is called.
    int autoSaveSteps = 0, funcSortType = -1;
};
