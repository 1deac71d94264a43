/*
 * Turns one line of text into arguments and arguments back into one line. Splitting moves a single
 * index through the text and builds one argument per turn of the outer loop. Quoting applies the
 * backslash rules in reverse, so a change to either side needs the matching change in the other.
 */
#include "CommandLine.h"

namespace {

bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}

bool NeedsQuotes(std::string_view argument) {
    // Without quotes an empty argument would leave only separators in the joined line, and
    // splitting would lose it.
    if (argument.empty())
        return true;
    for (char c : argument)
        if (IsSeparator(c) || c == '"')
            return true;
    return false;
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t n = commandLine.size();
    for (;;) {
        while (i < n && IsSeparator(commandLine[i]))
            ++i;
        if (i >= n)
            break;
        std::string argument;
        bool quoted = false;
        while (i < n && (quoted || !IsSeparator(commandLine[i]))) {
            char c = commandLine[i];
            if (c == '\\') {
                size_t slashes = 0;
                while (i < n && commandLine[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                // Three backslashes and a quote give one backslash and a literal quote: 3 / 2 is
                // 1, and the odd one left over escapes the quote.
                if (i < n && commandLine[i] == '"') {
                    argument.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                    // An even count leaves the quote to the grouping rule below.
                } else {
                    argument.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < n && commandLine[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            argument += c;
            ++i;
        }
        // The outer loop has already found a character that is no separator, so an empty argument
        // here came from a pair of quotes and must be kept.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string QuoteArgument(std::string_view argument) {
    if (!NeedsQuotes(argument))
        return std::string(argument);
    std::string quoted = "\"";
    size_t slashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        if (c == '"') {
            // One pending backslash before a quote becomes three: two that read back as one, and
            // one that escapes the quote.
            quoted.append(slashes * 2 + 1, '\\');
        } else {
            quoted.append(slashes, '\\');
        }
        slashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote are doubled so that they stay literal.
    quoted.append(slashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            line += ' ';
        line += QuoteArgument(arguments[i]);
    }
    return line;
}
