// Shows a file in the edit control with the sample highlighter: qv_editdemo FILE
#include "SynEdit.h"
#include "SynSampleHighlighter.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Locals are destroyed in reverse order, so the control, whose destructor detaches its
    // highlighter, goes before the highlighter it points to. Keep this order of declaration.
    TSynSampleHighlighter highlighter;
    TSynEdit edit;
    edit.setWindowTitle("Edit control demo");
    edit.resize(900, 600);
    edit.Gutter().SetShowLineNumbers(true);
    edit.Gutter().SetDigitCount(3);
    edit.Gutter().SetColor(clInfoBk);
    edit.SetTabWidth(4);
    // 8454143 is 0x80FFFF, which as 0x00BBGGRR means red 255, green 255, blue 128: a pale yellow.
    edit.SetSelectedColor(clBlack, 8454143);
    edit.SetHighlighter(&highlighter);
    if (argc > 1) {
        std::string error;
        // A failed load is reported twice, on stderr and in a box, and the window still opens
        // under the requested name.
        if (!edit.LoadFromFile(argv[1], &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            QMessageBox::warning(nullptr, "Edit control demo", QString::fromStdString(error));
        }
        edit.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    } else {
        edit.SetText(highlighter.GetSampleSource());
    }
    edit.SetBookMark(1, 1, 3);
    edit.SetCaretAndSelection({1, 6}, {5, 5}, {1, 6});
    edit.OnSpecialLineColors = [](int line, bool& special, TColor& fg, TColor& bg) {
        if (line == 8) {
            special = true;
            fg = clWhite;
            bg = 0x0000C0;
        }
    };
    edit.show();
    return app.exec();
}
