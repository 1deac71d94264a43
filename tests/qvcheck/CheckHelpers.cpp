// qvcheck filter / normalize / lang: the helper functions and the language service.
#include "QvCheck.h"

#include "AsciiText.h"
#include "Helperfunctions.h"
#include "Language.h"

#include <cstdio>

namespace {

int CheckFilter(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return 64;
    std::puts(MatchFileFilter(args[0], args[1]) ? "true" : "false");
    return 0;
}

int CheckNormalize(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return 64;
    std::puts(NormalizePath(args[0]).c_str());
    return 0;
}

// Prints the text as the service gives it to a message box (backslash-n made a line break).
int CheckLang(const std::vector<std::string>& args) {
    if (args.size() != 4)
        return 64;
    std::optional<int32_t> id = ParseInt(args[2]);
    if (!id)
        return 64;
    TLanguage language(args[0]);
    std::string text = args[3];
    language.GetString(args[1], *id, text);
    std::puts(text.c_str());
    return 0;
}

} // namespace

QV_CHECK_COMMAND("filter", "NAME FILTER", CheckFilter);
QV_CHECK_COMMAND("normalize", "PATH", CheckNormalize);
QV_CHECK_COMMAND("lang", "FILE SECTION ID DEFAULT", CheckLang);
