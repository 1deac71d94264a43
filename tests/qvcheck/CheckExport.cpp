// qvcheck export html|rtf FILE OUT: FILE through the exporter as the Export command writes it (the highlighter
// that the build tree's "hgl" folder gives the file, backgrounds on, title OUT) into OUT. Prints nothing; a
// file that cannot be read or written gives a message on standard error and exit 1.
#include "QvCheck.h"

#include "HighlighterList.h"
#include "SynExporterHTML.h"
#include "SynExporterRTF.h"

#include <cstdio>
#include <memory>

namespace {

int CheckExport(const std::vector<std::string>& args) {
    if (args.size() != 3 || (args[0] != "html" && args[0] != "rtf")) {
        std::fprintf(stderr, "usage: qvcheck export html|rtf FILE OUT\n");
        return 64;
    }
    TSynEditModel model;
    std::string error;
    if (!model.LoadFromFile(args[1], &error)) {
        std::fprintf(stderr, "%s: %s\n", args[1].c_str(), error.c_str());
        return 1;
    }
    THighlighterList highlighters;
    highlighters.LoadHighlighters(QV_BUILD_DIR, nullptr);
    model.SetHighlighter(highlighters.FindHighlighter(args[1]));
    std::unique_ptr<TSynCustomExporter> exporter;
    if (args[0] == "html")
        exporter = std::make_unique<TSynExporterHTML>();
    else
        exporter = std::make_unique<TSynExporterRTF>();
    exporter->Title = args[2];
    if (!exporter->ExportToFile(model, args[2], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    model.SetHighlighter(nullptr);
    return 0;
}

} // namespace

QV_CHECK_COMMAND("export", "html|rtf FILE OUT", CheckExport);
