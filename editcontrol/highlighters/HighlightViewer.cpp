// Shows a file highlighted by the highlighter that serves it: qv_hlview [--ch | --cpp2 | --install DIR] FILE
// By default the highlighter libraries of DIR's "hgl" folder are used (DIR: the build tree).
#include "HighlighterList.h"
#include "SynEdit.h"
#include "SynHighlighterCh.h"
#include "SynHighlighterCpp2.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
#include <memory>

// The objects are declared in the order in which they must outlive one another: the list keeps
// working with the address of noLookup, and the editor is given a plain pointer into builtIn or
// the list, so edit comes last and is destroyed first.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string installDir = QV_BUILD_DIR;
    std::unique_ptr<TSynCustomHighlighter> builtIn;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        // The last of --ch and --cpp2 wins, as does the last file name. An --install with nothing
        // after it falls through to the final branch and is taken as the file name.
        if (!std::strcmp(argv[i], "--ch"))
            builtIn = std::make_unique<TSynChSyn>();
        else if (!std::strcmp(argv[i], "--cpp2"))
            builtIn = std::make_unique<TSynCpp2Syn>();
        else if (!std::strcmp(argv[i], "--install") && i + 1 < argc)
            installDir = argv[++i];
        else
            file = argv[i];
    }
    TSymbolLookupCell noLookup{nullptr};
    THighlighterList highlighters;
    highlighters.LoadHighlighters(installDir, &noLookup);
    TSynCustomHighlighter* highlighter = builtIn.get();
    // A built-in highlighter chosen by option takes precedence over the file's patterns. With
    // neither option nor file, highlighter stays null and the window opens empty.
    if (!highlighter && !file.empty())
        highlighter = highlighters.FindHighlighter(file);

    TSynEdit edit;
    edit.resize(1000, 700);
    edit.Gutter().SetShowLineNumbers(true);
    edit.Gutter().SetDigitCount(3);
    edit.SetTabWidth(4);
    edit.SetHighlighter(highlighter);
    if (file.empty()) {
        if (highlighter)
            edit.SetText(highlighter->GetSampleSource());
        edit.setWindowTitle("Highlighter sample");
    } else {
        std::string error;
        // A failed load is reported on stderr and in a dialog, yet the window still opens.
        if (!edit.LoadFromFile(file, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            QMessageBox::warning(nullptr, "Highlighter viewer", QString::fromStdString(error));
        }
        std::string name = highlighter ? highlighter->GetLanguageName() : "";
        // The cast gives null for a built-in or absent highlighter, so name then keeps its earlier
        // value.
        if (auto* dll = dynamic_cast<TSynDllSyn*>(highlighter))
            name = dll->GetHighlighterName();
        edit.setWindowTitle(QString::fromStdString(file + " - " + (highlighter ? name : "no highlighter")));
    }
    edit.show();
    return app.exec();
}
