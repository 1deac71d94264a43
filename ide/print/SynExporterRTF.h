#pragma once
// The RTF exporter: one paragraph per line in the export font, each token with its colour (\cf), background
// (\highlight, when backgrounds are on) and style.
#include "SynExporter.h"

class TSynExporterRTF : public TSynCustomExporter {
public:
    std::string DefaultFilter() const override { return "Rich Text Format (*.rtf)|*.rtf"; }
    void ExportRange(TSynEditModel& model, int first, int last, std::ostream& out) override;
};
