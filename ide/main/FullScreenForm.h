#pragma once
// The small stay-on-top window of full-screen mode: one button (and the Escape key) brings everything back.
#include <functional>

#include <QWidget>

class QToolButton;

class TFullScreenForm : public QWidget {
    Q_OBJECT
public:
    TFullScreenForm(const QString& name, const QString& caption, QWidget* owner);

    void btn_ExitFullScreenClick();
    // The main window leaves full-screen mode.
    std::function<void()> OnExitFullScreen;

    QToolButton* btn_ExitFullScreen = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The close box only hides the window; the command still leaves the mode.
    void closeEvent(QCloseEvent* event) override;
};
