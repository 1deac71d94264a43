#include "MessageTabSet.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolButton>

TMessageTabSet::TMessageTabSet(QWidget* parent) : QTabBar(parent) {
    setDrawBase(false);
    setExpanding(false);
}

QSize TMessageTabSet::tabSizeHint(int index) const {
    return {TextWidth(tabText(index)) + 2 * TextPadding, TabHeight};
}

QSize TMessageTabSet::minimumTabSizeHint(int index) const {
    return tabSizeHint(index);
}

int TMessageTabSet::TextWidth(const QString& text) const {
    // The bar lays its tabs out many times while the window is built and shown; each measure shapes the text anew.
    for (const auto& [measured, width] : widths)
        if (measured == text)
            return width;
    const int width = fontMetrics().size(Qt::TextShowMnemonic, text).width();
    widths.emplace_back(text, width);
    return width;
}

void TMessageTabSet::changeEvent(QEvent* event) {
    // A new font (also the same font on a screen of another resolution) or style measures anew; the tab bar lays
    // its tabs out again in its own handler.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        widths.clear();
    QTabBar::changeEvent(event);
}

const QToolButton* TMessageTabSet::ShownScrollButton(const char* name) const {
    const auto* button = findChild<QToolButton*>(name, Qt::FindDirectChildrenOnly);
    return button && button->isVisible() ? button : nullptr;
}

void TMessageTabSet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The scroll buttons do not fill their corners: the tabs must not show through them.
    QRegion buttons;
    for (const char* name : {"ScrollLeftButton", "ScrollRightButton"})
        if (const QToolButton* button = ShownScrollButton(name))
            buttons |= button->geometry();
    if (!buttons.isEmpty())
        painter.setClipRegion(QRegion(rect()) - buttons);
    // The current tab last, as the tab bar itself draws it.
    const int current = currentIndex();
    for (int index = 0; index < count(); ++index)
        if (index != current)
            DrawTab(painter, index);
    if (current >= 0)
        DrawTab(painter, current);
    DrawTears(painter);
}

void TMessageTabSet::DrawTab(QPainter& painter, int index) const {
    const QRect rect = tabRect(index);
    if (rect.right() < 0 || rect.left() > width())
        return;
    const bool current = index == currentIndex();
    const bool enabled = isEnabled() && isTabEnabled(index);
    QPalette colours = palette();
    if (!enabled)
        colours.setCurrentColorGroup(QPalette::Disabled);
    const QColor textColour = tabTextColor(index);
    if (textColour.isValid())
        colours.setColor(foregroundRole(), textColour);
    painter.fillRect(rect, current ? colours.base() : colours.button());
    const QRect text = rect.adjusted(TextPadding, 0, -TextPadding, 0);
    int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
        alignment |= Qt::TextHideMnemonic;
    style()->drawItemText(&painter, text, alignment, colours, enabled, tabText(index), QPalette::WindowText);
    if (current && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(text.left() + 3, text.top() + 2, text.width() - 6, text.height() - 4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void TMessageTabSet::DrawTears(QPainter& painter) {
    // Only while the tabs do not fit: then the tab bar shows its scroll buttons, and a tab cut off on a side of the
    // space between the tears gets the style's tear there.
    if (!ShownScrollButton("ScrollLeftButton") || count() == 0)
        return;
    QStyleOptionTab option;
    initStyleOption(&option, currentIndex());
    option.rect = rect();
    const QRect leftRect = style()->subElementRect(QStyle::SE_TabBarScrollLeftButton, &option, this);
    const QRect rightRect = style()->subElementRect(QStyle::SE_TabBarScrollRightButton, &option, this);
    const QRect tearLeft = style()->subElementRect(QStyle::SE_TabBarTearIndicatorLeft, &option, this);
    const QRect tearRight = style()->subElementRect(QStyle::SE_TabBarTearIndicatorRight, &option, this);
    int left = 0;
    int right = width();
    const bool leftOnLeft = leftRect.x() < width() / 2;
    const bool rightOnLeft = rightRect.x() < width() / 2;
    if (leftOnLeft && rightOnLeft) {
        left = rightRect.right() + 1;
    } else if (!leftOnLeft && !rightOnLeft) {
        right = leftRect.left();
    } else {
        left = leftRect.right() + 1;
        right = rightRect.left();
    }
    // The first tab starts at the scroll offset; the tears show where the tabs go on beyond the edges.
    if (left != tabRect(0).left() && !tearLeft.isNull())
        left = tearLeft.right() + 1;
    if (right != tabRect(count() - 1).right() + 1 && !tearRight.isNull())
        right = tearRight.left();
    int cutLeft = -1;
    int cutRight = -1;
    for (int index = 0; index < count(); ++index) {
        const QRect tab = tabRect(index);
        if (tab.left() < left)
            cutLeft = index;
        else if (tab.right() > right - 1)
            cutRight = index;
    }
    auto tear = [&](int index, QStyle::SubElement place, QStyle::PrimitiveElement element) {
        QStyleOptionTab cut;
        initStyleOption(&cut, index);
        cut.rect = rect();
        cut.rect = style()->subElementRect(place, &cut, this);
        style()->drawPrimitive(element, &cut, &painter, this);
    };
    if (cutLeft >= 0)
        tear(cutLeft, QStyle::SE_TabBarTearIndicatorLeft, QStyle::PE_IndicatorTabTearLeft);
    if (cutRight >= 0 && ShownScrollButton("ScrollRightButton"))
        tear(cutRight, QStyle::SE_TabBarTearIndicatorRight, QStyle::PE_IndicatorTabTearRight);
}
