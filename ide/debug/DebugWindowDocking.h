#pragma once
// Locals, Watch and Memory docked in the debug window panel or floating: showing and closing them (the hidden
// flags remember what the user closed during a session), docking one into the panel (at a place in its row, or
// beside another docked one on the side the drop point gives) and taking it out to float, and their places in
// the settings. Any other window (the console) has only its hidden flag.
#include <array>
#include <functional>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "DebugWindowPlaces.h"

class TDockHost;

class TDebugWindowDocking {
public:
    // sessionRunning: whether a debug session runs; the hidden flags and the panel follow only then.
    TDebugWindowDocking(TDockHost& host, TDebugWindowPlaces& places, std::function<bool()> sessionRunning);

    // The three windows, once made: the floating ones go to their stored places and their captions drag them.
    void AttachWindows(QWidget* locals, QWidget* watch, QWidget* memory);
    // The windows stored as docked go back into the panel, sharing its width (the first show).
    void DockStoredWindows(QWidget* locals, QWidget* watch, QWidget* memory);
    // Their rectangles while they float, into the places (the close).
    void SaveFloatingWindows();

    // Shown with its hidden flag cleared (the panel opens for a docked one); closed with it set during a session.
    void Show(QWidget* window);
    void Hide(QWidget* window);
    bool Hidden(QWidget* window);
    // A session started: the windows the user did not close come back.
    void SessionStarted();

    void OpenPanel();
    // A docked window shows and a session runs.
    bool PanelWanted();
    void DockDrop(QWidget* window, int index = -1);
    void UnDock(QWidget* window, QPoint topLeft);
    // A drop at a screen point: beside a docked window over which it lands, into the panel, or floating there.
    void Drop(QWidget* window, QPoint global);
    // The drop rectangle over the panel (screen coordinates), also while it is hidden.
    QRect DropRect() const;

private:
    struct TFlags {
        bool* Hided;
        bool* Docked; // null for a window that does not dock
    };
    TFlags FlagsOf(const QWidget* window);
    TDebugWindowPlace* PlaceOf(const QWidget* window);
    void WireDrag(QWidget* window);

    TDockHost& host;
    TDebugWindowPlaces& places;
    std::function<bool()> sessionRunning;
    // Locals, Watch, Memory; null once freed.
    std::array<QPointer<QWidget>, 3> windows;
};
