// Forms of real code through the library as the IDE loads it: a block left open in the last function of a
// namespace, an extern "C" block or a class; storage classes and qualifiers before "struct NAME Name;"; a call
// right after a punctuator beside a macro of its name.
#include "DriverScript.h"
#include "SymbolKinds.h"
#include "TempDir.h"
#include "TextFile.h"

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

std::string Fixture(const std::string& name) {
    std::string text;
    EXPECT_EQ(ReadFileBytes(std::string(QV_SYMPARSE_FIXTURES) + "/" + name, text), TFileReadResult::Ok) << name;
    return text;
}

} // namespace

// Each fixture holds one "{ // left open" in the last function of a scope; its twin is the same text with that
// brace blanked out, so that the function's own column-1 brace closes it. Both read alike: the open block
// changes nothing outside its body, and the scope's brace stays the scope's.
TEST(SymparseForms, ABlockLeftOpenInAScopesLastFunctionLeavesTheScopeItsEnd) {
    const char* const fixtures[] = {
        "namespace.cpp",           // before "}  // namespace detail", with a declaration between (fmt's layout)
        "extern_c.c",              // inside extern "C" { ... } in C
        "test_after.cpp",          // followed by TEST(HelperTest, Negative) { ... }, which is no definition head
        "class_body.cpp",          // in a member function of a class in a namespace, the class's brace left of the head
        "class_unindented.cpp",    // in a constructor at the column of its class's closing brace
        "nested.cpp",              // in two nested namespaces closed on lines of their own
        "later_open.cpp",          // after a balanced function whose switch closes a case block at column 1
        "later_open_indented.cpp", // the same, the balanced function indented deeper than the open block
        "nested_one_line.cpp",     // at the function's column in "namespace a { namespace b {", after a balanced
                                   // function whose case block closes at that column
        "generated_blocks.cpp",    // after "case 1:" / "{" / "  }" as generated parsers write, and a balanced
                                   // function with a column-1 brace
        "bases_own_line.cpp",      // before a class head whose bases stand on a line of their own
    };
    const std::string mark = "{ // left open";
    for (const char* name : fixtures) {
        TTempDir dir;
        const std::string open = Fixture(std::string("openscope/") + name);
        const size_t at = open.find(mark);
        ASSERT_NE(at, std::string::npos) << name;
        std::string twin = open;
        twin[at] = ' ';
        dir.Write(std::string("open/") + name, open);
        dir.Write(std::string("twin/") + name, twin);
        const std::string balanced = Tree(dir, std::string("twin/") + name);
        ASSERT_FALSE(balanced.empty()) << name;
        EXPECT_EQ(Tree(dir, std::string("open/") + name), balanced) << name;
    }
}

// A function head typed after a balanced function whose case block closes at column 1 ends where the next
// definition starts: the balanced function keeps its end and everything after stays in the namespace, as in the
// text without the typed line.
TEST(SymparseForms, AFunctionHeadTypedAfterABalancedFunctionLeavesTheRestInItsScope) {
    TTempDir dir;
    dir.Write("later_head.cpp", Fixture("openscope/later_head.cpp"));
    EXPECT_EQ(Tree(dir, "later_head.cpp"),
              "codes kind 22/22 at 1:11 range 1:1-18:2 in later_head.cpp [namespace codes]\n"
              "\tname_of kind 19/19 at 2:5 range 2:1-12:2 in later_head.cpp [int codes::name_of(int op)]\n"
              "\ttyping kind 19/19 at 13:5 range 13:1-13:20 in later_head.cpp [int codes::typing(int v)]\n"
              "\tkept_after kind 19/19 at 14:5 range 14:1-14:36 in later_head.cpp [int codes::kept_after(int a)]\n"
              "\ttyped_fn kind 19/19 at 15:5 range 15:1-17:2 in later_head.cpp [int codes::typed_fn(int b)]\n"
              "after_codes kind 15/15 at 19:5 range 19:1-19:17 in later_head.cpp [int after_codes]\n");
}

// Braces at column 1 that close blocks of balanced functions in a namespace, an extern "C" block and nested
// namespaces end no function and no scope early or late.
TEST(SymparseForms, ColumnOneBracesOfBalancedFunctionsInScopesCloseTheirBlocks) {
    TTempDir dir;
    dir.Write("balanced.cpp", Fixture("openscope/balanced.cpp"));
    EXPECT_EQ(Tree(dir, "balanced.cpp"),
              "codes kind 22/22 at 1:11 range 1:1-17:2 in balanced.cpp [namespace codes]\n"
              "\tname_of kind 19/19 at 2:5 range 2:1-13:2 in balanced.cpp [int codes::name_of(int op)]\n"
              "\ttable kind 15/15 at 14:18 range 14:1-16:9 in balanced.cpp [const int table[]]\n"
              "step kind 19/19 at 19:5 range 19:1-27:2 in balanced.cpp [int step(int op)]\n"
              "after_step kind 15/15 at 28:5 range 28:1-28:16 in balanced.cpp [int after_step]\n"
              "outer kind 22/22 at 30:11 range 30:1-40:2 in balanced.cpp [namespace outer]\n"
              "\tinner kind 22/22 at 31:11 range 31:1-38:2 in balanced.cpp [namespace inner]\n"
              "\t\tf kind 19/19 at 32:5 range 32:1-37:2 in balanced.cpp [int outer::inner::f(int x)]\n"
              "\tin_outer kind 15/15 at 39:5 range 39:1-39:14 in balanced.cpp [int in_outer]\n"
              "after_all kind 15/15 at 41:5 range 41:1-41:15 in balanced.cpp [int after_all]\n");
}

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
