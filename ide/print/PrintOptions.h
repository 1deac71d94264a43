#pragma once
// The eleven print options of the main settings key, and how they reach the print object: loaded when printing
// is first prepared, written back at exit only when they were.
#include <string>

class TRegistry;
class TSynEditPrint;

struct TPrintOptions {
    bool PrintHeaderLine = false, PrintHeaderBox = false, PrintHeaderShadow = false;
    bool PrintFooterLine = false, PrintFooterBox = false, PrintFooterShadow = false;
    bool PrintLineNumbers = false;
    bool PrintHighlight = false;
    bool PrintColors = false;
    bool PrintWrap = false;
    bool PrintMirror = false;
    friend bool operator==(const TPrintOptions&, const TPrintOptions&) = default;
};

// The value names, in the order of the fields.
extern const char* const PrintOptionNames[11];
bool* PrintOption(TPrintOptions& options, int index);

// Reads the eleven values from "\SOFTWARE\Quarvel\4" (opened without creating it). False when the key cannot be
// opened or a value is missing; missing then names it. options changes only on success.
bool LoadPrintOptions(TRegistry& registry, TPrintOptions& options, std::string* missing = nullptr);
// Writes them (0 or 1); false when the key cannot be opened for writing.
bool SavePrintOptions(TRegistry& registry, const TPrintOptions& options);

// The options into the print object: the six frame parts exactly as stored, line numbers, highlight, colours,
// wrap, and mirroring of the margins and of both header and footer positions.
void ApplyPrintOptions(const TPrintOptions& options, TSynEditPrint& print);
// The print object's switches and frame parts back into the options (after Page Setup).
void TakePrintOptions(const TSynEditPrint& print, TPrintOptions& options);
