// Member completion after "." with the real parser library: a generated 5,000-line file whose last line asks
// for the members of a variable, timed from the parser query to the sorted member list (goal < 50 ms), first
// and repeated. The key-up-to-painted path and the clangd comparison are not measured here yet.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "CompletionModel.h"
#include "HintText.h"
#include "SourceParser.h"
#include "TempDir.h"

int main() {
    TTempDir dir;
    const std::string file = (dir.path / "big.cpp").string();
    {
        std::ofstream out(file);
        out << "struct Target {\n";
        for (int i = 0; i < 200; ++i)
            out << "    int field" << i << ";\n    void Method" << i << "(int a, int b);\n";
        out << "};\n";
        for (int i = 0; i < 4594; ++i)
            out << "int Filler" << i << "(int x) { return x + " << i << "; }\n";
        out << "int main() {\n    Target t;\n    t.\n}\n";
    }
    TSourceParser parser;
    if (parser.Load(QV_SYMPARSE_LIB) != 1) {
        std::fprintf(stderr, "cannot load the parser library\n");
        return 1;
    }
    int stop = 0;
    parser.InitSymParseDll(&stop, 0);
    const int option = parser.NewOption();
    const int handle = parser.Parse(file.c_str(), option, 1);
    std::ifstream in(file);
    QStringList lines;
    for (std::string line; std::getline(in, line);)
        lines << QString::fromStdString(line);
    const int line = static_cast<int>(lines.size()) - 1;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const int end = MemberHostEnd(lines[line - 1], 7);
        const THostExpression host = GetHostExpression(lines, end, line);
        std::vector<char> buffer(61440);
        const int found = parser.GetMembersByHostName(handle, (host.Text + ";").toUtf8().constData(), host.Line,
                                                      host.Column, buffer.data(), int(buffer.size()));
        buffer.back() = '\0';
        const auto results = ReadMemberRecords(buffer.data());
        const auto entries = FillMemberEntries(results, QString(), 127);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("member completion, %d lines, %s: %.2f ms (%d answered, %zu listed; goal < 50 ms)\n",
                    static_cast<int>(lines.size()), round == 0 ? "first" : "repeated", ms, found, entries.size());
    }
    parser.DeleteOption(option);
    parser.Free();
    return 0;
}
