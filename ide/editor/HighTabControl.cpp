/*
 * Keeps a row of tabs in step with the open editors and turns mouse actions on them into
 * callbacks. Each tab carries its editor's pointer as tab data, and lookups by path ask that
 * editor for its title, so an editor's tab has to go before the editor is destroyed. File commands
 * change tabs with the selecting flag raised, which keeps the resulting currentChanged signals
 * from reaching OnTabChange. Mouse handlers share the TabDrag fields: a press fills them, a move
 * compares against them, and a release moves the tab and clears them.
 */
#include "HighTabControl.h"

#include <QMouseEvent>
#include <QPainter>

#include "EditorForm.h"
#include "Helperfunctions.h"
#include "Path.h"

THighTabControl::THighTabControl(QWidget* parent) : QTabBar(parent) {
    setObjectName("FileTabs");
    setDrawBase(false);
    setFixedHeight(22);
    setExpanding(false);
    // The bar spans its control bar, as the tab control does; tabs start at its left end.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setUsesScrollButtons(true);
    QFont f = font();
    f.setPointSize(8);
    f.setBold(true);
    setFont(f);
    // Removing the last tab reports index -1, which is filtered out here, so the handler gets only
    // indexes of tabs.
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (!selecting && index >= 0 && OnTabChange)
            OnTabChange(index);
    });
}

// The void pointer must come from a TEditorForm*, as ShowFileTab stores it, for the cast back to
// be valid. An index outside the bar, such as the -1 of a failed search, gives null.
TEditorForm* THighTabControl::EditorOf(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return static_cast<TEditorForm*>(tabData(index).value<void*>());
}

int THighTabControl::FindTab(const std::string& path) const {
    for (int i = 0; i < count(); ++i)
        if (TEditorForm* e = EditorOf(i); e && !PathsDiffer(e->GetTitle(), path))
            return i;
    return -1;
}

void THighTabControl::SetFlatStyle(bool flat) {
    flatStyle = flat;
    setDrawBase(!flat);
    update();
}

void THighTabControl::ShowFileTab(const std::string& path, TEditorForm* editor) {
    const std::string name = ExtractFileName(path);
    selecting = true;
    if (!name.empty()) {
        int index = FindTab(path);
        if (index < 0) {
            // A new tab goes right after the current one: with A, B, C and B current, it lands at
            // index 2, before C. On an empty bar it gets index 0.
            index = currentIndex() < 0 ? 0 : currentIndex() + 1;
            index = insertTab(index, QString::fromStdString(name));
            setTabData(index, QVariant::fromValue(static_cast<void*>(editor)));
        }
        setCurrentIndex(index);
    }
    selecting = false;
    if (count() == 1)
        SetFlatStyle(false);
}

void THighTabControl::RemoveFileTab(const std::string& path) {
    if (ExtractFileName(path).empty())
        return;
    int index = FindTab(path);
    if (index >= 0) {
        // Removing the current tab makes Qt select another one; with the flag raised OnTabChange
        // does not run for it.
        selecting = true;
        removeTab(index);
        selecting = false;
    }
    if (count() == 0)
        SetFlatStyle(true);
}

// Compares pointers only and never asks the editor for its title, unlike a search by path.
// Counting down keeps the indexes still to be visited unchanged when a tab is removed.
void THighTabControl::RemoveEditorTab(const TEditorForm* editor) {
    for (int i = count() - 1; i >= 0; --i)
        if (EditorOf(i) == editor) {
            selecting = true;
            removeTab(i);
            selecting = false;
        }
    if (count() == 0)
        SetFlatStyle(true);
}

// The search uses the editors' titles, so this works only while the editor still has the old path
// as its title.
void THighTabControl::RenameFileTab(const std::string& oldPath, const std::string& newPath) {
    if (ExtractFileName(oldPath).empty())
        return;
    int index = FindTab(oldPath);
    if (index >= 0)
        setTabText(index, QString::fromStdString(ExtractFileName(newPath)));
}

void THighTabControl::MarkFileTab(const std::string& path, bool modified) {
    const std::string name = ExtractFileName(path);
    if (name.empty())
        return;
    int index = FindTab(path);
    if (index < 0)
        return;
    // Built from the name, so that a name ending in "*" keeps it.
    setTabText(index, QString::fromStdString(modified ? name + "*" : name));
}

// Measured in bold although only the active tab is drawn bold, so a tab keeps its width when it is
// selected.
QSize THighTabControl::tabSizeHint(int index) const {
    QFont bold = font();
    bold.setBold(true);
    return QSize(QFontMetrics(bold).horizontalAdvance(tabText(index)) + 14, 22);
}

void THighTabControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    const QColor shadow = palette().color(QPalette::Dark);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        TEditorForm* editor = EditorOf(i);
        const bool readOnly = editor && editor->SynEditor->ReadOnly();
        const bool inProject = editor && editor->IsInProject();
        // One pixel taller than the tab, so the frame's bottom edge falls below the tab's
        // rectangle.
        const QRect extended = r.adjusted(0, 0, 0, 1);
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(Qt::NoBrush);
        p.drawRect(extended.adjusted(0, 0, -1, -1));
        p.fillRect(extended.adjusted(1, 1, -1, -1), face);
        const bool active = i == currentIndex();
        // Drawn after the face, which would otherwise cover the band.
        if (inProject)
            p.fillRect(QRect(r.left(), r.top(), r.width(), active ? 4 : 3), shadow);
        QFont f = font();
        f.setBold(active);
        p.setFont(f);
        const int ascent = QFontMetrics(f).ascent();
        const QColor ink = readOnly ? QColor(255, 0, 0) : QColor(0, 0, 0);
        if (active) {
            // The text is drawn twice, first in white one pixel up and to the left, which leaves a
            // light edge around the ink.
            p.setPen(Qt::white);
            p.drawText(r.left() + 4, 3 + ascent, tabText(i));
            p.setPen(ink);
            p.drawText(r.left() + 5, 4 + ascent, tabText(i));
        } else {
            p.setPen(ink);
            p.drawText(r.left() + 5, 5 + ascent, tabText(i));
        }
    }
}

void THighTabControl::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        int t = tabAt(pos);
        if (t >= 0) {
            // Recorded before the base class handles the press, because that can run OnTabChange.
            // The drag refers to the tab by its index at the press.
            TabDragActive = true;
            TabDragIndex = t;
            TabDragX = pos.x();
            TabDragY = pos.y();
        }
    }
    // The control selects the pressed tab itself, which runs the selection handler.
    if (event->button() == Qt::LeftButton)
        QTabBar::mousePressEvent(event);
}

void THighTabControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The cursor changes once the mouse is more than 2 pixels from the press on either axis: 3
    // pixels does, 2 does not. This affects only the cursor; the release decides whether a tab
    // moves.
    if (TabDragActive && (std::abs(pos.x() - TabDragX) > 2 || std::abs(pos.y() - TabDragY) > 2))
        setCursor(Qt::DragMoveCursor);
    else
        unsetCursor();
}

void THighTabControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int t = tabAt(pos);
    if (event->button() == Qt::RightButton && t >= 0) {
        setCurrentIndex(t);
        // Called directly because setCurrentIndex emits nothing when the tab is already current.
        // The selection comes before the menu, so the menu opens with the clicked tab as the
        // current one.
        if (OnTabChange)
            OnTabChange(t);
        if (OnPopupMenu)
            OnPopupMenu(mapToGlobal(pos));
    }
    if (event->button() != Qt::LeftButton)
        return;
    unsetCursor();
    const bool wasActive = TabDragActive;
    TabDragActive = false;
    TabDragX = TabDragY = -1024;
    // A release outside the tabs gives t = -1 and moves nothing. Dragging tab 0 onto tab 2 turns
    // A, B, C into B, C, A; the tab data travels with the tab.
    if (wasActive && t >= 0 && t != TabDragIndex) {
        selecting = true;
        moveTab(TabDragIndex, t);
        selecting = false;
    }
}

// Does not start a drag, so the release that follows a double click moves no tab, even if the
// close has shifted the indexes.
void THighTabControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Anywhere on the bar: on a tab, the click before it has made that tab's editor the active one.
    if (event->button() == Qt::LeftButton && OnCloseRequest)
        OnCloseRequest();
}
