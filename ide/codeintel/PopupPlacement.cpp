/*
 * Works out popup contents and rectangles from plain numbers and strings, without touching a
 * widget.
 */
#include "PopupPlacement.h"

#include <algorithm>

std::vector<int> FilterEntries(const QStringList& source, const QString& filter) {
    const QString upper = filter.toUpper();
    std::vector<int> kept;
    for (int i = 0; i < source.size(); ++i)
        if (upper.isEmpty() || source[i].toUpper().contains(upper))
            kept.push_back(i);
    return kept;
}

QString ExpandFirstTabRun(const QString& text) {
    const qsizetype first = text.indexOf(u'\t');
    if (first < 0)
        return text;
    qsizetype end = first;
    while (end < text.size() && text[end] == u'\t')
        ++end;
    // With "a", two tabs, "b", a tab and "c", first is 1 and end is 3: eight blanks replace the
    // two tabs and the last tab stays.
    return text.left(first) + QString(4 * (end - first), u' ') + text.mid(end);
}

QRect PlaceMemberList(const TCaretPlace& at, int listWidth, int listHeight) {
    int w = listWidth;
    int v = listHeight;
    const int h = at.Height;
    const int c = at.CaretY;
    bool above = false;
    if (v > h - c) {
        above = true;
        if (v > c) {
            if (h - c > c) {
                above = false;
                // For height 400, caret at 100, lines of 16 and a list of 350, neither side fits;
                // below is larger, so the list is cut to 400 - 100 - 16 = 284.
                v = h - c - at.LineHeight;
            } else {
                v = c;
            }
        }
    }
    const int top = above ? at.Y - v : at.Y + at.LineHeight;
    int left = at.X;
    if (w > at.Width) {
        w = at.Width - 10;
        left = 5;
    } else if (w > at.Width - at.CaretX) {
        // With width 600, caret at 500 and a list of 200, it moves left by 200 - 100 + 10 = 110
        // and ends 10 pixels before the control's edge.
        left = at.X - (w - (at.Width - at.CaretX) + 10);
    }
    return {left, top, w, v};
}

QRect PlaceShortList(const TCaretPlace& at, int count, int itemHeight, int widest, int extra, QSize needed) {
    const int width = std::max(widest + extra, needed.width());
    const int height = std::max(count >= 10 ? 10 * itemHeight : count * itemHeight + 10, needed.height());
    int left = at.X;
    int top = at.Y + at.LineHeight;
    if (width > at.Width - at.CaretX)
        left = at.X - (width - (at.Width - at.CaretX) + 22);
    if (height > at.Height - at.CaretY)
        top = at.CaretY - height - 4;
    return {left, top, width, height};
}
