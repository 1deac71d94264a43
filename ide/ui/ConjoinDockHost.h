#pragma once
// The conjoin host's window: a floating stay-on-top tool window that tiles its dock clients side by side.
#include <functional>

#include <QWidget>

class QSplitter;

class TConjoinDockHost : public QWidget {
    Q_OBJECT
public:
    TConjoinDockHost(int id, QWidget* owner);

    int Id() const { return id; }
    QSplitter* Tiles() const { return tiles; }

    std::function<void()> OnCloseRequest;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int id;
    QSplitter* tiles = nullptr;
};
