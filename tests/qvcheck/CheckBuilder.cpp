// qvcheck builder FILE: what the configuration reader makes of a .bdr or .cfg file: its name, type and the
// version the file declares, then one line per command and per action with its name. A file the reader
// refuses prints "error N" with its code (exit 1).
//
// qvcheck builder-roundtrip FILE: the writer's text of what was read (or "error N").
#include "QvCheck.h"

#include "BuilderFile.h"
#include "vXml.h"

#include <cstdio>

namespace {

int Load(const std::vector<std::string>& args, const char* usage, TBuilderFile& config) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qvcheck %s FILE\n", usage);
        return 64;
    }
    if (!config.LoadFromFile(args[0])) {
        std::printf("error %d\n", config.GetLastError());
        return 1;
    }
    return 0;
}

int CheckBuilder(const std::vector<std::string>& args) {
    TBuilderFile config;
    if (int failed = Load(args, "builder", config))
        return failed;
    // The version the file declares; the object's own is always the one this program writes.
    vXMLParser parser;
    std::string declared;
    if (parser.ParseFile(args[0]) && parser.RootNode())
        parser.RootNode()->GetAttribute("version", declared);
    std::printf("name %s\n", config.GetName().c_str());
    std::printf("type %s\n", config.GetType().c_str());
    std::printf("version %s\n", declared.c_str());
    for (int i = 0; i < config.GetCommands().GetCount(); ++i)
        std::printf("command %s\n", config.GetCommands().GetCommand(i)->GetName().c_str());
    for (int i = 0; i < config.GetActions().GetCount(); ++i)
        std::printf("action %s\n", config.GetActions().GetAction(i)->GetName().c_str());
    return 0;
}

int CheckBuilderRoundtrip(const std::vector<std::string>& args) {
    TBuilderFile config;
    if (int failed = Load(args, "builder-roundtrip", config))
        return failed;
    std::string text;
    config.ToXml(text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

} // namespace

QV_CHECK_COMMAND("builder", "FILE", CheckBuilder);
QV_CHECK_COMMAND("builder-roundtrip", "FILE", CheckBuilderRoundtrip);
