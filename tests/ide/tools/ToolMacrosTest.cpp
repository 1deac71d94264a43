// The tool macros: values, one-pass expansion, and arguments that file names cannot add to or move.
#include "ToolMacros.h"

#include <gtest/gtest.h>

namespace {

// The second open file and the second project file, or one of each list, contain a space, so
// quoted and unquoted lists give different results. The active file is also in the open list, and
// tests that need other values change their own copy.
TToolMacroValues Sample() {
    TToolMacroValues v;
    v.FileName = "/src/a.cpp";
    v.OpenFiles = {"/src/b c.h", "/src/a.cpp"};
    v.HasProject = true;
    v.ProjectFile = "/prj/demo.qvp";
    v.ProjectName = "demo";
    v.ProjectFiles = {"/prj/main.c", "/prj/x y.c"};
    v.HostApp = "/usr/bin/host";
    v.Parameters = "--verbose";
    v.InstallDir = "/opt/quarvel";
    v.Word = "printf";
    return v;
}

// Macro names match in any case. The path value keeps its trailing slash, so path plus name joins
// directly to /src/a, while the project directory has none. Lists put a space after every file,
// the last included, and only the long forms add quotes.
TEST(ToolMacros, TextExpansion) {
    const TToolMacroValues v = Sample();
    struct Row {
        std::string in, out;
    } rows[] = {
        {"$(FileName) -o $(Path)$(Name).out", "/src/a.cpp -o /src/a.out"},
        {"$(filename)|$(EXT)|$(ShortFileName)|$(ShortPath)|$(ShortName)", "/src/a.cpp|.cpp|/src/a.cpp|/src/|a"},
        {"$(PrjDir)|$(Path)", "/prj|/src/"},
        {"$(AllFiles)", "\"/src/b c.h\" \"/src/a.cpp\" "},
        {"$(ShortFiles)", "/src/b c.h /src/a.cpp "},
        {"$(PrjFiles)|$(ShortPrjFiles)", "\"/prj/main.c\" \"/prj/x y.c\" |/prj/main.c /prj/x y.c "},
        {"$(PrjName) $(QVRoot) $(Word) $(HostApp) $(Parameters)", "demo /opt/quarvel printf /usr/bin/host --verbose"},
        {"a$(NoSuch)b", "ab"},
        {"x $( y $(Name)", "x "}, // the first ")" closes the first "$(": an unknown name
        {"lone $( at the end", "lone $( at the end"},
        {"$(Name) $(", "a $("},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ExpandToolMacros(r.in, v), r.out) << r.in;
}

TEST(ToolMacros, ValuesAreNeverExpandedAgain) {
    TToolMacroValues v = Sample();
    v.FileName = "/src/x$(FileName).c";
    // The value contains its own macro twice, so expanding the result again would double it on
    // each pass and never settle.
    v.HostApp = "$(HostApp)$(HostApp)";
    EXPECT_EQ(ExpandToolMacros("$(FileName)", v), "/src/x$(FileName).c");
    EXPECT_EQ(ExpandToolMacros("$(Name)", v), "x$(FileName)");
    EXPECT_EQ(ExpandToolMacros("$(HostApp)", v), "$(HostApp)$(HostApp)");
    v.FileName = "/src/x$(Path).c";
    EXPECT_EQ(ExpandToolMacros("$(FileName)", v), "/src/x$(Path).c");
}

TEST(ToolMacros, NoEditorNoProject) {
    TToolMacroValues v;
    v.InstallDir = "/opt/q";
    EXPECT_EQ(ExpandToolMacros("[$(FileName)$(Path)$(Name)$(Ext)$(ShortFileName)$(ShortPath)$(ShortName)]", v), "[]");
    // HasProject is still false, so the project list and name must come out empty although they
    // are filled here.
    v.ProjectFiles = {"/stale.c"};
    v.ProjectName = "stale";
    EXPECT_EQ(ExpandToolMacros("[$(PrjFiles)$(ShortPrjFiles)$(PrjDir)$(PrjName)]$(QVRoot)", v), "[]/opt/q");
}

TEST(ToolMacros, ArgumentsAreSplitBeforeSubstitution) {
    TToolMacroValues v = Sample();
    // The spaces and the semicolon would break this name into several words if splitting came
    // after substitution.
    v.FileName = "/src/my file; rm -rf ~.c";
    v.OpenFiles = {"/src/b c.h", v.FileName};
    using Args = std::vector<std::string>;
    // The template has three words, so exactly three arguments result; the last joins "/src/", "my
    // file; rm -rf ~" and ".out".
    EXPECT_EQ(ExpandToolArguments("$(FileName) -o $(Path)$(Name).out", v),
              (Args{"/src/my file; rm -rf ~.c", "-o", "/src/my file; rm -rf ~.out"}));
    EXPECT_EQ(ExpandToolArguments("\"$(FileName)\"", v), (Args{"/src/my file; rm -rf ~.c"}));
    // A list standing alone: one argument per file; inside other text: the joined text as one argument.
    EXPECT_EQ(ExpandToolArguments("-x $(AllFiles) $(PrjFiles)", v),
              (Args{"-x", "/src/b c.h", "/src/my file; rm -rf ~.c", "/prj/main.c", "/prj/x y.c"}));
    EXPECT_EQ(ExpandToolArguments("--files=$(ShortFiles)", v), (Args{"--files=/src/b c.h /src/my file; rm -rf ~.c "}));
    // A value holding quotes stays one argument with its quotes.
    v.Word = "a\" \"b";
    EXPECT_EQ(ExpandToolArguments("--word=$(Word)", v), (Args{"--word=a\" \"b"}));
    // Nothing left of a macro-only argument: no argument; an explicit "" stays.
    v.FileName.clear();
    v.OpenFiles.clear();
    // Four words go in and two come out: both macros are empty and vanish, while the quoted empty
    // word and -v remain.
    EXPECT_EQ(ExpandToolArguments("$(FileName) \"\" $(AllFiles) -v", v), (Args{"", "-v"}));
}

} // namespace
