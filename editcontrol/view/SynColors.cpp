#include "SynColors.h"

#include <QGuiApplication>
#include <QPalette>

QColor TColorToQColor(TColor color, const QColor& fallback) {
    if (color == clNone)
        return fallback;
    if (color & clSystemColor) {
        // System colours become the palette roles that play the same part.
        const QPalette palette = QGuiApplication::palette();
        switch (color & 0xFF) {
        case 0:  // scroll bar
        case 15: // button face
        case 4:  // menu
            return palette.color(QPalette::Button);
        case 5: // window
            return palette.color(QPalette::Base);
        case 6: // window frame
            return palette.color(QPalette::Shadow);
        case 7: // menu text
        case 8: // window text
            return palette.color(QPalette::Text);
        case 9:  // caption text
        case 18: // button text
            return palette.color(QPalette::ButtonText);
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 16: // button shadow
            return palette.color(QPalette::Dark);
        case 17: // grey text
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 20: // button highlight
            return palette.color(QPalette::Light);
        case 23:
            return palette.color(QPalette::ToolTipText);
        case 24:
            return palette.color(QPalette::ToolTipBase);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor QColorToTColor(const QColor& color) {
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}
