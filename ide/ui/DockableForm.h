#pragma once
// A tool window that docks: the function view, the directory window and the file tree. It carries its Tag
// (1, 2, 3), a caption strip to drag it by, and a client area for its content. Closing it, showing it and
// dragging it go to the dock layer, which decides where it goes.
#include <functional>

#include <QWidget>

class TDockGrip;

class TDockableForm : public QWidget {
    Q_OBJECT
public:
    TDockableForm(const QString& name, const QString& caption, int tag, QWidget* owner);

    int Tag() const { return tag; }
    TDockGrip* Grip() const { return grip; }
    // Where the window's own controls go.
    QWidget* Client() const { return client; }

    // Set by the dock layer: the close box of a floating window, and the drop of a dragged window.
    std::function<void()> OnCloseRequest;

protected:
    // Closing only hides the window; the dock layer does it so that its panel and host follow.
    void closeEvent(QCloseEvent* event) override;

private:
    int tag;
    TDockGrip* grip = nullptr;
    QWidget* client = nullptr;
};
