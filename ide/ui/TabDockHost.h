#pragma once
// The tab host's window: a stay-on-top tool window whose page control (tabs at the bottom) holds the tool
// windows as pages, with a caption strip to drag the whole host by. What it holds and when it closes is
// decided by the dock layout; the window only shows it.
#include <functional>

#include <QWidget>

class QTabWidget;
class TDockGrip;

class TTabDockHost : public QWidget {
    Q_OBJECT
public:
    TTabDockHost(int id, QWidget* owner);

    int Id() const { return id; }
    QTabWidget* PageControl1() const { return pages; }
    TDockGrip* Grip() const { return grip; }
    void SetCaption(const QString& caption);

    std::function<void()> OnCloseRequest;
    std::function<void(int index)> OnPageChanged;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int id;
    TDockGrip* grip = nullptr;
    QTabWidget* pages = nullptr;
};
