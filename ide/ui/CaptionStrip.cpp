/*
 * Builds a tool window's caption as a coloured label, owned by the window and placed by the
 * layout.
 */
#include "CaptionStrip.h"

#include <QBoxLayout>
#include <QLabel>

QLabel* AddCaptionStrip(QWidget* window, QBoxLayout* layout, const QString& caption) {
    auto* title = new QLabel(caption, window);
    title->setObjectName("label_Caption");
    title->setContentsMargins(4, 2, 4, 2);
    // Without this the label would not paint the Window colour set below.
    title->setAutoFillBackground(true);
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, QColor(200, 210, 225));
    title->setPalette(pal);
    layout->addWidget(title);
    return title;
}
