/*
 * Moves the print switches between the settings store, the option structure and the print object.
 * Loading fills the structure and ApplyPrintOptions hands it to the print object; TakePrintOptions
 * goes the opposite way, so that a later save stores what the print object uses. Names and fields
 * are paired by index alone.
 */
#include "PrintOptions.h"

#include "Registry.h"
#include "SynEditPrint.h"

const char* const PrintOptionNames[11] = {
    "PrintHeaderLine",  "PrintHeaderBox", "PrintHeaderShadow", "PrintFooterLine", "PrintFooterBox", "PrintFooterShadow",
    "PrintLineNumbers", "PrintHighlight", "PrintColors",       "PrintWrap",       "PrintMirror"};

// The fields must stand in the order of PrintOptionNames, or a switch would be stored under
// another one's name. An index outside 0 to 10 gives null.
bool* PrintOption(TPrintOptions& o, int index) {
    bool* fields[11] = {&o.PrintHeaderLine, &o.PrintHeaderBox,    &o.PrintHeaderShadow, &o.PrintFooterLine,
                        &o.PrintFooterBox,  &o.PrintFooterShadow, &o.PrintLineNumbers,  &o.PrintHighlight,
                        &o.PrintColors,     &o.PrintWrap,         &o.PrintMirror};
    return index >= 0 && index < 11 ? fields[index] : nullptr;
}

bool LoadPrintOptions(TRegistry& registry, TPrintOptions& options, std::string* missing) {
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly("\\SOFTWARE\\Quarvel\\4")) {
        if (missing)
            *missing = "\\SOFTWARE\\Quarvel\\4";
        return false;
    }
    // The values are gathered in a local structure, so a name missing halfway leaves the caller's
    // options untouched.
    TPrintOptions read;
    for (int i = 0; i < 11; ++i) {
        const std::optional<bool> value = registry.ReadBool(PrintOptionNames[i]);
        if (!value) {
            if (missing)
                *missing = PrintOptionNames[i];
            registry.CloseKey();
            return false;
        }
        *PrintOption(read, i) = *value;
    }
    registry.CloseKey();
    options = read;
    return true;
}

bool SavePrintOptions(TRegistry& registry, const TPrintOptions& options) {
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKey("\\SOFTWARE\\Quarvel\\4", false))
        return false;
    // PrintOption hands out writable pointers, so the constant options are copied first.
    TPrintOptions copy = options;
    // The write stands before the &&, so one failure does not stop the remaining switches from
    // being written.
    bool ok = true;
    for (int i = 0; i < 11; ++i)
        ok = registry.WriteBool(PrintOptionNames[i], *PrintOption(copy, i)) && ok;
    registry.CloseKey();
    return ok;
}

namespace {

TFrameTypes Frames(bool line, bool box, bool shadow) {
    return (line ? ftLine : 0) | (box ? ftBox : 0) | (shadow ? ftShaded : 0);
}

} // namespace

void ApplyPrintOptions(const TPrintOptions& o, TSynEditPrint& print) {
    print.Header.FrameTypes = Frames(o.PrintHeaderLine, o.PrintHeaderBox, o.PrintHeaderShadow);
    print.Footer.FrameTypes = Frames(o.PrintFooterLine, o.PrintFooterBox, o.PrintFooterShadow);
    print.LineNumbers = o.PrintLineNumbers;
    print.Highlight = o.PrintHighlight;
    print.Colors = o.PrintColors;
    print.Wrap = o.PrintWrap;
    // One switch drives the margins, the header and the footer together; TakePrintOptions reads it
    // back from the margins alone.
    print.Margins.MirrorMargins = o.PrintMirror;
    print.Header.MirrorPosition = o.PrintMirror;
    print.Footer.MirrorPosition = o.PrintMirror;
}

void TakePrintOptions(const TSynEditPrint& print, TPrintOptions& o) {
    o.PrintHeaderLine = print.Header.FrameTypes & ftLine;
    o.PrintHeaderBox = print.Header.FrameTypes & ftBox;
    o.PrintHeaderShadow = print.Header.FrameTypes & ftShaded;
    o.PrintFooterLine = print.Footer.FrameTypes & ftLine;
    o.PrintFooterBox = print.Footer.FrameTypes & ftBox;
    o.PrintFooterShadow = print.Footer.FrameTypes & ftShaded;
    o.PrintLineNumbers = print.LineNumbers;
    o.PrintHighlight = print.Highlight;
    o.PrintColors = print.Colors;
    o.PrintWrap = print.Wrap;
    o.PrintMirror = print.Margins.MirrorMargins;
}
