// Forms of real code through the library as the IDE loads it: storage classes and qualifiers before
// "struct NAME Name;"; a call right after a punctuator beside a macro of its name.
#include "DriverScript.h"
#include "SymbolKinds.h"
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

// The symbol tree of one file, one entry a line with its place, range, kind and text.
std::string Tree(const TTempDir& dir, const std::string& file) {
    const std::string output = Drive(dir, "parse " + file + "\ntree " + file + "\n");
    const size_t at = output.find("> tree ");
    return at == std::string::npos ? std::string() : output.substr(output.find('\n', at) + 1);
}

// The tree line of the entry named name, "" when there is none.
std::string EntryLine(const std::string& tree, const std::string& name) {
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of('\t');
        if (start != std::string::npos && line.compare(start, name.size() + 6, name + " kind ") == 0)
            return line.substr(start);
    }
    return {};
}

} // namespace

// A storage class, a specifier or a qualifier before the key makes "struct NAME Name;" a variable, whatever the
// words look like; without one the line stays a forward declaration with an export macro. Each form is a file
// of its own, so that no tag an earlier form declares decides a later one.
TEST(SymparseForms, StorageClassesAndQualifiersBeforeTheKeyDeclareVariables) {
    struct TForm {
        const char* file;
        const char* text;
        const char* name;
        int kind;
        const char* shown;
    };
    const TForm forms[] = {
        {"a.c", "static struct STAT Name;", "Name", SK_Variable, "struct STAT Name"},
        {"b.c", "extern struct STAT Name;", "Name", SK_Variable, "extern struct STAT Name"},
        {"c.c", "const struct STAT Name;", "Name", SK_Variable, "const struct STAT Name"},
        {"d.c", "volatile struct STAT Name;", "Name", SK_Variable, "volatile struct STAT Name"},
        {"e.c", "static const struct STAT Name;", "Name", SK_Variable, "const struct STAT Name"},
        {"f.c", "static volatile struct STAT Name;", "Name", SK_Variable, "volatile struct STAT Name"},
        {"g.c", "const static struct STAT Name;", "Name", SK_Variable, "const static struct STAT Name"},
        {"h.c", "_Thread_local struct STAT Name;", "Name", SK_Variable, "struct STAT Name"},
        {"j.cpp", "thread_local struct STAT Name;", "Name", SK_Variable, "struct STAT Name"},
        {"k.cpp", "static thread_local struct STAT Name;", "Name", SK_Variable, "struct STAT Name"},
        {"l.cpp", "inline struct STAT Name;", "Name", SK_Variable, "struct STAT Name"},
        {"m.cpp", "static inline struct STAT Name;", "Name", SK_Variable, "struct STAT Name"},
        {"n.cpp", "static constexpr struct STAT Name = {};", "Name", SK_Variable, "struct STAT Name"},
        {"o.cpp", "extern \"C\" struct STAT Name;", "Name", SK_Variable, "struct STAT Name"},
        {"p.c", "static union UNI Name;", "Name", SK_Variable, "union UNI Name"},
        {"q.c", "extern enum EN Name;", "Name", SK_Variable, "extern enum EN Name"},
        {"r.cpp", "extern class CLS Name;", "Name", SK_Variable, "extern class CLS Name"},
        {"s.cpp", "struct Holder {\n    mutable struct STAT Name;\n};", "Name", SK_MemberVariable, "struct STAT Name"},
        {"t.cpp", "struct Holder {\n    static struct STAT Name;\n};", "Name", SK_MemberVariable, "struct STAT Name"},
        // No storage class: the export-macro reading, and the elaborated type of a lower-case variable.
        {"u.cpp", "struct STAT Name;", "Name", SK_StructDecl, "struct Name"},
        {"v.cpp", "class EXPORT Foo;", "Foo", SK_ClassDecl, "class Foo"},
        {"w.cpp", "export struct EXPORT Name;", "Name", SK_StructDecl, "struct Name"},
        {"x.cpp", "extern template class _GLIBCXX_NAMESPACE_CXX11 numpunct<char>;", "numpunct<char>", SK_ClassDecl,
         "class numpunct<char>"},
        {"y.c", "struct stat st;", "st", SK_Variable, "struct stat st"},
        {"z.c", "typedef struct STAT Name;", "Name", SK_Typedef, "typedef struct STAT Name"},
    };
    TTempDir dir;
    for (const TForm& form : forms) {
        dir.Write(form.file, std::string(form.text) + "\n");
        const std::string line = EntryLine(Tree(dir, form.file), form.name);
        const std::string kind = std::to_string(form.kind);
        EXPECT_EQ(line.substr(0, line.find(" at ")), std::string(form.name) + " kind " + kind + "/" + kind)
            << form.text;
        EXPECT_NE(line.find(std::string(" [") + form.shown + "]"), std::string::npos) << form.text << "\n" << line;
    }
    // In a function: locals, which register and static declare as well.
    dir.Write("locals.c", "void f(void) {\n"
                          "    register struct STAT Name;\n"
                          "    static struct STAT Other;\n"
                          "    use(&Name, &Other);\n"
                          "}\n");
    EXPECT_EQ(Drive(dir, "parse locals.c\nhover locals.c 4 10 Name\nhover locals.c 4 17 Other\n"),
              "> parse locals.c\nhandle ok\n"
              "> hover locals.c 4 10 Name\ntext [struct STAT Name] kind 15 entry set\n"
              "> hover locals.c 4 17 Other\ntext [struct STAT Other] kind 15 entry set\n");
}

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
