#pragma once
// Starts a program on an X display and watches its main window, the first top-level window of the process whose
// title holds a given text, through the X damage extension. Two moments are taken, both counted from the start
// of the process, each with the process's peak resident memory so far:
//  - first paint: the window's first paint has reached the screen, that is the first damage after which the
//    window shows more than one colour (the server's own background fill at mapping does not count);
//  - settled: the last damage before the window stays unchanged for a quiet period (a blinking caret repaints
//    less often than that);
//  - final (when the watch is given a longer final quiet time): the last damage before the window stays unchanged
//    for that longer time, so that work that ends after a pause longer than the quiet period (a parse on another
//    thread whose colours and symbols are painted when it ends) is waited for;
//  - editable (when the start asks for it): a text typed at the first paint has reached the window's document,
//    which can be edited. At the first paint the window gets the keyboard focus and the text is typed (xdotool),
//    then Shift+Home and Ctrl+C are pressed again and again: the moment is the one at which the program takes the
//    clipboard, whose text must then be the one typed (a text lost on the way is an error of the run).
// The program is then ended with SIGTERM (and SIGKILL when it does not end). Programs and this watcher see the same
// display, nothing else draws. With QV_BENCH_VERBOSE set, every damage of the watched window is listed (time and
// rectangle) on standard error.
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TProgramStart {
    std::vector<std::string> Argv;
    std::vector<std::pair<std::string, std::string>> Environment; // set in the child's environment
    std::string Title;                                            // a text the main window's title holds
    // Letters and digits typed at the first paint, when not empty: when the window's document can be edited.
    std::string TypeAtFirstPaint = {};
};

struct TWindowFigures {
    bool Ok = false;
    std::string Error;
    double FirstPaintMs = 0;
    double SettledMs = 0;
    double EditableMs = 0; // when TProgramStart::TypeAtFirstPaint is given
    double FinalMs = 0;    // when the watch has a final quiet time
    // The longest pause between two paints from the first paint to the final one: the final quiet time must be
    // longer, else the final moment is an earlier one.
    double LongestPauseMs = 0;
    long FirstPaintPeakKiB = 0;
    long SettledPeakKiB = 0;
    long FinalPeakKiB = 0;
    // Processor time of the process (all its threads) at the two moments.
    double FirstPaintCpuMs = 0;
    double SettledCpuMs = 0;
};

class TWindowWatch {
public:
    explicit TWindowWatch(const std::string& display);
    ~TWindowWatch();
    TWindowWatch(const TWindowWatch&) = delete;
    TWindowWatch& operator=(const TWindowWatch&) = delete;

    // Empty when the display can be watched, else why not.
    const std::string& Error() const { return error; }
    // A final quiet time longer than a run's quiet time makes every later run go on to the final moment.
    void SetFinalQuiet(int ms) { finalQuietMs = ms; }
    // The quiet time of a window at rest, unless a run is given another.
    static constexpr int QuietMs = 400;
    TWindowFigures Run(const TProgramStart& start, int quietMs = QuietMs, int timeoutMs = 30000);

private:
    struct TConnection;
    std::unique_ptr<TConnection> connection;
    std::string display;
    std::string error;
    int finalQuietMs = 0;
};
