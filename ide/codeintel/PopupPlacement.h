#pragma once
// The editor's popup list without widgets: which entries a filter lets through, the text measured for the
// scope list's width, and where the member, word and template lists go beside the caret.
#include <vector>

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The indexes of the entries whose text contains the filter without regard to case, in source order; all of
// them for an empty filter.
std::vector<int> FilterEntries(const QStringList& source, const QString& filter);

// The entry as measured: each tab of its first run of tabs becomes four blanks; later tabs stay.
QString ExpandFirstTabRun(const QString& text);

// The caret and the edit control in pixels: (X, Y) the caret in the popup's parent, CaretX/CaretY in the
// control, Width/Height the control, LineHeight its line height.
struct TCaretPlace {
    int X = 0;
    int Y = 0;
    int CaretX = 0;
    int CaretY = 0;
    int Width = 0;
    int Height = 0;
    int LineHeight = 0;
};

// The member list of listWidth x listHeight: below the caret, else above, else shortened on the larger side.
QRect PlaceMemberList(const TCaretPlace& at, int listWidth, int listHeight);

// The word list (extra 24) and the template list (extra 40): count entries of itemHeight, widest text pixels; never
// smaller than needed, what the list's rows (up to ten) and their text take inside its frame.
QRect PlaceShortList(const TCaretPlace& at, int count, int itemHeight, int widest, int extra, QSize needed = {});
