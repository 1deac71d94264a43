// editcontrol_bench [LINES]: prints the edit control's figures on a generated C file (default 1,000,000 lines).
#include "SynEdit.h"
#include "SynSampleHighlighter.h"
#include "TempDir.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Resident memory of this process in bytes.
long long ResidentBytes() {
    // The first two fields of statm are the total and the resident size, both counted in pages, so
    // the first is read only to get past it. If the file cannot be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Writes a cycle of ten line shapes, so every tenth line looks alike but for its numbers. Shapes 0
// and 1 share one block comment, which makes the highlighter carry its state from one line into
// the next.
std::string GenerateFile(const std::string& path, int lineCount) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lineCount; ++i) {
        switch (i % 10) {
        case 0:
            out << "/* block comment number " << i << " opens here\n";
            break;
        case 1:
            out << "   and is still inside the comment here */\n";
            break;
        case 2:
            out << "static int value" << i << " = " << i % 977 << "; /* initial value */\n";
            break;
        case 3:
            out << "int function" << i << "(int argument, const char *name)\n";
            break;
        case 4:
            out << "{\n";
            break;
        case 5:
            out << "\tif (argument > " << i % 13 << ") return argument * 2; // twice\n";
            break;
        case 6:
            out << "\tprintf(\"%d %s\\n\", argument, name); // show them\n";
            break;
        case 7:
            // Names the variable that shape 2 declared five lines earlier: at i = 17 this writes
            // value12, declared at i = 12.
            out << "\treturn value" << i - 5 << " + argument; /* the sum */\n";
            break;
        case 8:
            out << "}\n";
            break;
        default:
            out << "// ---------------------------------------\n";
            break;
        }
    }
    return path;
}

// Paints straight into the image, without a trip through the event loop, so a caller's timing
// covers the painting alone.
void Render(TSynEdit& edit, QImage& image) {
    QPainter painter(&image);
    edit.PaintLines(painter, QRect(QPoint(0, 0), image.size()));
}

} // namespace

// The measurements share one editor and build on each other, so their order matters: a paint
// placed before the "first paint" would take over the work which that figure is meant to show.
int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument that is not a number reads as 0 and is raised to 1000 lines.
    const int lineCount = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 1000000;
    TTempDir scratch;
    const std::string path = scratch / "qv-editcontrol-bench.c";
    GenerateFile(path, lineCount);
    const auto fileBytes = static_cast<long long>(std::filesystem::file_size(path));
    std::printf("file: %d lines, %.1f MB\n", lineCount, fileBytes / 1e6);

    // Declared before the editor, which is given its address, so that it is destroyed after it on
    // the early return too.
    TSynSampleHighlighter highlighter;
    auto edit = std::make_unique<TSynEdit>();
    edit->resize(1000, 800);
    edit->Gutter().SetShowLineNumbers(true);
    edit->SetHighlighter(&highlighter);
    edit->show();
    // Handles the events of showing the window now, so that their memory is already in the figure
    // taken next.
    QApplication::processEvents();

    const long long rssBefore = ResidentBytes();
    auto start = TClock::now();
    std::string error;
    if (!edit->LoadFromFile(path, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const double loadMs = MsSince(start);
    const long long rssAfter = ResidentBytes();
    std::printf("load into the model:            %8.1f ms   (goal < 1000 ms)\n", loadMs);
    std::printf("memory of the loaded text:      %8.1f MB = %.2f x the file   (goal < 4 x)\n",
                (rssAfter - rssBefore) / 1e6, double(rssAfter - rssBefore) / double(fileBytes));

    // The window's surface exists before its first paint, as the backing store of a shown window does.
    QImage image(edit->viewport()->size(), QImage::Format_RGB32);
    // Also touches all of the image's memory before the clock starts.
    image.fill(Qt::white);
    start = TClock::now();
    Render(*edit, image);
    std::printf("first paint of a highlighted screen: %5.1f ms   (goal < 20 ms, %d lines)\n", MsSince(start),
                edit->LinesInWindow());
    start = TClock::now();
    Render(*edit, image);
    std::printf("second paint of the same screen:     %5.1f ms\n", MsSince(start));

    // Scrolling to the middle scans the ranges up to there once; typing then rescans a line or two.
    const int middle = std::min(500000, lineCount / 2);
    edit->SetCaretXY({5, middle + 2});
    start = TClock::now();
    Render(*edit, image);
    std::printf("first paint at line %d (scans the ranges above): %.1f ms\n", middle, MsSince(start));
    double worstType = 0, totalType = 0;
    for (int i = 0; i < 20; ++i) {
        start = TClock::now();
        // All 20 characters go into the same line, and each time includes its repaint.
        edit->ExecuteCommand(ecChar, 'x');
        Render(*edit, image);
        const double ms = MsSince(start);
        worstType = std::max(worstType, ms);
        totalType += ms;
    }
    std::printf("type a character at line %d and repaint: %.2f ms mean, %.2f ms worst   (goal < 5 ms)\n", middle,
                totalType / 20, worstType);

    // 10,000 edits spread over the text, then undo them all.
    edit->ClearUndo();
    edit->SetMaxUndo(0);
    for (int i = 0; i < 10000; ++i) {
        edit->SetCaretXY({1, 1 + (i * 97) % std::max(1, lineCount - 1)});
        edit->ExecuteCommand(ecChar, 'y');
    }
    start = TClock::now();
    int undone = 0;
    // Counts calls of Undo, which equals the number of edits only if each call takes back one.
    while (edit->CanUndo()) {
        edit->Undo();
        ++undone;
    }
    std::printf("undo of %d edits:               %8.1f ms   (goal < 100 ms)\n", undone, MsSince(start));
    edit.reset();

    // The machine's own plain-text widget on the same file.
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    QPlainTextEdit plain;
    plain.resize(1000, 800);
    start = TClock::now();
    // Reading the file is timed here as well, as it is in the editor's own load.
    plain.setPlainText(QString::fromUtf8(file.readAll()));
    const double plainMs = MsSince(start);
    std::printf("QPlainTextEdit load:            %8.1f ms   (%.1f x our load time)\n", plainMs, plainMs / loadMs);
    std::filesystem::remove(path);
    return 0;
}
