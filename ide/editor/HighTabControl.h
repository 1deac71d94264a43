#pragma once
// The file tab bar: one tab per open editor, found by its editor's title (the full path), never by its text.
// It draws its own tabs (read-only files in red, project files with a grey band), lets the user drag a tab to
// another place, closes the active file on a double click and offers the tab menu on a right click.
#include <functional>
#include <string>

#include <QTabBar>

class TEditorForm;

class THighTabControl : public QTabBar {
    Q_OBJECT
public:
    explicit THighTabControl(QWidget* parent = nullptr);

    void ShowFileTab(const std::string& path, TEditorForm* editor);
    void RemoveFileTab(const std::string& path);
    void RenameFileTab(const std::string& oldPath, const std::string& newPath);
    void MarkFileTab(const std::string& path, bool modified);
    // Removes the tab of an editor that goes away without its close handler (by the editor, not its title).
    void RemoveEditorTab(const TEditorForm* editor);
    // The first tab whose editor's title names the same file as path; -1 when none.
    int FindTab(const std::string& path) const;
    TEditorForm* EditorOf(int index) const;
    // Flat buttons while the bar has no tab, normal tabs from the first tab on.
    bool FlatStyle() const { return flatStyle; }

    // The user selected a tab (not when a file command selects it).
    std::function<void(int index)> OnTabChange;
    // A double click anywhere on the bar: the Close command on the active editor.
    std::function<void()> OnCloseRequest;
    // A right click on a tab, at this screen position.
    std::function<void(const QPoint& globalPos)> OnPopupMenu;

    bool TabDragActive = false;
    int TabDragIndex = -1;
    int TabDragX = -1024;
    int TabDragY = -1024;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void SetFlatStyle(bool flat);

    bool flatStyle = true;
    bool selecting = false; // a file command is selecting: no change notice
};
