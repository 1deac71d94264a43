/*
 * Packs the line, box and shadow ticks of each side into one set of frame bits and unpacks them
 * again; other bits are dropped on the way.
 */
#include "PageSetupFrames.h"

void TPageSetupFrames::Load(TFrameTypes header, TFrameTypes footer) {
    HeaderLine = header & ftLine;
    HeaderBox = header & ftBox;
    HeaderShadow = header & ftShaded;
    FooterLine = footer & ftLine;
    FooterBox = footer & ftBox;
    FooterShadow = footer & ftShaded;
}

TFrameTypes TPageSetupFrames::HeaderFrames() const {
    return (HeaderLine ? ftLine : 0) | (HeaderBox ? ftBox : 0) | (HeaderShadow ? ftShaded : 0);
}

TFrameTypes TPageSetupFrames::FooterFrames() const {
    return (FooterLine ? ftLine : 0) | (FooterBox ? ftBox : 0) | (FooterShadow ? ftShaded : 0);
}
