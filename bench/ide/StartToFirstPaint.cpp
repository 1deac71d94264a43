// start_to_first_paint: Bramble's start (the program's entry with its subsystems) or the bare Qt window's, ended
// as soon as the main window's first paint is done: the process to profile, for instance with
//   valgrind --tool=callgrind start_to_first_paint bramble SAMPLES.qvpg
// where the instruction counts of the two starts compare even on a busy machine. Bramble reads the settings store
// that QUARVEL_REGISTRY names (the installation there is the one the store names).
// Usage: start_to_first_paint bare | bramble [ARGS...]
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <unistd.h>

#include "Bramble.h"
#include "Wiring.h"

namespace {

// Ends the process right after the event that brings the window's first paint: the backing store has been
// flushed to the screen by then.
class TEndAtFirstPaint : public QObject {
public:
    explicit TEndAtFirstPaint(QString name) : name(std::move(name)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == name)
            QTimer::singleShot(0, [] { _exit(0); });
        return false;
    }

private:
    QString name;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "bare") != 0 && std::strcmp(argv[1], "bramble") != 0))
        return 2;
    const bool bare = std::strcmp(argv[1], "bare") == 0;
    // The program's own arguments follow the mode.
    argv[1] = argv[0];
    ++argv;
    --argc;
    if (bare) {
        QApplication app(argc, argv);
        TEndAtFirstPaint end("BareWindow");
        app.installEventFilter(&end);
        QMainWindow window;
        window.setObjectName("BareWindow");
        window.setWindowTitle("Bare Qt window");
        window.setCentralWidget(new QLabel("A bare Qt window"));
        window.resize(1024, 720);
        window.show();
        return app.exec();
    }
    TEndAtFirstPaint end("MainForm");
    // The wiring runs once the application object exists.
    return BrambleMain(argc, argv, [&end](TMainForm& form, TLinks& links) {
        qApp->installEventFilter(&end);
        return WireSubsystems(form, links);
    });
}
