#include "StatusBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace {

// Pixels between a panel's edge and its text.
constexpr int TextInset = 3;

} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName("StatusBar");
    setMouseTracking(true);
    setFixedHeight(20);
}

void TStatusBar::SetPanels(std::vector<TStatusPanel> newPanels) {
    panels = std::move(newPanels);
    update();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    if (panels.at(index).Text == text)
        return;
    panels.at(index).Text = text;
    update(PanelRect(index));
}

void TStatusBar::SetPanelBevel(int index, TPanelBevel bevel) {
    if (panels.at(index).Bevel == bevel)
        return;
    panels.at(index).Bevel = bevel;
    update(PanelRect(index));
}

void TStatusBar::SetPanelWidth(int index, int width) {
    if (panels.at(index).Width == width)
        return;
    panels.at(index).Width = width;
    update();
}

QRect TStatusBar::PanelRect(int index) const {
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += panels[i].Width;
    // The class library leaves a 2-pixel gap between panels and insets them by the border.
    return QRect(x, 2, panels.at(index).Width - 2, height() - 2);
}

int TStatusBar::PanelWidthFor(const QString& text) const {
    // The gap after the panel and the text's inset on both sides, as painted.
    return fontMetrics().horizontalAdvance(text) + 2 + 2 * TextInset;
}

void TStatusBar::FillDirect(const QRect& rect, const QColor& color) {
    pendingFill = rect;
    fillColor = color;
    repaint(rect);
}

void TStatusBar::RepaintAll() {
    pendingFill.reset();
    directFill.reset();
    repaint();
}

void TStatusBar::RepaintPanel(int index) {
    // With the next paint of the window: painting now would paint everything else that waits to be painted too,
    // such as an editor whose file is still being opened.
    if (index >= 0 && index < PanelCount())
        update(PanelRect(index));
}

QSize TStatusBar::sizeHint() const {
    int w = 0;
    for (const TStatusPanel& p : panels)
        w += p.Width;
    return QSize(w, 20);
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < PanelCount(); ++i) {
        const TStatusPanel& p = panels[i];
        QRect r = PanelRect(i);
        if (p.Bevel != TPanelBevel::None) {
            QColor dark = palette().color(QPalette::Dark);
            QColor light = palette().color(QPalette::Light);
            bool lowered = p.Bevel == TPanelBevel::Lowered;
            painter.setPen(lowered ? dark : light);
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(lowered ? light : dark);
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        }
        if (p.OwnerDraw) {
            if (OnDrawPanel)
                OnDrawPanel(painter, i, r);
            continue;
        }
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r.adjusted(TextInset, 0, -TextInset, 0), static_cast<int>(p.Alignment | Qt::AlignVCenter),
                         p.Text);
    }
    // A direct fill shows once: the paint that it asked for draws it; any later paint has dropped it.
    directFill.reset();
    if (pendingFill) {
        painter.fillRect(*pendingFill, fillColor);
        directFill = pendingFill;
        pendingFill.reset();
    }
}

void TStatusBar::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove)
        OnMouseMove(event->position().toPoint());
}

void TStatusBar::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp)
        OnMouseUp(event->position().toPoint());
}

void TStatusBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize();
}
