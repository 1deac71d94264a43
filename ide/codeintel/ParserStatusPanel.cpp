/*
 * Connects the button model to the status bar: it draws the buttons, shows their hints and runs
 * their commands. Paint stores the panel's rectangle in the model, and the mouse methods and
 * ShowToProbe use the one last stored, so their points must be in the same coordinates as the
 * painted rectangle. The model reports what changed, and this class turns that into repaints and
 * command calls.
 */
#include "ParserStatusPanel.h"

#include <QPainter>
#include <QPainterPath>

#include "Action.h"
#include "StatusBar.h"

namespace {

// Images 0 to 2: Pause, Reparse, Clear under the mouse; 3 to 5 the same in their normal look.
QPixmap ParserButtonImage(int index, bool greyed) {
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, so it must be filled before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled button also comes with an index below 3, so greyed is tested as well before the
    // highlight is drawn.
    bool hot = index < 3;
    QColor ink = greyed ? QColor(160, 160, 160) : hot ? QColor(20, 90, 200) : QColor(50, 50, 50);
    if (hot && !greyed) {
        p.setPen(QColor(120, 150, 200));
        p.setBrush(QColor(220, 232, 250));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    }
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    switch (index % 3) {
    case 0: // pause: two bars
        p.drawLine(QPointF(5.5, 4), QPointF(5.5, 12));
        p.drawLine(QPointF(10.5, 4), QPointF(10.5, 12));
        break;
    case 1: { // reparse: a turning arrow
        // Qt counts arc angles in sixteenths of a degree: this starts at 30 degrees and runs 280
        // counter-clockwise, leaving a gap of 80 for the arrow head.
        p.drawArc(QRectF(3.5, 3.5, 9, 9), 30 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(12.5, 2.5);
        head.lineTo(13, 7);
        head.lineTo(8.5, 6);
        p.setBrush(ink);
        p.drawPath(head);
        break;
    }
    default: // clear: a cross
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
    }
    return pm;
}

} // namespace

TParserStatusPanel::TParserStatusPanel(TStatusBar& bar, int panel, int hintPanel,
                                       std::function<TAction*(const char*)> action)
    : bar(bar), panel(panel), hintPanel(hintPanel), action(std::move(action)) {}

TAction* TParserStatusPanel::CommandOf(TParserButton button) {
    // The order must match the values of TParserButton. None is -1 and no valid index, so callers
    // rule it out first.
    const char* names[] = {"act_PauseParse", "act_Reparse", "act_ClearAllSymbols"};
    return action(names[static_cast<int>(button)]);
}

void TParserStatusPanel::SetEnabled(TParserButton button, bool enabled) {
    const int state = enabled ? 1 : 0;
    if (model.State(button) != state) {
        model.SetState(button, state);
        bar.update(bar.PanelRect(panel));
        ShowToProbe();
    }
}

void TParserStatusPanel::Invalidate() {
    model.Invalidate();
    bar.RepaintPanel(panel);
    ShowToProbe();
}

void TParserStatusPanel::ShowToProbe() {
    QStringList buttons;
    const TBox& box = model.Rect();
    const char* names[] = {"pause", "reparse", "clear"};
    for (int i = 0; i < 3; ++i) {
        const auto b = static_cast<TParserButton>(i);
        // The middle lies 8 pixels into each 16-pixel image: with Left at 100, button 1 has its
        // middle at 124.
        const QPoint middle = bar.mapTo(bar.window(), QPoint(box.Left + 16 * i + 8, TParserPanel::ImageTop(box) + 8));
        buttons
            << QString("%1 %2 at=%3,%4").arg(names[i], model.Greyed(b) ? "off" : "on").arg(middle.x()).arg(middle.y());
    }
    // Written only on a change, because setting the property sends the bar an event, and this runs
    // at every paint.
    if (bar.property("probeParserButtons").toStringList() != buttons)
        bar.setProperty("probeParserButtons", buttons);
}

void TParserStatusPanel::Paint(QPainter& painter, const QRect& rect) {
    // QRect::right() is the last pixel inside, while the model treats Right and Bottom as just
    // outside. A rectangle at 200 with width 48 has right() 247 and gives 248.
    TBox box{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    model.SetRect(box);
    int y = TParserPanel::ImageTop(box);
    for (int i = 0; i < 3; ++i) {
        auto b = static_cast<TParserButton>(i);
        painter.drawPixmap(box.Left + 16 * i, y, ParserButtonImage(model.ImageIndex(b), model.Greyed(b)));
    }
    ShowToProbe();
}

void TParserStatusPanel::MouseMove(const QPoint& point) {
    TParserPanel::TMoveResult r = model.MouseMove(point.x(), point.y());
    // A disabled button shows its hint too, as the model reports HintOf whatever the state.
    if (r.HintOf != TParserButton::None)
        bar.SetPanelText(hintPanel, CommandOf(r.HintOf)->statusTip());
    if (r.Repaint)
        bar.RepaintPanel(panel);
}

void TParserStatusPanel::MouseUp(const QPoint& point) {
    TParserPanel::TUpResult r = model.MouseUp(point.x(), point.y());
    // The command runs before the repaint is asked for, so button states it changes are already in
    // the model by then.
    if (r.Run != TParserButton::None)
        CommandOf(r.Run)->Execute();
    if (r.Repaint)
        bar.RepaintPanel(panel);
}

// MouseMove writes a hint only over a button and never empties the panel, which makes this call
// necessary when the mouse leaves one.
void TParserStatusPanel::ClearHint() {
    bar.SetPanelText(hintPanel, QString());
}
