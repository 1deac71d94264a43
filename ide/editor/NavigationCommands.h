#pragma once
// The Search menu's moves: back and forward through the cursor history, Go to Line, the ten bookmarks with their
// menus, column selection and Open Relative File. They act on the active editor of the editors' subsystem.
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMenu;
class QObject;
class TCommandRegistry;
class TEditorForm;
class TFileCommands;

class TNavigationCommands {
public:
    explicit TNavigationCommands(TFileCommands& editors);
    ~TNavigationCommands();

    // The commands (execution and update) and the bookmark menus (the Search menu's submenus and the tool
    // buttons' menus).
    void RegisterCommands(TCommandRegistry& commands);

    void GotoHistoryEntry(bool back);
    void GotoLine();
    void ToggleBookmark();
    void SetMarker(int n);
    void GotoMarker(int n);
    void ClearAllBookmarks();
    void ToggleColumnSelection(bool on);
    // False when nothing was opened (the message has been shown).
    bool OpenRelativeFile();
    // Check marks of the Toggle Bookmark entries, captions of the Go to Bookmark entries.
    void CheckBookmarkItems();
    void FillGotoBookmarkItems();

    // The Go to Line dialog (line count, current line) -> the chosen line; nullopt when cancelled. Tests stand in.
    std::function<std::optional<int>(int lineCount, int currentLine)> GotoLineDialog;

    QMenu* GBookMarkPopupMenu = nullptr;

private:
    // Opens a candidate of Open Relative File; true when it opened.
    bool TryRelative(const std::string& candidate, const std::string& current, const std::string& base);

    TFileCommands& editors;
    // The menus' connections end with this object.
    std::unique_ptr<QObject> context;
};
