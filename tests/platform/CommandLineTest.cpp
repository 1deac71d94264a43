#include "CommandLine.h"

#include <gtest/gtest.h>

#include <random>

using TArgs = std::vector<std::string>;

TEST(CommandLineTest, SplitsByTheRunTimeRules) {
    struct TCase {
        const char* line;
        TArgs args;
    };
    const TCase cases[] = {
        {"", {}},
        {" \t  ", {}},
        {"a b  c", {"a", "b", "c"}},
        {"\ta\tb\t", {"a", "b"}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"a\"\"b", {"ab"}},
        {"\"a\"b\"c d\"", {"abc d"}},
        {"pre\"mid dle\"post", {"premid dlepost"}},
        // Backslashes not followed by a quote are literal, also at the end.
        {R"(C:\Program Files\x)", {R"(C:\Program)", R"(Files\x)"}},
        {R"(\\server\share\ a\\b)", {R"(\\server\share\)", R"(a\\b)"}},
        // 2n+1 backslashes and a quote: n backslashes and a literal quote.
        {R"(a\"b)", {R"(a"b)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"("say \"hi\"")", {R"(say "hi")"}},
        // 2n backslashes and a quote: n backslashes, and the quote groups.
        {R"(a\\"b c")", {R"(a\b c)"}},
        {R"("C:\Program Files\x\\" y)", {R"(C:\Program Files\x\)", "y"}},
        {R"("a\\")", {R"(a\)"}},
        // Two quotes inside a quoted run: one literal quote, the run goes on.
        {R"("a""b")", {R"(a"b)"}},
        {R"("a"" b")", {R"(a" b)"}},
        {R"("""a""")", {R"("a")"}},
        {R"("a""")", {R"(a")"}},
        // An open quote ends with the text.
        {"\"a b", {"a b"}},
        {"x \"", {"x", ""}},
        // The program name follows the same rules.
        {R"("C:\my tools\gcc.exe" -c "a file.c")", {R"(C:\my tools\gcc.exe)", "-c", "a file.c"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << "line: " << c.line;
}

TEST(CommandLineTest, QuotesOnlyWhatNeedsIt) {
    struct TCase {
        const char* argument;
        const char* quoted;
    };
    const TCase cases[] = {
        {"", R"("")"},
        {"abc", "abc"},
        {R"(a\b\)", R"(a\b\)"},
        {"a b", R"("a b")"},
        {"a\tb", "\"a\tb\""},
        {R"(a"b)", R"("a\"b")"},
        {R"(a\"b)", R"("a\\\"b")"},
        {R"(a b\)", R"("a b\\")"},
        {R"(a b\\)", R"("a b\\\\")"},
        {R"(a\ b)", R"("a\ b")"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(QuoteArgument(c.argument), c.quoted) << "argument: " << c.argument;
    EXPECT_EQ(JoinCommandLine({"gcc", "-o", "my prog", ""}), R"(gcc -o "my prog" "")");
    EXPECT_EQ(JoinCommandLine({}), "");
}

TEST(CommandLineTest, SplitGivesBackWhatJoinWrote) {
    // Quotes, backslashes and blanks in every arrangement, empty arguments and empty lists included.
    const std::string alphabet = "ab \t\"\\\\\\\"";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<size_t> count(0, 5), length(0, 8), pick(0, alphabet.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        TArgs args(count(random));
        for (std::string& arg : args)
            for (size_t n = length(random); n > 0; --n)
                arg += alphabet[pick(random)];
        std::string line = JoinCommandLine(args);
        ASSERT_EQ(SplitCommandLine(line), args) << "line: " << line;
    }
}
