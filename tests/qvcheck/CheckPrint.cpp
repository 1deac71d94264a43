// qvcheck print FILE OUT.pdf [KEY=VALUE ...]: FILE through the print engine into a PDF file titled FILE as
// given, with the highlighter that the build tree's "hgl" folder gives it. Keys: the eleven print options (0 or
// 1); Header=TEXT and Footer=TEXT (one line per key, alignment marks and macros as in the files, replacing the
// default lines); HeaderFile=F.rtf and FooterFile=F.rtf; Now=YYYY-MM-DDTHH:MM fixes "$DATE$" and "$TIME$".
// Prints "pages=N"; bad input gives a message on standard error and exit 1.
#include "QvCheck.h"

#include "HighlighterList.h"
#include "PrintOptions.h"
#include "SynEditPrint.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstdio>
#include <cstdlib>

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

int CheckPrint(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: qvcheck print FILE OUT.pdf [KEY=VALUE ...]\n");
        return 64;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "qvcheck";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    TSynEditPrint print;
    // The pack's defaults, then what the keys say.
    TPrintOptions options;
    TakePrintOptions(print, options);
    TRichFont font = print.Header.DefaultFont;
    TRichText header = TRichText::FromLines({"$TITLE$ $RIGHT$Page: $PAGENUM$ of $PAGECOUNT$"}, font);
    TRichText footer = TRichText::FromLines({"Printed by Quarvel $RIGHT$ $PAGENUM$/$PAGECOUNT$"}, font);
    bool headerGiven = false, footerGiven = false;
    std::string error;
    for (size_t i = 2; i < args.size(); ++i) {
        const size_t eq = args[i].find('=');
        if (eq == std::string::npos)
            return Fail("not KEY=VALUE: " + args[i]);
        const std::string key = args[i].substr(0, eq), value = args[i].substr(eq + 1);
        int option = -1;
        for (int k = 0; k < 11; ++k)
            if (key == PrintOptionNames[k])
                option = k;
        if (option >= 0) {
            if (value != "0" && value != "1")
                return Fail(key + " must be 0 or 1");
            *PrintOption(options, option) = value == "1";
        } else if (key == "Header" || key == "Footer") {
            TRichText& target = key == "Header" ? header : footer;
            bool& given = key == "Header" ? headerGiven : footerGiven;
            if (!given)
                target.Lines.clear();
            given = true;
            target.Lines.push_back(TRichText::FromLines({value}, font).Lines.front());
        } else if (key == "HeaderFile" || key == "FooterFile") {
            TRichText& target = key == "HeaderFile" ? header : footer;
            if (!target.LoadFromFile(value, &error))
                return Fail(error);
            (key == "HeaderFile" ? headerGiven : footerGiven) = true;
        } else if (key == "Now") {
            print.Now = QDateTime::fromString(QString::fromStdString(value), "yyyy-MM-ddTHH:mm");
            if (!print.Now.isValid())
                return Fail("Now must be YYYY-MM-DDTHH:MM: " + value);
        } else {
            return Fail("unknown key: " + key);
        }
    }
    ApplyPrintOptions(options, print);
    FillHeaderFooter(header, print.Header);
    FillHeaderFooter(footer, print.Footer);

    TSynEditModel model;
    if (!model.LoadFromFile(args[0], &error))
        return Fail(args[0] + ": " + error);
    THighlighterList highlighters;
    highlighters.LoadHighlighters(QV_BUILD_DIR, nullptr);
    model.SetHighlighter(highlighters.FindHighlighter(args[0]));
    print.SynEdit = &model;
    print.Font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    print.Font.setPointSize(10);
    print.Title = args[0];

    QPdfWriter writer(QString::fromStdString(args[1]));
    writer.setTitle(QString::fromStdString(print.Title));
    writer.setPageSize(QPageSize(QPageSize::A4));
    const int pages = print.PageCount(writer);
    const bool printed = print.Print(writer);
    model.SetHighlighter(nullptr);
    if (!printed)
        return Fail("\"" + args[1] + "\" cannot be written.");
    std::printf("pages=%d\n", pages);
    return 0;
}

} // namespace

QV_CHECK_COMMAND("print", "FILE OUT.pdf [KEY=VALUE ...]", CheckPrint);
