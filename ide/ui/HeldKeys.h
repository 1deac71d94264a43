#pragma once
// Keys typed into a window before it can take them (its command line's file is still being opened): held in the
// order they came and handed to the window once it can, so that they reach the control that has the focus then
// instead of whatever had it while the window was still being filled. Shortcuts that are enabled while the keys
// are held act at once, as they would have.
#include <memory>
#include <vector>

#include <QObject>

class QKeyEvent;
class QWidget;

class THeldKeys : public QObject {
public:
    // Holds the keys that reach window's top-level window from now on.
    explicit THeldKeys(QWidget* window);
    ~THeldKeys() override;
    THeldKeys(const THeldKeys&) = delete;
    THeldKeys& operator=(const THeldKeys&) = delete;

    // Stops holding and gives the held keys to the window, which passes them on to its focus.
    void Release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window;
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    bool holding = true;
};
