/*
 * Computes the preview's next scale without touching the preview. From 150 % a left press in
 * user-scaled mode gives 300, the next one 400; another button at 30 % gives 25.
 */
#include "PreviewZoom.h"

#include <algorithm>

TPreviewScale ZoomByMouse(const TPreviewScale& current, int shownPercent, bool leftButton) {
    TPreviewScale next{TPreviewScaleMode::pscUserScaled, 100};
    if (leftButton)
        next.Percent = current.Mode == TPreviewScaleMode::pscWholePage ? 100 : std::min(400, shownPercent * 2);
    else
        next.Percent = std::max(25, shownPercent / 2);
    return next;
}

TPreviewScale ZoomByTag(int tag) {
    if (tag == -1)
        return {TPreviewScaleMode::pscWholePage, 100};
    if (tag == -2)
        return {TPreviewScaleMode::pscPageWidth, 100};
    return {TPreviewScaleMode::pscUserScaled, tag};
}
