// Heron's "C Compiler" and "Linker(CUI)" filters over 50 MB of output in the form gcc 12 and ld 2.40 print it
// (diagnostics with quoted source and carets, notes, include chains, linker errors). Prints MB/s; the goal is
// at least 200 MB/s.
#include "DynamicLibrary.h"
#include "MessageHandlerInterface.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Loads a message filter library at run time and measures how fast its HandleMessage function
// takes in tool output held in memory. The text is one block repeated with changing numbers;
// Measure passes all of it to the function in one call, five times over, and prints the best
// speed. The lines the filter hands back reach CountLine, which adds their lengths to this global
// because the callback receives nothing but the line. The goal is only printed and does not change
// the exit code.
uint64_t emittedBytes = 0;
void CountLine(const char* line) {
    emittedBytes += std::char_traits<char>::length(line);
}

// One block of compiler output; %1 stands for a file number, %2 for a line number.
const char* const compilerBlock = "In file included from src/module%1.c:3:\n"
                                  "                 from src/main.c:12:\n"
                                  "include/module%1.h: In function 'helper_%1':\n"
                                  "include/module%1.h:%2:9: warning: unused variable 'tmp' [-Wunused-variable]\n"
                                  "   %2 |     int tmp;\n"
                                  "      |         ^~~\n"
                                  "src/module%1.c: In function 'run_%1':\n"
                                  "src/module%1.c:%2:5: error: 'counter' undeclared (first use in this function)\n"
                                  "   %2 |     counter = values[i] / 2;\n"
                                  "      |     ^~~~~~~\n"
                                  "src/module%1.c:%2:5: note: each undeclared identifier is reported only once for "
                                  "each function it appears in\n"
                                  "src/module%1.c:%2:14: warning: format '%d' expects argument of type 'int', but "
                                  "argument 2 has type 'char *' [-Wformat=]\n"
                                  "   %2 |     printf(\"%d\\n\", name);\n"
                                  "      |             ~^     ~~~~\n"
                                  "      |              |     |\n"
                                  "      |              int   char *\n"
                                  "src/module%1.c: At top level:\n"
                                  "src/module%1.c:%2:12: warning: 'unused_%1' defined but not used "
                                  "[-Wunused-function]\n";

// Here %2 is a hexadecimal offset; the decimal digits that Fill puts in are valid there too, so
// the first block reads .text+0x10.
const char* const linkerBlock = "/usr/bin/ld: obj/module%1.o: in function `run_%1':\n"
                                "module%1.c:(.text+0x%2): undefined reference to `missing_%1'\n"
                                "/usr/bin/ld: warning: obj/asm%1.o: missing .note.GNU-stack section implies "
                                "executable stack\n"
                                "collect2: error: ld returned 1 exit status\n";

// Appends whole blocks until size is reached, so the result can exceed size by less than one
// block. The extra 4096 bytes reserved hold that last block without a reallocation.
std::string Fill(const char* block, size_t size) {
    std::string out;
    out.reserve(size + 4096);
    for (int n = 0; out.size() < size; ++n) {
        std::string text = block;
        for (auto [mark, value] : {std::pair{"%1", n % 500}, std::pair{"%2", 10 + n % 3000}}) {
            // The search resumes at the replaced spot, which is enough because the inserted digits
            // never contain a percent sign.
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
                text.replace(at, 2, std::to_string(value));
        }
        out += text;
    }
    return out;
}

void Measure(THandleMessageProc handleMessage, const char* command, const std::string& output) {
    double best = 1e9;
    int32_t errors = 0;
    int32_t warnings = 0;
    for (int round = 0; round < 5; ++round) {
        // Resetting all three counters each round makes the printed figures those of one pass, not
        // the sum of five.
        errors = warnings = 0;
        emittedBytes = 0;
        auto start = std::chrono::steady_clock::now();
        handleMessage(output.c_str(), command, &CountLine, &errors, &warnings);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Megabytes are decimal, so 50 MB handled in 0.25 s prints as 200 MB/s.
    double mb = double(output.size()) / 1e6;
    std::printf("Heron %-12s %.1f MB in %.3f s: %.0f MB/s (goal >= 200)  errors=%d warnings=%d emitted=%.1f MB\n",
                command, mb, best, mb / best, errors, warnings, double(emittedBytes) / 1e6);
}

} // namespace

int main() {
    // Stays in scope until main ends, because handleMessage points into this library.
    TDynamicLibrary library(std::string(QV_MSGHANDLER_DIR) + "/Heron.so");
    auto handleMessage = library.Function<THandleMessageProc>("HandleMessage");
    if (!handleMessage) {
        std::fprintf(stderr, "heron_bench: %s\n", library.Error().c_str());
        return 1;
    }
    constexpr size_t size = 50 * 1000 * 1000;
    // Fill finishes before Measure starts, so building the text is not timed. The temporary string
    // is freed after the statement, so the two 50 MB inputs are never held together.
    Measure(handleMessage, "C Compiler", Fill(compilerBlock, size));
    Measure(handleMessage, "Linker(CUI)", Fill(linkerBlock, size));
    return 0;
}
