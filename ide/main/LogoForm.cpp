/*
 * Builds the splash window around one cached picture and gets it onto the screen before start-up
 * goes on. The paint handler sets a flag that tells the show step whether a forced repaint is
 * still needed.
 */
#include "LogoForm.h"

#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "Pictures.h"

TLogoForm* LogoForm = nullptr;

TLogoForm::TLogoForm(QWidget* owner, const std::function<void()>& beforeFirstFont)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("LogoForm");
    setFixedSize(404, 95);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setAlignment(Qt::AlignCenter);
    QPixmap picture = CachedSplashPicture(beforeFirstFont);
    Image->setPixmap(picture);
    layout->addWidget(Image);
    label_Edition = new QLabel("Edition", this);
    label_Edition->setObjectName("label_Edition");
    // The mask is in window coordinates while the label centres the picture, so the two line up
    // only if the picture fills the window.
    setMask(picture.createMaskFromColor(SplashTransparentColor(), Qt::MaskInColor));
    FormCreate();
}

void TLogoForm::FormCreate() {
    label_Edition->hide();
}

void TLogoForm::ShowNow() {
    // On a 1920 x 1080 screen at the origin the centres are (959, 539) and (201, 47), so the
    // window moves to (758, 492).
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    // The show paints a window that the display exposes at once; another paint would only do the same again.
    if (!painted)
        repaint();
    // Pending display events are handled now, while user input stays queued for later.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TLogoForm::paintEvent(QPaintEvent* event) {
    painted = true;
    QWidget::paintEvent(event);
}
