#pragma once
// A look inside the running program for the end-to-end checks, which drive it on a virtual display but cannot
// read a list's rows or a painted hint from the X server. Only when QUARVEL_TEST_PROBE names a file: each SIGUSR1
// then writes a description of the shown windows there (through a temporary file and a rename, so that a reader
// sees a whole one), once the events that came before the signal have been handled. Each shown widget is one
// line, indented by its depth: its class, object name, window title, place in its window and text; under it the
// rows of an item view (the current one marked "row*", each row in sight followed by a tab and the middle of its
// first cell; the message window's lines in sight alike), the tabs of a tab bar (the current one "tab*", each
// followed by a tab and its middle), the lines of an edit control, an editor window's highlighted bracket pair ("brace
// OPENLINE OPENCOL CLOSELINE CLOSECOL", 1-based, or "brace none"), and the texts that a widget keeps in properties
// named "probe..." for what it paints itself.
#include <QObject>
#include <QString>

class QSocketNotifier;

class TTestProbe : public QObject {
    Q_OBJECT
public:
    // Does nothing unless QUARVEL_TEST_PROBE is set.
    explicit TTestProbe(QObject* parent = nullptr);
    ~TTestProbe() override;
    TTestProbe(const TTestProbe&) = delete;
    TTestProbe& operator=(const TTestProbe&) = delete;

    // The description of the shown windows, as the signal writes it.
    static QString Describe();

private:
    void Read();

    QString file;
    QSocketNotifier* notifier = nullptr;
};
