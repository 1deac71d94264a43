#pragma once
// The HTML exporter: one page with the lines in <pre><code>, each token a span with its colours and style
// written inline, so that the part between <pre> and </pre> keeps its look when it is copied alone.
#include "SynExporter.h"

class TSynExporterHTML : public TSynCustomExporter {
public:
    std::string DefaultFilter() const override { return "HTML Document (*.htm,*.html)|*.htm;*.html"; }
    void ExportRange(TSynEditModel& model, int first, int last, std::ostream& out) override;
};

// Text with & < > " escaped.
void AppendHtmlEscaped(std::string& out, std::string_view text);
