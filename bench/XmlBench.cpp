// xml_bench: parses a generated project-like XML file of about 10 MB with vXML and with pugixml in one run and
// prints the best time of each and their ratio. Goal: vXML within 3x of pugixml.
#include "TempDir.h"
#include "vXml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The size is tested only between modules and the builders come after the loop, so the text ends
// somewhat above targetBytes.
std::string MakeProjectXml(size_t targetBytes) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project version=\"2.0\">\n"
                      "\t<Name>BenchProject</Name>\n\t<Type>EXE</Type>\n\t<TargetName>bench</TargetName>\n"
                      "\t<TargetType>EXE</TargetType>\n\t<DefConfig>Debug</DefConfig>\n";
    int folder = 0;
    int file = 0;
    while (xml.size() < targetBytes) {
        // Puts entity references into an attribute, as the Condition below does into element text.
        xml += "\t<Folder name=\"Module " + std::to_string(folder) + " &amp;lt;core&amp;gt;\">\n";
        // The file number runs on across folders, so names do not repeat: folder 1 starts at
        // source_file_200.
        for (int i = 0; i < 200; ++i, ++file) {
            std::string n = std::to_string(file);
            xml += "\t\t<File name=\"src/module" + std::to_string(folder) + "/source_file_" + n +
                   ".cpp\" enabled=\"1\" build=\"1\" order=\"" + n + "\" compiler=\"gcc\">src/module" +
                   std::to_string(folder) + "/source_file_" + n + ".cpp</File>\n";
        }
        xml += "\t</Folder>\n";
        for (int b = 0; b < 3; ++b)
            xml += "\t<Breakpoint>\n\t\t<File>src/module" + std::to_string(folder) + "/a.cpp</File>\n\t\t<Line>" +
                   std::to_string(10 + b) + "</Line>\n\t\t<Condition>i &gt; " + std::to_string(b) +
                   "</Condition>\n\t</Breakpoint>\n";
        xml += "\t<Watch name=\"counter_" + std::to_string(folder) + "\"/>\n";
        ++folder;
    }
    for (const char* config : {"Debug", "Release", "Profile"}) {
        xml += std::string("\t<Builder name=\"") + config + "\" type=\"gcc\" version=\"1.0\">\n\t\t<Options>\n";
        // 20 groups of 10 options in each of 3 configurations make 600 Option elements, whatever
        // the target size.
        for (int g = 0; g < 20; ++g) {
            xml += "\t\t\t<Group name=\"group" + std::to_string(g) + "\">\n";
            for (int o = 0; o < 10; ++o)
                xml += "\t\t\t\t<Option id=\"opt" + std::to_string(o) + "\" kind=\"flag\" value=\"" +
                       std::to_string(o % 2) + "\">-f" + std::to_string(g) + "-" + std::to_string(o) + "</Option>\n";
            xml += "\t\t\t</Group>\n";
        }
        xml += "\t\t</Options>\n\t</Builder>\n";
    }
    xml += "</Project>\n";
    return xml;
}

// Runs once and returns the time taken; a failed parse ends the benchmark.
double Milliseconds(const std::function<bool()>& once) {
    // A steady clock is not moved by changes of the system time, which could otherwise distort a
    // run.
    auto start = std::chrono::steady_clock::now();
    if (!once()) {
        std::fprintf(stderr, "parse failed\n");
        std::exit(1);
    }
    auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

} // namespace

int main() {
    // Must outlive the file rounds, which read project.xml from this folder.
    TTempDir scratch;
    if (scratch.path.empty()) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path& dir = scratch.path;
    std::string path = (dir / "project.xml").string();
    {
        std::string xml = MakeProjectXml(10u * 1024 * 1024);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read back.
        std::ofstream(path, std::ios::binary) << xml;
    }
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const int runs = 7;

    // Parse from memory (freeing outside the timing); then from the file including reading and freeing.
    double vxmlParse = 1e300;
    // Far above any real time, so the first run replaces it.
    double pugiParse = 1e300;
    for (int i = 0; i < runs; ++i) {
        {
            vXMLParser parser;
            // The minimum is kept because other work on the machine can only lengthen a run.
            vxmlParse = std::min(vxmlParse, Milliseconds([&] { return parser.ParseText(text); }));
        }
        {
            pugi::xml_document doc;
            // load_buffer parses a copy of its own, so text stays intact for the next round; that
            // copy counts in pugixml's time.
            pugiParse = std::min(
                pugiParse, Milliseconds([&] { return static_cast<bool>(doc.load_buffer(text.data(), text.size())); }));
        }
    }
    double vxmlFile = 1e300;
    double pugiFile = 1e300;
    for (int i = 0; i < runs; ++i) {
        vxmlFile = std::min(vxmlFile, Milliseconds([&] {
                                // Declared inside the lambda, unlike above, so that it is
                                // destroyed before Milliseconds reads the stop time.
                                vXMLParser parser;
                                return parser.ParseFile(path);
                            }));
        pugiFile = std::min(pugiFile, Milliseconds([&] {
                                pugi::xml_document doc;
                                return static_cast<bool>(doc.load_file(path.c_str()));
                            }));
    }

    size_t elements = 0;
    {
        vXMLParser parser;
        // The result needs no check: the same text was parsed in the rounds above, where a failure
        // would have ended the program.
        parser.ParseText(text);
        std::vector<vXMLNode*> nodes;
        // The count is taken while the parser still lives, since the list holds plain pointers to
        // nodes.
        CollectNodes(parser.RootNode(), nodes);
        elements = nodes.size();
    }
    // Divides by 1024 * 1024, the unit in which the size was requested.
    std::printf("input: %.1f MB, %zu elements, best of %d runs\n", static_cast<double>(text.size()) / 1048576.0,
                elements, runs);
    // A ratio above 1 means vXML is slower: 12 ms against 4 ms prints 3.00x.
    std::printf("parse text   vXML %8.2f ms   pugixml %8.2f ms   ratio %.2fx\n", vxmlParse, pugiParse,
                vxmlParse / pugiParse);
    std::printf("file + free  vXML %8.2f ms   pugixml %8.2f ms   ratio %.2fx\n", vxmlFile, pugiFile,
                vxmlFile / pugiFile);
    // Only the parse from memory decides the goal; the file figures are for information. A missed
    // goal still exits with 0, so a script has to read this line.
    std::printf("goal: vXML within 3x of pugixml: %s\n", vxmlParse <= 3 * pugiParse ? "met" : "NOT met");
    return 0;
}
