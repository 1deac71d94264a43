#pragma once
// The splash window: borderless, on top, centred, 404 x 95, one picture whose fuchsia parts are transparent.
#include <functional>

#include <QWidget>

class QLabel;

class TLogoForm : public QWidget {
    Q_OBJECT
public:
    // beforeFirstFont runs before the picture is drawn with text (when no earlier start kept it).
    explicit TLogoForm(QWidget* owner = nullptr, const std::function<void()>& beforeFirstFont = {});
    // Shows and paints at once, before any other work of the start-up.
    void ShowNow();
    QLabel* EditionLabel() const { return label_Edition; }

    QLabel* Image = nullptr;
    QLabel* label_Edition = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FormCreate();
    bool painted = false;
};

extern TLogoForm* LogoForm;
