#pragma once
// The debug windows: Locals, Watch and Memory (dockable into the main window's debug panel) and the floating
// Inspector. Their rules live in DebugViews' models; these classes show the rows and run the commands.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QTableView>
#include <QWidget>

#include "DebugViews.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class TChangeForm;
class TDebugListModel;
class TInspectorForm;
class TLocalsForm;
class TMemoryForm;
class TRunGDB;
class TSynEdit;
class TWatchForm;

// What the debug windows ask of the main window.
class TDebugWindowsHost {
public:
    virtual ~TDebugWindowsHost() = default;
    // The session, or null.
    virtual TRunGDB* Session() = 0;
    virtual void ShowDebugWindow(QWidget* window) = 0;
    // A window's close: remembers during a session that the user closed it.
    virtual void HideDebugWindow(QWidget* window) = 0;
    virtual void RefreshDebugWindows() = 0;
    // Puts a floating window beside or below the current line inside the main window (its first show).
    virtual void PlaceBesideCurrentLine(QWidget* /*window*/) {}
};

class TDebugForm;

struct TDebugForms {
    // The four windows that exist.
    std::vector<TDebugForm*> All() const;

    TLocalsForm* Locals = nullptr;
    TWatchForm* Watch = nullptr;
    TMemoryForm* Memory = nullptr;
    TInspectorForm* Inspector = nullptr;
};

// A two-column report list of name/value rows: the selected row on navy in white, a changed value in red. It
// asks its rows of a source by index, only those it shows, so that a list of millions opens at once.
class TDebugList : public QTableView {
    Q_OBJECT
public:
    TDebugList(QWidget* parent, bool redWhenSelected);
    ~TDebugList() override;
    void SetHeaderLabels(const QStringList& labels);
    // Shows the rows of source, which stays alive while the list shows it; the selected row stays selected.
    void ShowRows(const TRowSource& source);
    // The rows first to last of the source changed (read anew).
    void RowsChanged(int first, int last);
    void Clear();
    // The selected row's index, or -1.
    int SelectedRow() const;
    // The first and last row in view; -1 and -1 without rows.
    std::pair<int, int> RowsInView() const;
    // Other rows came into view (a scroll, a resize, new rows): called once after a burst of them.
    std::function<void(int first, int last)> OnRowsInView;
    const bool RedWhenSelected;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitRowHeight();
    void RowsInViewChanged();

    TDebugListModel* rows;
    bool inViewPending = false;
};

// Where a floating window of size (its frame) goes inside area beside the current line's text (line), all in screen
// coordinates: at the area's right edge, level with the line when that leaves the text free, else below the line
// where it fits, else above it, else on the side with more room.
QPoint PlaceBesideLine(const QRect& area, const QRect& line, const QSize& size);

// What Locals, Watch, Memory and Inspector share: the host, each other, and hiding on close.
class TDebugForm : public QWidget {
    Q_OBJECT
public:
    void Attach(TDebugWindowsHost* host, const TDebugForms& forms);
    virtual void Refresh() = 0;
    // The close handler's work (also when the main window closes the windows at the session's end).
    virtual void CloseWindow() = 0;

    // The Change dialog, run modally; a test may answer it instead.
    std::function<bool(TChangeForm&)> RunChangeDialog;

    // Makes the controls before the first show, so that they are shown with the window.
    void setVisible(bool visible) override;

protected:
    // Floating, each stays on top of the main window.
    TDebugForm(const QString& name, const QString& caption, QWidget* owner);
    // The windows are hidden at start, and making their lists and having them polished costs the start much: the
    // controls besides the caption strip are made with the first show or the first use (MakeControls, once).
    void MakeControls();
    bool ControlsMade() const { return controlsMade; }
    virtual void Make() {}
    void closeEvent(QCloseEvent* event) override;
    // The session when it answers queries now and is not busy; null otherwise.
    TRunGDB* IdleDebugger() const;
    // Inspect/Change and View in Memory on a variable's full name.
    void InspectChange(const std::string& fullName, const std::string& value);
    void ViewInMemory(const std::string& fullName);
    QLabel* AddCaption(class QBoxLayout* layout);

    TDebugWindowsHost* Host = nullptr;
    TDebugForms Forms;

private:
    bool controlsMade = false;
};

class TLocalsForm : public TDebugForm {
    Q_OBJECT
public:
    TLocalsForm(const QString& name, const QString& caption, QWidget* owner);
    void Refresh() override;
    void CloseWindow() override;
    void Translate();
    void menu_InspectChangeClick();
    void menu_ViewInMemoryClick();

    // The controls, made when first asked for.
    QLineEdit* edit_Context();
    TDebugList* ListView();
    QMenu* PopupMenu();
    TLocalsModel Model;

protected:
    void Make() override;

private:
    QLabel* labelContext = nullptr;
    QLineEdit* editContext = nullptr;
    TDebugList* listView = nullptr;
    QMenu* popupMenu = nullptr;
};

class TWatchForm : public TDebugForm {
    Q_OBJECT
public:
    TWatchForm(const QString& name, const QString& caption, QWidget* owner);
    void SetWatchList(std::vector<std::string>* list) { Model.SetWatchList(list); }
    void AddWatch(const std::string& expression) { Model.AddWatch(expression); }
    void RemoveWatch(const std::string& expression) { Model.RemoveWatch(expression); }
    void Refresh() override;
    void CloseWindow() override;
    void Translate();
    void menu_AddWatchClick();
    void menu_DeleteWatchClick();
    void menu_DeleteAllWatchesClick();
    // The editor's Add Watch: shows the window when hidden, adds the expression and refreshes.
    void AddWatchFromEditor(const std::string& expression);

    // The controls, made when first asked for.
    TDebugList* ListView();
    QMenu* PopupMenu();
    TWatchModel Model;
    // Asks for an expression (empty: cancelled); by default the Add Watch dialog.
    std::function<std::string()> AskExpression;

protected:
    void Make() override;

private:
    TDebugList* listView = nullptr;
    QMenu* popupMenu = nullptr;
};

class TInspectorForm : public TDebugForm {
    Q_OBJECT
public:
    TInspectorForm(const QString& name, const QString& caption, QWidget* owner);
    void Inspect(const std::string& expression);
    void Refresh() override;
    void CloseWindow() override;
    void Translate();
    void menu_InspectChangeClick();
    void menu_ViewInMemoryClick();
    std::string Expression() const { return Model.Expression; }
    // Turns the window bold and places it before its first show.
    void setVisible(bool visible) override;

    // The controls, made when first asked for.
    QLineEdit* edit_Info();
    TDebugList* ListView();
    QLabel* StatusBar();
    QMenu* PopupMenu();
    TInspectorModel Model;

protected:
    void Make() override;

private:
    // Reads the array elements first to last that were not read since the last stop (none without a debugger).
    void ReadElements(TRunGDB* gdb, int first, int last);

    bool boldSet = false;
    bool placed = false;
    QLineEdit* editInfo = nullptr;
    TDebugList* listView = nullptr;
    QLabel* statusBar = nullptr;
    QMenu* popupMenu = nullptr;
};

class TMemoryForm : public TDebugForm {
    Q_OBJECT
public:
    TMemoryForm(const QString& name, const QString& caption, QWidget* owner);
    ~TMemoryForm() override;
    void Refresh() override { Dump(); }
    void CloseWindow() override;
    void Translate();
    // Enter in the address box: dumps 184 bytes at its address.
    void Dump();
    // The caret rules: a click into the dump, and Left and Right.
    void MemoClick();
    void MoveSideways(bool right);

    // The dump (made with the first show or use; Memo() makes it when missing).
    TSynEdit* Memo();
    QLineEdit* edit_Address = nullptr;
    TSynEdit* memo_Memory = nullptr;
    std::set<int> CaretColumns;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* labelAddress = nullptr;
    QBoxLayout* memoColumn = nullptr;
};
