#pragma once
// The program's style: the platform's own, except that
// - the pictures of the tool bars' extension buttons are read when first drawn. Qt gives every tool bar such a
//   button and asks the style for its picture as the bar is made; reading it (and, the first time, finding Qt's
//   image readers) is a good part of a start, while the button shows only when a bar is too short for its buttons;
// - the lines of the main window's tool bars and of tab widgets' frames are filled, not stroked, when the base style is
// Fusion: the same
//   pixels without the raster engine's thread hand-offs (see drawControl).
#include <QProxyStyle>

class TLazyStyleIcons : public QProxyStyle {
    Q_OBJECT
public:
    // base: the style to look like (owned).
    explicit TLazyStyleIcons(QStyle* base);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    // Whether the tool bars' and tab frames' lines are drawn here (the base style is the one whose lines these are).
    bool ownLines = false;
};

// Makes the application's style a TLazyStyleIcons over a new instance of the style in force; nothing changes
// when that style cannot be made again.
void UseLazyStyleIcons();
