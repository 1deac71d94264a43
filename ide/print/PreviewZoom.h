#pragma once
// How the print preview's scale follows the mouse and the zoom menu.
enum class TPreviewScaleMode { pscWholePage, pscPageWidth, pscUserScaled };

struct TPreviewScale {
    TPreviewScaleMode Mode = TPreviewScaleMode::pscWholePage;
    int Percent = 100; // the scale in user-scaled mode
    friend bool operator==(const TPreviewScale&, const TPreviewScale&) = default;
};

// A mouse press on the preview. shownPercent is the scale the preview shows now (in a fitting mode, the one it
// computed). Left: from whole page to 100 %, else double, to at most 400 %; any other button: half (integer
// division), to at least 25 %.
TPreviewScale ZoomByMouse(const TPreviewScale& current, int shownPercent, bool leftButton);
// A zoom menu item by its tag: -1 whole page, -2 page width, else that scale in per cent.
TPreviewScale ZoomByTag(int tag);
