/*
 * Starts a program on an X display and times its main window from outside, by the damage events
 * the server reports for it. One connection, opened by the constructor, serves all runs; each run
 * empties the event queue, starts the program and loops over events until the window has been
 * quiet long enough, an error occurs or time is up. On the way it notes the first paint, may type
 * a text through xdotool and takes memory and processor figures from /proc. The program is ended
 * before the figures are returned.
 */
#include "WindowWatch.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include "Process.h"

namespace {

// Windows go while they are watched: their damage objects with them, and the errors of late requests mean nothing.
int IgnoreXError(Display*, XErrorEvent*) {
    // Xlib's default handler would end the whole benchmark; with this one a failed request just
    // shows in its call's result.
    return 0;
}

// Reads the kernel's high-water mark of resident memory: "VmHWM:   51200 kB" gives 51200, as
// strtol skips the blanks and stops at the unit. Gives 0 when the process is gone.
long PeakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Processor time of all the process's threads so far.
double CpuMs(pid_t pid) {
    std::error_code ec;
    double ns = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        // The first field is the thread's time on a processor in nanoseconds: 2,500,000 count as
        // 2.5 ms. A thread that ends meanwhile fails to read and adds nothing.
        std::ifstream in(task.path() / "schedstat");
        double onCpu = 0;
        if (in >> onCpu)
            ns += onCpu;
    }
    return ns / 1e6;
}

// xdotool pressing the keys given by name, each pressed and released.
std::vector<std::string> KeysArgv(std::vector<std::string> keys) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "0"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return argv;
}

} // namespace

// The Xlib side of the watch: the connection, the atoms looked up once, and the questions asked
// about a window.
struct TWindowWatch::TConnection {
    Display* display = nullptr;
    // The extension's first event number, given by the server; XDamageNotify is added to it to
    // recognise an event.
    int damageEvent = 0;
    Atom pidAtom = None, nameAtom = None, utf8Atom = None, clipboardAtom = None;
    int (*previousHandler)(Display*, XErrorEvent*) = nullptr;

    // Gives the process id that the window's program has stored on it, or -1 when there is none.
    pid_t WindowPid(Window w) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t pid = -1;
        if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
                Success &&
            data && format == 32 && count == 1)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return pid;
    }

    std::string Title(Window w) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        // The length is counted in units of 4 bytes, so up to 4096 bytes of the title are read.
        if (XGetWindowProperty(display, w, nameAtom, 0, 1024, False, utf8Atom, &type, &format, &count, &after, &data) ==
                Success &&
            data && format == 8)
            title.assign(reinterpret_cast<char*>(data), count);
        if (data)
            XFree(data);
        // Programs that set no UTF-8 title may still have the older WM_NAME.
        if (title.empty()) {
            char* name = nullptr;
            if (XFetchName(display, w, &name) && name) {
                title = name;
                XFree(name);
            }
        }
        return title;
    }

    // True while the window shows one colour only, or cannot be read.
    bool OneColour(Window w) const {
        XWindowAttributes a{};
        // Counting an unreadable window as one colour makes the caller go on waiting instead of
        // noting a paint.
        if (!XGetWindowAttributes(display, w, &a) || a.width <= 0 || a.height <= 0)
            return true;
        XImage* image = XGetImage(display, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image)
            return true;
        bool one = true;
        const unsigned long first = XGetPixel(image, 0, 0);
        if (image->bits_per_pixel == 32) {
            // The fourth byte of a 32-bit pixel may hold anything, so only the colour bits are
            // compared: 0x00FFFFFF and 0xFFFFFFFF are the same white.
            const auto mask = static_cast<uint32_t>(image->red_mask | image->green_mask | image->blue_mask);
            const uint32_t want = static_cast<uint32_t>(first) & mask;
            // Direct access to the rows spares a call per pixel, and the scan stops at the first
            // different one; this work falls within the time being measured.
            for (int y = 0; one && y < a.height; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
                for (int x = 0; x < a.width; ++x)
                    if ((row[x] & mask) != want) {
                        one = false;
                        break;
                    }
            }
        } else {
            for (int y = 0; one && y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                    if (XGetPixel(image, x, y) != first) {
                        one = false;
                        break;
                    }
        }
        XDestroyImage(image);
        return one;
    }
};

TWindowWatch::TWindowWatch(const std::string& display) : connection(std::make_unique<TConnection>()), display(display) {
    TConnection& c = *connection;
    c.display = XOpenDisplay(display.c_str());
    if (!c.display) {
        error = "cannot open display " + display;
        return;
    }
    int damageError = 0;
    if (!XDamageQueryExtension(c.display, &c.damageEvent, &damageError)) {
        error = "the display " + display + " has no damage extension";
        return;
    }
    // Installed for the whole process, not just this connection, so the earlier handler is kept
    // for the destructor.
    c.previousHandler = XSetErrorHandler(IgnoreXError);
    c.pidAtom = XInternAtom(c.display, "_NET_WM_PID", False);
    c.nameAtom = XInternAtom(c.display, "_NET_WM_NAME", False);
    c.utf8Atom = XInternAtom(c.display, "UTF8_STRING", False);
    c.clipboardAtom = XInternAtom(c.display, "CLIPBOARD", False);
    // Top-level windows are the root's children: their creation and mapping are reported here.
    XSelectInput(c.display, DefaultRootWindow(c.display), SubstructureNotifyMask);
    // Waits until the server has taken the event selection, so that no window of a program started
    // next is missed.
    XSync(c.display, False);
}

TWindowWatch::~TWindowWatch() {
    if (!connection->display)
        return;
    // Closing still sends requests and may bring late errors, so the ignoring handler stays until
    // afterwards.
    XCloseDisplay(connection->display);
    if (connection->previousHandler)
        XSetErrorHandler(connection->previousHandler);
}

TWindowFigures TWindowWatch::Run(const TProgramStart& start, int quietMs, int timeoutMs) {
    TWindowFigures figures;
    if (!error.empty()) {
        figures.Error = error;
        return figures;
    }
    TConnection& c = *connection;
    Display* d = c.display;
    const Window root = DefaultRootWindow(d);
    // What an earlier run left in the queue belongs to it.
    XSync(d, True);

    TProcessOptions options;
    options.collectLimit = 0;
    options.environment = start.Environment;
    options.environment.emplace_back("DISPLAY", display);
    // A Qt program shows its windows on the display even when this process draws offscreen.
    options.environment.emplace_back("QT_QPA_PLATFORM", "xcb");
    TProcess process;
    using Clock = std::chrono::steady_clock;
    // The clock starts before the process is created, so the figures include the cost of starting
    // it.
    const Clock::time_point t0 = Clock::now();
    auto elapsed = [t0] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
    if (!process.Start(start.Argv, {}, options)) {
        figures.Error = process.Error();
        return figures;
    }
    // The typing at the first paint (TProgramStart::TypeAtFirstPaint): the text (letters and digits, each its key's
    // name), then Shift+Home and Ctrl+C as long as the program does not own the clipboard, each run of xdotool
    // left to end by itself, as one that is stopped would leave its keys down on the display for the next program.
    TProcess typist;
    TProcessOptions typistOptions;
    typistOptions.collectLimit = 0;
    typistOptions.environment = {{"DISPLAY", display}};
    bool typing = false;
    double typingSince = 0;
    // An owner left from before the typing must not pass for the program's own copy.
    const Window ownerBefore = XGetSelectionOwner(d, c.clipboardAtom);
    const bool verbose = std::getenv("QV_BENCH_VERBOSE") != nullptr;
    // Damage objects are made when a top-level window is created, so that none of its paints is missed.
    std::map<Window, Damage> damages;
    Window target = None;
    bool painted = false, settled = false;
    double lastDamage = 0;
    // The watch ends after the final quiet time when there is one, else after the quiet time.
    const int endQuietMs = std::max(quietMs, finalQuietMs);
    while (figures.Error.empty()) {
        bool damaged = false;
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
                // Raw rectangles report each paint without the damage having to be subtracted in
                // between.
                damages[e.xcreatewindow.window] = XDamageCreate(d, e.xcreatewindow.window, XDamageReportRawRectangles);
            } else if (e.type == DestroyNotify) {
                damages.erase(e.xdestroywindow.window); // the server frees its damage object with it
            } else if (e.type == MapNotify && target == None && e.xmap.event == root) {
                const Window w = e.xmap.window;
                // Both the process and the title must fit when the window is mapped; a splash
                // window with another title is passed over.
                if (c.WindowPid(w) == process.Pid() && c.Title(w).find(start.Title) != std::string::npos)
                    target = w;
            } else if (e.type == c.damageEvent + XDamageNotify) {
                const auto& de = reinterpret_cast<const XDamageNotifyEvent&>(e);
                // All events drained in one pass count as one paint with one time.
                damaged = damaged || (target != None && de.drawable == target);
                if (verbose && target != None && de.drawable == target)
                    std::fprintf(stderr, "damage %.1f ms %dx%d+%d+%d\n", elapsed(), de.area.width, de.area.height,
                                 de.area.x, de.area.y);
            }
        }
        const double now = elapsed();
        if (damaged) {
            if (painted)
                figures.LongestPauseMs = std::max(figures.LongestPauseMs, now - lastDamage);
            lastDamage = now;
            // A plain background fill does not count as the first paint, though it does move
            // lastDamage.
            if (!painted && !c.OneColour(target)) {
                painted = true;
                figures.FirstPaintMs = now;
                figures.FirstPaintPeakKiB = PeakKiB(process.Pid());
                figures.FirstPaintCpuMs = CpuMs(process.Pid());
                if (!start.TypeAtFirstPaint.empty()) {
                    // The keys go to the window that has the focus. The sync makes sure the server
                    // has set it before xdotool, on a connection of its own, sends them.
                    XSetInputFocus(d, target, RevertToParent, CurrentTime);
                    XSync(d, False);
                    std::vector<std::string> keys;
                    // "ab1" becomes the keys a, b and 1, followed by the two that select and copy
                    // the line.
                    for (char key : start.TypeAtFirstPaint)
                        keys.emplace_back(1, key);
                    keys.insert(keys.end(), {"shift+Home", "ctrl+c"});
                    typing = typist.Start(KeysArgv(keys), {}, typistOptions);
                    typingSince = now;
                    if (!typing)
                        figures.Error = typist.Error();
                }
            }
        }
        if (typing) {
            const Window owner = XGetSelectionOwner(d, c.clipboardAtom);
            // A new owner means that the program has carried out the copy, so its document takes
            // input by now.
            if (owner != None && owner != ownerBefore) {
                figures.EditableMs = now;
                typist.Wait();
                typing = false;
            } else if (!typist.Running()) {
                typist.Wait();
                // Looked at between two xdotool runs, so none is cut off with its keys down.
                if (now - typingSince > 10000) {
                    figures.Error = "the typed text never reached a document that can be edited";
                    break;
                }
                // Just the selecting and copying is repeated; typing the text again would double
                // it.
                if (!typist.Start(KeysArgv({"shift+Home", "ctrl+c"}), {}, typistOptions)) {
                    figures.Error = typist.Error();
                    break;
                }
            }
        }
        if (painted && !typing && !settled && now - lastDamage >= quietMs) {
            settled = true;
            // The time of rest is that of the last paint, not of its discovery: with a quiet time
            // of 500 ms, a last paint at 820 ms is noticed after 1320 ms but gives 820. Later
            // paints leave this figure as it is.
            figures.SettledMs = lastDamage;
            figures.SettledPeakKiB = PeakKiB(process.Pid());
            figures.SettledCpuMs = CpuMs(process.Pid());
        }
        if (painted && !typing && now - lastDamage >= endQuietMs) {
            // Without a longer final quiet time the run ends in the same pass that found it
            // settled, and the final figures stay unset.
            if (finalQuietMs > quietMs) {
                figures.FinalMs = lastDamage;
                figures.FinalPeakKiB = PeakKiB(process.Pid());
            }
            figures.Ok = true;
            break;
        }
        if (now > timeoutMs) {
            figures.Error = painted ? "the window did not come to rest" : "no main window was painted";
            break;
        }
        if (!process.Running()) {
            figures.Error = "the program ended before its window came to rest (exit code " +
                            std::to_string(process.ExitCode()) + ")";
            break;
        }
        // Reading the window's image may have queued events that the descriptor no longer shows.
        if (XEventsQueued(d, QueuedAlready) > 0)
            continue;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        // A change of the clipboard's owner is not reported as an event here, so it is polled
        // every 2 ms. Once painted, the wait is what remains of the quiet time, rounded up: 500 -
        // 120.4 gives 380. Before that, 10 ms keeps the checks for the time limit and the
        // program's end going.
        const int wait = typing    ? 2
                         : painted ? static_cast<int>((settled ? endQuietMs : quietMs) - (now - lastDamage)) + 1
                                   : 10;
        poll(&p, 1, wait);
    }
    if (figures.Ok && !start.TypeAtFirstPaint.empty()) {
        // The copied text, asked of the program while it still runs.
        const TRunCapturedResult copied = RunCaptured({"xclip", "-display", display, "-o", "-selection", "clipboard"});
        if (copied.output != start.TypeAtFirstPaint) {
            figures.Ok = false;
            figures.Error = "the text typed at the first paint, \"" + start.TypeAtFirstPaint +
                            "\", did not reach the document as typed: the copied text is \"" + copied.output + "\"";
        }
    }
    // Reached by failed runs too, so that no program stays on the display for the next one.
    process.Terminate();
    // A program that asks whether to save the typed text before it ends (Geany) waits for nobody.
    if (!process.Wait(start.TypeAtFirstPaint.empty() ? 10000 : 1000)) {
        process.Kill();
        process.Wait();
    }
    for (const auto& [window, damage] : damages)
        XDamageDestroy(d, damage);
    // Drops the remaining events and lets errors for windows already gone arrive while they are
    // still ignored.
    XSync(d, True);
    return figures;
}
