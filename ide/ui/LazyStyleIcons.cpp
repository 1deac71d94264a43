#include "LazyStyleIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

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

} // namespace

TLazyStyleIcons::TLazyStyleIcons(QStyle* base) : QProxyStyle(base) {}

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
