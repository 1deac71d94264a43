#pragma once
// The dockable "Message" tool window: three pages (Build, Find in files 1 and 2) over one owner-drawn list,
// each line drawn in the style its tag selects; a double click or "Goto Next Error" opens the file a line
// names through the navigation it is handed. Its logic is TMessageFormModel; the main window serves it through
// TMessageFormHost; the Build page shows what the build log delivers.
#include <functional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QRect>
#include <QWidget>

#include "BuildLog.h"
#include "MessageFormModel.h"

class QAction;
class QMenu;
class QScrollBar;
class QTabBar;
class TMessageForm;
class TNavigation;

// What the message window asks of the main window.
class TMessageFormHost {
public:
    virtual ~TMessageFormHost() = default;
    // Runs the "Message Window" command when the main window has the window marked hidden.
    virtual void ShowMessageWindow() = 0;
    // What a relative file name in a message is taken against ("" when nothing is).
    virtual std::string NavigationBaseFolder() = 0;
    // The settings store and the main settings key, for the "\Message" sub-key.
    virtual std::string RegistryFile() = 0;
    virtual std::string SettingsKey() = 0;
    // The main window's "Goto Next Error" command (null when there is none).
    virtual QAction* GotoNextErrorAction() = 0;
    // The floating place kept by the main window (MessageLeft, MessageTop, MessageWidth, MessageHeight).
    virtual QRect MessageRect() = 0;
    virtual void SetMessageRect(const QRect& rect) = 0;
    virtual bool MessageDocked() = 0;
};

// The owner-drawn list: fixed rows of 16 pixels from the model's top index.
class TMessageListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 16;
    explicit TMessageListView(TMessageForm& form);
    int VisibleRows() const;
    // Index of the line at a point of the viewport; -1 below the last line.
    int IndexAt(const QPoint& point) const;
    // Brings the model's top index and scroll range to the view.
    void Sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TMessageForm& form;
    bool syncing = false;
};

class TMessagePropertiesForm;

class TMessageForm : public QWidget, public TBuildLogWatcher {
    Q_OBJECT
public:
    // The arguments of every single window: object name, design caption, owner.
    TMessageForm(const QString& name, const QString& caption, QWidget* owner);
    ~TMessageForm() override;

    // Binds the main window and takes the floating place from it.
    void SetHost(TMessageFormHost* host);
    TMessageFormHost* Host() const { return host; }
    // Where a line's place opens (null: nowhere).
    void SetNavigation(TNavigation* value) { navigation = value; }

    void AddLine(const std::string& text, int page, int32_t tag);
    void AddText(const std::string& text, int32_t tag);
    // The build log's lines, on the Build page.
    void LinesAdded(const std::vector<TBuildLogLine>& lines) override;
    void Clear();
    void GotoErrorFrom(int index);
    void GotoNextError();
    int LastErrorIndex() const { return Model.LastErrorIndex; }
    // Reads the styles from the registry once per run; SaveStyles writes them when they were read.
    void LoadStyles();
    void SaveStyles();

    // Page selection: callers set TabSet's index; this handler switches the page before that returns.
    void TabSetChange(int page);
    // Opens the place the selected line names (double click, "Goto Err/Tag").
    void Navigate();
    void Select(int index);
    void ScrollToBottom();

    // Draws one line (list_MessageDrawItem).
    void DrawItem(QPainter& painter, int index, const QRect& rect, bool selected);

    // Popup menu.
    void PopupMenu2Popup();
    void menu_CopyClick();
    void menu_CopyAllClick();
    // "Properties...": the Message Properties dialog, applied on OK.
    void menu_PropertiesClick();
    // Takes the styles and the two rich-text switches of the dialog and repaints.
    void ApplyProperties(const TMessageStyles& styles);
    // Runs the properties dialog modally (tests stand in for it).
    std::function<int(TMessagePropertiesForm&)> ExecProperties;

    TMessageFormModel Model;
    TMessageListView* list_Message = nullptr;
    QTabBar* TabSet = nullptr;
    QScrollBar* ScrollBar = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* menu_Goto = nullptr;
    QAction* menu_GotoNextError = nullptr;
    QAction* menu_Copy = nullptr;
    QAction* menu_CopyAll = nullptr;
    QAction* menu_Clear = nullptr;
    QAction* menu_Properties = nullptr;

protected:
    // Closing only hides the window (the main window collapses its panel through its close watcher).
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void Refresh();
    // Before lines are added to page: the window shows, its styles are read and the page is on screen.
    void PrepareLines(int page);

    TMessageFormHost* host = nullptr;
    TNavigation* navigation = nullptr;
};
