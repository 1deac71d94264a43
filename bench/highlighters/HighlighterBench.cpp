// Scans a generated 40 MB C/C++ text line by line, as the edit control does (range carried from line to line,
// every token read with its kind), and prints MB/s for the scanner itself, for our highlighter library
// through its entry table, and for the built-in highlighter class. Goal: at least 50 MB/s for each.
#include "CppScanner.h"
#include "DynamicLibrary.h"
#include "HighlighterDllTable.h"
#include "SynHighlighterCpp2.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Repeats the 15-line block with a rising n until the text reaches the wanted size. The size is
// tested only between blocks, so the result ends on a whole block and can exceed the request by
// less than one block.
std::vector<std::string> MakeSource(size_t bytes) {
    static const char* block[] = {
        "// Function %d: computes a value from its arguments",
        "#include <stdio.h>",
        "#define LIMIT_%d (0x%X + 017)",
        "/* A block comment that spans",
        "   two lines of text %d */",
        "static double compute_%d(const char* name, int count, double scale)",
        "{",
        "    double total = 1.5e-3 * scale + count; // running sum",
        "    for (int i = 0; i < count && name[i] != '\\0'; ++i)",
        "        total += (double)name[i] / 3.0f - LIMIT_%d;",
        "    if (total > 10UL) printf(\"total %%f for %%s\\n\", total, name);",
        "    asm { mov eax, 1 }",
        "    return total >= 0 ? total : -total;",
        "}",
        "",
    };
    std::vector<std::string> lines;
    size_t size = 0;
    char buffer[256];
    for (int n = 0; size < bytes; ++n)
        for (const char* pattern : block) {
            // Each pattern is offered n twice and ignores what it has no conversion for. Only the
            // LIMIT_ definition uses both: n = 26 gives "#define LIMIT_26 (0x1A + 017)".
            std::snprintf(buffer, sizeof buffer, pattern, n, n);
            lines.emplace_back(buffer);
            // The extra 1 stands for the line end, which is counted but not stored; main counts
            // the same way.
            size += lines.back().size() + 1;
        }
    return lines;
}

// Runs the scan once and times all of it, including any object the scan constructs. 40 MB in 0.5 s
// gives 80 MB/s; exactly 50 still meets the goal.
template <typename F> void Measure(const char* what, size_t bytes, F&& scan) {
    const auto start = std::chrono::steady_clock::now();
    const long long tokens = scan();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double mbs = static_cast<double>(bytes) / (1024.0 * 1024.0) / seconds;
    std::printf("%-34s %8.3f s  %8.1f MB/s  %lld tokens  goal 50 MB/s: %s\n", what, seconds, mbs, tokens,
                mbs >= 50 ? "met" : "MISSED");
}

} // namespace

int main() {
    const std::vector<std::string> lines = MakeSource(40u * 1024 * 1024);
    // Counted anew because the generated text can be longer than requested.
    size_t bytes = 0;
    for (const auto& l : lines)
        bytes += l.size() + 1;
    std::printf("%zu lines, %.1f MB\n", lines.size(), static_cast<double>(bytes) / (1024.0 * 1024.0));

    Measure("scanner (TCppScanner)", bytes, [&] {
        TCppScanner scanner(TCppDialect::Library);
        long long tokens = 0, kinds = 0;
        for (const auto& line : lines) {
            scanner.SetLine(line);
            for (; !scanner.GetEol(); scanner.Next()) {
                kinds += scanner.GetTokenID();
                ++tokens;
            }
        }
        // The masked sum is always 0, so the plain token count is returned.
        return tokens + (kinds & 0);
    });

    // Declared outside the lambda so that it outlives the calls made through the table.
    TDynamicLibrary library;
    if (library.Load(QV_CPPHGL_LIBRARY)) {
        auto create = library.Function<TCreateHighlighterFunc>("CreateHighlighter");
        // Without the entry point or a table, t is null and only this measurement is skipped.
        const THighlighterDllTable* t = create ? create(nullptr, nullptr, nullptr) : nullptr;
        if (t)
            Measure("library entry table (cpp.so)", bytes, [&] {
                long long tokens = 0, kinds = 0;
                t->ResetRange();
                for (size_t i = 0; i < lines.size(); ++i) {
                    t->SetLine(lines[i].c_str(), static_cast<int>(i));
                    // Only the low byte decides: 0x100 would still mean more tokens.
                    for (; (t->GetEol() & 0xFF) == 0; t->Next()) {
                        kinds += t->GetTokenKind() + t->GetTokenPos();
                        ++tokens;
                    }
                    // Hands the state at this line's end to the next line. Without it the block
                    // comment's second line could be scanned as code.
                    t->SetRange(t->GetRange());
                }
                return tokens + (kinds & 0);
            });
    } else {
        std::printf("library not loaded: %s\n", library.Error().c_str());
    }

    Measure("highlighter class (TSynCpp2Syn)", bytes, [&] {
        TSynCpp2Syn hl;
        long long tokens = 0;
        size_t textBytes = 0;
        hl.ResetRange();
        for (size_t i = 0; i < lines.size(); ++i) {
            hl.SetLine(lines[i], static_cast<int>(i));
            for (; !hl.GetEol(); hl.Next()) {
                // Adds the token's length, plus 1 if it has an attribute: "return" with one adds
                // 7.
                textBytes += hl.GetToken().size() + (hl.GetTokenAttribute() != nullptr);
                ++tokens;
            }
            hl.SetRange(hl.GetRange());
        }
        return tokens + static_cast<long long>(textBytes & 0);
    });
    return 0;
}
