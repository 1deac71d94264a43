// qvcheck: prints what the libraries make of a file or a text, for the command-line tests.
#include "QvCheck.h"

#include <cstdio>
#include <map>

namespace {

struct TEntry {
    std::string usage;
    TCheckCommand command;
};

std::map<std::string, TEntry>& Commands() {
    static std::map<std::string, TEntry> commands;
    return commands;
}

} // namespace

TCheckRegistration::TCheckRegistration(const char* name, const char* usage, TCheckCommand command) {
    Commands()[name] = TEntry{usage, command};
}

int main(int argc, char** argv) {
    if (argc >= 2) {
        auto it = Commands().find(argv[1]);
        if (it != Commands().end())
            return it->second.command(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "usage:\n");
    for (const auto& [name, entry] : Commands())
        std::fprintf(stderr, "  qvcheck %s %s\n", name.c_str(), entry.usage.c_str());
    return 64;
}
