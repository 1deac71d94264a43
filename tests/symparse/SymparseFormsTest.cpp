// Forms of real code through the library as the IDE loads it: a call right after a punctuator beside a macro of
// its name.
#include "DriverScript.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The driver's answers to a script run over files in dir.
std::string Drive(const TTempDir& dir, const std::string& script) {
    std::string output, error;
    EXPECT_TRUE(RunDriverScript(QV_SYMPARSE_LIB, dir.Write("run.script", script), output, error)) << error;
    return output;
}

} // namespace

// A call right after a punctuator ranks the function before a macro of its name, as a call after a blank does:
// the caret on the name's first letter, which is also the punctuator's end, finds the name. A member after "->"
// is looked up in its class the same way.
TEST(SymparseForms, ACallRightAfterAPunctuatorJumpsToTheFunctionBeforeAMacro) {
    // '@' marks the caret, on the first letter of f (or of size).
    const char* const forms[] = {
        "if (@f(x)) r++;", "if( @f(x)) r++;", "r = @f(x);",     "r =@f(x);",      "r +=@f(x);",      "r = 0==@f(x);",
        "r = !@f(x);",     "r = (@f(x));",    "r = x,@f(x);",   "r = x&&@f(x);",  "r = x||@f(x);",   "r = -@f(x);",
        "r = ~@f(x);",     "r = *p+@f(x);",   "r = p[@f(x)];",  "r = x?@f(x):0;", "r = x? 0:@f(x);", "return @f(x);",
        "g(x,@f(x));",     "r = s->@size;",   "r = s-> @size;",
    };
    std::string text = "#ifdef HAVE_F\n"
                       "int f(int a) { return a; }\n"
                       "#else\n"
                       "#define f(a) ((a) + 1)\n"
                       "#endif\n"
                       "struct S { int size; };\n"
                       "int size(void);\n"
                       "void g(int a, int b);\n"
                       "int use(int x, int *p, struct S *s) {\n"
                       "    int r = 0;\n";
    int line = 10;
    std::string script = "parse calls.c\n";
    std::vector<std::string> expected;
    for (const char* form : forms) {
        std::string code = form;
        const size_t caret = code.find('@');
        code.erase(caret, 1);
        text += "    " + code + "\n";
        ++line;
        const bool member = code.compare(caret, 4, "size") == 0;
        const std::string word = member ? "size" : "f";
        const std::string place = std::to_string(line) + " " + std::to_string(caret + 5);
        script += "hover calls.c " + place + " " + word + "\n";
        expected.push_back(member ? "text [int size] kind 37 entry set" : "text [int f(int a)] kind 19 entry set");
        if (!member) {
            script += "find def calls.c " + place + " f\n";
            expected.push_back("  19$<dir>/calls.c$2$5$int f(int a)");
        }
    }
    text += "    return r;\n}\n";
    TTempDir dir;
    dir.Write("calls.c", text);
    const std::string output = Drive(dir, script);
    // Each answer follows its command: a hover's on the next line, a jump's after its "result" line.
    std::istringstream lines(output);
    std::vector<std::pair<std::string, std::string>> answers;
    std::string command;
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("> hover", 0) == 0 || l.rfind("> find", 0) == 0) {
            command = l;
        } else if (!command.empty() && l.rfind("result ", 0) != 0) {
            answers.emplace_back(command, l);
            command.clear();
        }
    }
    ASSERT_EQ(answers.size(), expected.size()) << output;
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].second, expected[i]) << answers[i].first;
}
