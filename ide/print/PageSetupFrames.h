#pragma once
// The frame choices of the Page Setup dialog: one triple per side, shown by the three frame boxes for the side
// whose edit last had the focus.
#include "HeaderFooter.h"

class TPageSetupFrames {
public:
    bool HeaderLine = false, HeaderBox = false, HeaderShadow = false;
    bool FooterLine = false, FooterBox = false, FooterShadow = false;

    // The edit of that side received the focus; the boxes then show its triple.
    void Focus(bool header) { headerCurrent = header; }
    bool HeaderCurrent() const { return headerCurrent; }
    // The triple of the current side: line, box, shadow.
    bool Line() const { return headerCurrent ? HeaderLine : FooterLine; }
    bool Box() const { return headerCurrent ? HeaderBox : FooterBox; }
    bool Shadow() const { return headerCurrent ? HeaderShadow : FooterShadow; }
    // A click on a frame box stores its tick for the current side.
    void SetLine(bool value) { (headerCurrent ? HeaderLine : FooterLine) = value; }
    void SetBox(bool value) { (headerCurrent ? HeaderBox : FooterBox) = value; }
    void SetShadow(bool value) { (headerCurrent ? HeaderShadow : FooterShadow) = value; }

    void Load(TFrameTypes header, TFrameTypes footer);
    TFrameTypes HeaderFrames() const;
    TFrameTypes FooterFrames() const;

private:
    bool headerCurrent = true;
};
