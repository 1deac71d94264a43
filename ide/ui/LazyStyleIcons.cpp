#include "LazyStyleIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QMainWindow>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

namespace {

// The style's picture, asked for the first time it is needed.
class TLazyIconEngine : public QIconEngine {
public:
    TLazyIconEngine(QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option, const QWidget* widget)
        : style(style), which(which), widget(const_cast<QWidget*>(widget)) {
        if (option)
            this->option = *option;
        hasOption = option != nullptr;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (scale <= 1.0)
            return pixmap(size, mode, state);
        return Icon().pixmap(QSize(qRound(size.width() / scale), qRound(size.height() / scale)), scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return made ? icon.isNull() : false; }
    QString key() const override { return "TLazyIconEngine"; }
    QIconEngine* clone() const override {
        auto* copy = new TLazyIconEngine(style, which, hasOption ? &option : nullptr, widget);
        copy->icon = icon;
        copy->made = made;
        return copy;
    }

private:
    const QIcon& Icon() {
        if (!made) {
            made = true;
            if (style)
                icon = style->standardIcon(which, hasOption ? &option : nullptr, widget);
        }
        return icon;
    }

    QPointer<QStyle> style;
    QStyle::StandardPixmap which;
    // What the picture was asked with (the text direction picks it).
    QStyleOption option;
    bool hasOption = false;
    QPointer<QWidget> widget;
    QIcon icon;
    bool made = false;
};

// The pixels a one-pixel pen gives rect's outline (right and bottom lines at x + width and y + height), each once.
void FillOutline(QPainter* painter, const QRect& rect, const QColor& color) {
    const int right = rect.x() + rect.width();
    const int bottom = rect.y() + rect.height();
    painter->fillRect(QRect(QPoint(rect.x(), rect.y()), QPoint(right, rect.y())), color);
    if (bottom != rect.y())
        painter->fillRect(QRect(QPoint(rect.x(), bottom), QPoint(right, bottom)), color);
    if (bottom - rect.y() > 1) {
        painter->fillRect(QRect(QPoint(rect.x(), rect.y() + 1), QPoint(rect.x(), bottom - 1)), color);
        if (right != rect.x())
            painter->fillRect(QRect(QPoint(right, rect.y() + 1), QPoint(right, bottom - 1)), color);
    }
}

} // namespace

TLazyStyleIcons::TLazyStyleIcons(QStyle* base) : QProxyStyle(base) {
    ownLines = baseStyle()->name().compare("fusion", Qt::CaseInsensitive) == 0;
}

void TLazyStyleIcons::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
    if (element != PE_FrameTabWidget || !ownLines || !frame || option->rect.width() < 6 || option->rect.height() < 6 ||
        option->palette.window().style() == Qt::TexturePattern) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The base style's tab widget frame with its lines filled (see drawControl).
    QColor button = option->palette.button().color();
    button = button.lighter(100 + qMax(1, (180 - qGray(button.rgb())) / 6));
    button.setHsv(button.hue(), button.saturation() * 0.75, button.value());
    const QColor face = button.lighter(104);
    painter->fillRect(option->rect.adjusted(0, 0, -1, -1), face);
    QRect rect = option->rect.adjusted(0, 0, -1, -1);
    if (frame->shape != QTabBar::RoundedSouth) {
        rect.adjust(0, 0, 0, -1);
        const QRect& all = option->rect;
        painter->fillRect(QRect(all.left(), all.bottom(), all.width(), 1), QColor(0, 0, 0, 15));
    }
    FillOutline(painter, rect, option->palette.window().color().darker(140));
    // The highlight lies on the opaque face: drawn in its blended colour, opaque, it gives the same pixels without
    // blending every row of its sides on its own.
    QColor highlight(255, 255, 255, 30);
    if (face.alpha() == 255 && painter->opacity() == 1.0 &&
        painter->compositionMode() == QPainter::CompositionMode_SourceOver && painter->paintEngine() &&
        painter->paintEngine()->type() == QPaintEngine::Raster && painter->device()->depth() >= 24) {
        // Blended by the raster engine itself, once per face colour (frames repaint often, in one palette).
        static QRgb blendedFace = 0;
        static QColor blended;
        if (!blended.isValid() || blendedFace != face.rgba()) {
            QImage dot(1, 1, QImage::Format_ARGB32_Premultiplied);
            dot.fill(face);
            QPainter(&dot).fillRect(0, 0, 1, 1, highlight);
            blended = dot.pixelColor(0, 0);
            blendedFace = face.rgba();
        }
        highlight = blended;
    }
    FillOutline(painter, rect.adjusted(1, 1, -1, -1), highlight);
}

void TLazyStyleIcons::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
    if (element != CE_ToolBar || !ownLines || !bar || !(option->state & State_Horizontal) ||
        bar->toolBarArea != Qt::TopToolBarArea || (widget && !qobject_cast<QMainWindow*>(widget->parentWidget()))) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The look of the base style's main-window tool bars, with their one-pixel lines filled as rectangles: drawn
    // as lines, their translucent colours are blended pixel by pixel, in batches that the raster engine hands to
    // its thread pool and waits for, a good part of a start's first paint.
    const QRect& rect = option->rect;
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, option->palette.window().color().lighter(104));
    gradient.setColorAt(1, option->palette.window().color());
    painter->fillRect(rect, gradient);
    const QColor light(255, 255, 255, 90);
    const QColor shadow(0, 0, 0, 60);
    auto row = [&](int y, const QColor& color) { painter->fillRect(QRect(rect.left(), y, rect.width(), 1), color); };
    if (bar->positionOfLine == QStyleOptionToolBar::End || bar->positionOfLine == QStyleOptionToolBar::OnlyOne) {
        row(rect.bottom(), light);
        row(rect.bottom() - 1, shadow);
    } else {
        row(rect.bottom(), shadow);
    }
    row(rect.top(), light);
}

QIcon TLazyStyleIcons::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    // Only the extension buttons' pictures: every other is asked for when it is about to be shown.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new TLazyIconEngine(baseStyle(), icon, option, widget));
    return QProxyStyle::standardIcon(icon, option, widget);
}

void UseLazyStyleIcons() {
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (base)
        QApplication::setStyle(new TLazyStyleIcons(base));
}
