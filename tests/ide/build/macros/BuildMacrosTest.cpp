/*
 * Checks how TBuildMacros turns command templates into plain text, argument lists and shell
 * scripts, and how it finds targets, object folders, the builder type and run settings. The
 * fixture fills a configuration; a test then makes the macros object, adds files, sets the current
 * file and builder type, sets a target where one is needed, and expands. Expand quotes file lists
 * within one text, ExpandArguments keeps a file name whole as one argument, and ExpandShellScript
 * output is run by /bin/sh to show that values stay data. Expected lists depend on the file list
 * being newest first.
 */
#include "BuildMacros.h"

#include "BuilderFile.h"
#include "Path.h"
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace {

// Registers a command in the configuration and hands back its pointer, which the tests pass on to
// SetTarget, Expand or ExpandArguments. Only the texts that decide an expansion or a target are
// parameters; the flags are the same for all commands made here.
TBuilderCommand* AddCommand(TBuilderFile& config, const std::string& name, const std::string& program,
                            const std::string& parameter, const std::string& fileExt, const std::string& target,
                            const std::string& targetType = "") {
    TBuilderCommand* command = config.GetCommands().AddCommand(name, program, parameter, fileExt, target, true, true,
                                                               true, "", true, targetType, "");
    command->SetKind(0);
    return command;
}

// A configuration with two include folders, two libraries per mode, the usual extension filters and a Win32
// option category, as a GCC configuration has them.
void FillConfig(TBuilderFile& config) {
    config.GetIncPaths().AddPath("/A");
    // Stored with a macro and backslashes on purpose: the list comes out as /opt/qv/include/ when
    // the root folder is /opt/qv, and as /include/ when it is empty. The plain /A above gains its
    // closing slash in the same way.
    config.GetIncPaths().AddPath("$(QVRoot)\\include\\");
    config.GetLibPaths().AddPath("/usr/lib/x");
    config.GetLinkerOptions().AddLib("m", LibDebugUser);
    config.GetLinkerOptions().AddLib("pthread", LibDebugUser);
    // Present only in the release list, so it must not show up in the default mode, where $(Libs)
    // gives m and pthread.
    config.GetLinkerOptions().AddLib("z", LibReleaseUser);
    config.GetCompilerOptions().SetRawDebugUser("-g -mwindows -Wall");
    config.GetCompilerOptions().SetRawReleaseUser("-O2");
    // Listing -mwindows under this category is what marks it as a Win32 option: for a CUI build it
    // is taken out of the option text, and the blanks on both sides of it stay, giving "-g
    // -Wall".
    config.GetCompilerOptions().AddCategory("Options for Win32 Application")->AddOption("-mwindows", "GUI program");
    config.GetLinkerOptions().SetRawDebugUser("-mwindows -s");
    config.GetLinkerOptions().AddCategory("Options for Win32 Application")->AddOption("-mwindows", "GUI program");
    config.SetConfig(ConfigLibExt, "a;so");
    config.SetConfig(ConfigObjExt, "o");
    config.SetConfig(ConfigResExt, "res");
    // These two differ from the values Make passes to the constructor, so a test can tell which
    // source a run setting came from.
    config.SetParameters("cfg-args");
    config.SetHostApp("/cfg/host");
}

// Describes an open project without touching the disk: the tests never write the project file,
// only its folder, name and version count.
TBuildProjectInfo Project(const std::string& fileName, const std::string& version, const std::string& type = "CUI",
                          std::vector<std::string> files = {}) {
    TBuildProjectInfo info;
    info.Open = true;
    info.FileName = fileName;
    info.Version = version;
    info.Type = type;
    info.OutputName = "hello";
    info.Files = std::move(files);
    return info;
}

// Google Test builds a new fixture object for each test, so a library, command or build mode added
// to config in one test does not reach the next.
class BuildMacrosTest : public ::testing::Test {
protected:
    TTempDir tmp;
    TBuilderFile config;
    std::string src;  // the source folder, with '/'
    std::string file; // src + "main.c"

    void SetUp() override {
        FillConfig(config);
        src = tmp / "src/";
        file = tmp.Write("src/main.c", "int main(){}\n");
    }
    // Without arguments this gives file mode: no project, and no detector for the kind of a
    // source. The host, parameters and root folder set here reappear in the expected texts below.
    TBuildMacros Make(TBuildProjectInfo project = {}, TDetectSourceKind detect = {}) {
        return TBuildMacros("/main/host", "-v \"two words\"", &config, std::move(project), "/opt/qv",
                            std::move(detect));
    }
    // Expand rewrites its string in place, so the text is taken by value and returned, which lets
    // a case pass a literal and compare the result.
    static std::string Expanded(const TBuildMacros& macros, std::string text,
                                const TBuilderCommand* command = nullptr) {
        macros.Expand(text, command);
        return text;
    }
};

TEST_F(BuildMacrosTest, ExpandsTheTableOfMacros) {
    // Files are listed newest first, so the lists below read in the reverse of this order: main.c,
    // app.res, libz.a, util.o, a.def, b.def. That is also why $(DefFile) finds a.def, which was
    // added after b.def.
    TBuildMacros macros = Make();
    macros.AddFile(tmp.Write("src/b.def", ""));
    macros.AddFile(tmp.Write("src/a.def", ""));
    macros.AddFile(tmp.Write("src/util.o", ""));
    macros.AddFile(tmp.Write("src/libz.a", ""));
    macros.AddFile(tmp.Write("src/app.res", ""));
    macros.AddFile(file);
    macros.SetCurrentFile(file, "");
    macros.SetBuilderType("CUI");
    // Counts add up over calls: 2 and 1 give E=3.
    macros.AddErrors(2);
    macros.AddErrors(1);
    macros.AddWarnings(4);
    const std::string q = "\"";
    // A list macro takes the text touching it as a prefix and writes a blank and that prefix
    // before each entry, so "-I$(IncPaths)" becomes " -I/A/ -I/opt/qv/include/". $(ProjectFiles)
    // without a command is different: its "-x" is dropped. Macro names match in any case, an
    // unknown or empty name gives nothing, and a macro without its closing bracket stays as
    // written.
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"gcc -c $(FileName) -o $(Path)$(Name).o", "gcc -c " + file + " -o " + src + "main.o"},
        {"$(filename)|$(FILEPATH)|$(Ext)|$(ShortName)|$(UnixFileName)", file + "|" + src + "|.c|main|" + file},
        {"-I$(IncPaths)", " -I/A/ -I/opt/qv/include/"},
        {"-L$(LibPaths)", " -L/usr/lib/x/"},
        {"-l$(Libs)", " -lm -lpthread"},
        {"$(ObjFiles)", " " + q + src + "util.o" + q},
        {"x$(LibFiles)", " x" + q + src + "libz.a" + q},
        {"$(ResFiles)", " " + q + src + "app.res" + q},
        {"$(DefFile)", " " + q + src + "a.def" + q}, // only the one nearer the front
        {"-x$(ProjectFiles)", " " + q + file + q + " " + q + src + "app.res" + q + " " + q + src + "libz.a" + q + " " +
                                  q + src + "util.o" + q + " " + q + src + "a.def" + q + " " + q + src + "b.def" + q},
        {"$(CompilerOptions)|$(LinkerOptions)", "-g  -Wall| -s"}, // CUI: the Win32 option is removed
        {"E=$(Error) W=$(Warning)", "E=3 W=4"},
        {"$(HostApp) $(Parameters)", "/main/host -v \"two words\""},
        {"$(ProjectPath)", src},
        {"a$(Nothing)b", "ab"},
        {"$(FileName without bracket", "$(FileName without bracket"},
        {"$(Name", "$(Name"},
        {"$()", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expanded(macros, c.text), c.expected) << c.text;
}

TEST_F(BuildMacrosTest, ValuesAreInsertedLiterallyAndExpansionEnds) {
    // A file whose name spells macros, and run parameters that name themselves: both stay as they are.
    std::string odd = tmp.Write("src/$(Name)$(Parameters).c", "");
    // The parameters hold their own macro. If inserted text were scanned again, $(Parameters)
    // would turn up anew after each replacement and the expansion would not end.
    TBuildMacros macros("", "$(Parameters)", &config, {}, "", {});
    macros.SetCurrentFile(odd, "");
    EXPECT_EQ(Expanded(macros, "[$(FileName)]"), "[" + odd + "]");
    EXPECT_EQ(Expanded(macros, "$(Parameters)$(Parameters)"), "$(Parameters)$(Parameters)");
    // The prefix of a list macro comes from the template, never from a value inserted before it.
    EXPECT_EQ(Expanded(macros, "$(Name)$(IncPaths)"), "$(Name)$(Parameters) /A/ /include/");
}

TEST_F(BuildMacrosTest, ProjectFilesWithACommandKeepsItsExtensionsAndPrefix) {
    TBuildMacros macros = Make();
    macros.AddFile(tmp.Write("src/a.c", ""));
    macros.AddFile(tmp.Write("src/a.h", ""));
    macros.AddFile(tmp.Write("src/b.cpp", ""));
    TBuilderCommand* command = AddCommand(config, "C Compiler", "gcc", "", "c;cpp", "");
    // The command's extensions "c;cpp" leave out a.h, and with a command the "-x" is kept and set
    // before each quoted name. The newest file, b.cpp, comes first.
    EXPECT_EQ(Expanded(macros, "-x$(ProjectFiles)", command), " -x\"" + src + "b.cpp\" -x\"" + src + "a.c\"");
}

TEST_F(BuildMacrosTest, ReleaseModeSelectsTheReleaseTexts) {
    config.GetCompilerOptions().SetBuildMode(1);
    TBuildMacros macros = Make();
    macros.SetBuilderType("GUI");
    // Two blanks before -lz: one is from the template, the other is what a list macro puts before
    // each entry.
    EXPECT_EQ(Expanded(macros, "$(CompilerOptions) -l$(Libs)"), "-O2  -lz");
}

// ld refuses "-l/path/libx.a": a library entry holding '/' is passed as the archive itself.
TEST_F(BuildMacrosTest, LibraryPathsArePassedAsFiles) {
    config.GetLinkerOptions().AddLib("/opt/lib/libx.a", 0);
    TBuildMacros macros = Make();
    macros.SetBuilderType("CUI");
    TBuilderCommand* command = AddCommand(config, "Linker", "gcc", "", "o", "");
    // The prefix is dropped for the one entry holding a slash, while m and pthread before it keep
    // theirs.
    EXPECT_EQ(macros.ExpandArguments("ld -l$(Libs)", command),
              (std::vector<std::string>{"ld", "-lm", "-lpthread", "/opt/lib/libx.a"}));
    EXPECT_EQ(Expanded(macros, "-l$(Libs)"), " -lm -lpthread /opt/lib/libx.a");
}

TEST_F(BuildMacrosTest, ArgumentsKeepFileNamesWhole) {
    // The name holds a blank and quotes, so splitting an already expanded text at blanks would
    // break it into several arguments.
    std::string spaced = tmp.Write("my src/main \"file\".c", "");
    std::string folder = tmp / "my src/";
    TBuildMacros macros = Make();
    macros.AddFile(tmp.Write("my src/x.o", ""));
    macros.SetCurrentFile(spaced, "");
    macros.SetBuilderType("CUI");
    TBuilderCommand* command = AddCommand(config, "Linker", "gcc", "", "o", "");
    // File names stay whole, but option texts are split into words and lose their quotes: -v "two
    // words" gives two arguments. An empty pair of quotes in the template is a real, empty
    // argument, whereas a macro without a value leaves none. Text before a list is repeated as in
    // "-I", except that "-Wl," becomes an argument of its own; text behind a list joins the last
    // entry, as in pthread.x.
    struct Case {
        std::string templ;
        std::vector<std::string> expected;
    } cases[] = {
        {"gcc -c $(FileName) -o $(Path)$(Name).o", {"gcc", "-c", spaced, "-o", folder + "main \"file\".o"}},
        {"gcc -I$(IncPaths) $(CompilerOptions) x", {"gcc", "-I/A/", "-I/opt/qv/include/", "-g", "-Wall", "x"}},
        {"run $(Parameters)", {"run", "-v", "two words"}},
        {"ld $(ObjFiles) -l$(Libs)", {"ld", folder + "x.o", "-lm", "-lpthread"}},
        {"ld -L$(ExePaths) \"\" $(Nothing)", {"ld", ""}}, // empty list and unknown name: no argument
        {"-Wl,$(Libs)", {"-Wl,", "m", "pthread"}},
        {"$(Libs).x", {"m", "pthread.x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(macros.ExpandArguments(c.templ, command), c.expected) << c.templ;
}

// Action batches run with /bin/sh: whatever a name holds and wherever the script puts its macro, the script
// prints the name and runs nothing of it.
TEST_F(BuildMacrosTest, ShellScriptsTakeEveryValueAsData) {
    // None of these files is created, only the names matter. Most carry a touch command that would
    // leave an INJ file behind if the shell ran any of it. EOF.c is there for the here-document
    // cases: its name without extension stands alone on a line and equals the end mark, so
    // inserting it raw would cut the document short.
    const std::vector<std::string> names = {
        "plain.c",
        "a;touch INJ1;$(touch INJ2).c",
        "b`touch INJ3`.c",
        "c'; touch INJ4; echo '.c",
        "d\"; touch INJ5; echo \".c",
        "e\ntouch INJ6\n.c",
        "f  g\t$HOME*.c",
        "h\\$(touch INJ7)\\'.c",
        "EOF.c",
        "i'\\''j.c",
    };
    using TExpected = std::function<std::string(const std::string& file, const std::string& title)>;
    // Each script puts the macro in another place of the shell's grammar, because quoting that
    // works in one fails in the next: a quote inside single quotes ends them, and a line break in
    // a name ends a comment, so that the following line would run. A backslash written before a
    // macro does not reach the output, while two backslashes print one.
    struct Case {
        std::string script;
        TExpected printed; // null: only that it runs to its end, printing "[after]" last
    } cases[] = {
        {"printf '[%s]\\n' $(FileName)", [](auto& f, auto&) { return "[" + f + "]\n"; }},
        {"printf '[%s]\\n' $(FileName)$(Ext)x", [](auto& f, auto&) { return "[" + f + ".cx]\n"; }},
        {"printf '[%s]\\n' \"in quotes: $(FileName) $(Name)\"",
         [](auto& f, auto& t) { return "[in quotes: " + f + " " + t + "]\n"; }},
        {"printf '[%s]\\n' 'in single quotes: $(FileName)'",
         [](auto& f, auto&) { return "[in single quotes: " + f + "]\n"; }},
        {"x=`printf '%s' $(FileName)`; printf '[%s]\\n' \"$x\"", [](auto& f, auto&) { return "[" + f + "]\n"; }},
        {"printf '[%s]\\n' \"<`printf '%s' $(FileName)`>\"", [](auto& f, auto&) { return "[<" + f + ">]\n"; }},
        {"printf '[%s]\\n' \\$(FileName) \\\\$(Name)", [](auto& f, auto& t) { return "[" + f + "]\n[\\" + t + "]\n"; }},
        {"# a comment: $(FileName)\nprintf '[after]\\n'", [](auto&, auto&) { return "[after]\n"; }},
        {"cat <<EOF\nfile: $(FileName)\n$(Name)\nEOF\nprintf '[after]\\n'",
         [](auto& f, auto& t) { return "file: " + f + "\n" + t + "\n[after]\n"; }},
        {"cat <<-\"EOF\"\n\t$(Name)\n\tEOF\nprintf '[after]\\n'", nullptr},
        {"printf '[%s]\\n' $(ProjectFiles)",
         [this](auto& f, auto&) { return "[" + f + "]\n[" + src + "other file.c]\n"; }},
    };
    for (const std::string& name : names) {
        // A new working folder for each name, so a file left behind points to the name that caused
        // it.
        TTempDir work;
        TBuildMacros macros = Make();
        const std::string file = src + name;
        // Added first so that the current file, added next, comes ahead of it in $(ProjectFiles),
        // as the last case expects.
        macros.AddFile(src + "other file.c");
        macros.AddFile(file);
        macros.SetCurrentFile(file, "");
        for (const Case& c : cases) {
            SCOPED_TRACE(name + " in: " + c.script);
            // Each case overwrites the same script, which keeps script.sh the only file that
            // belongs in the folder.
            const std::string script = work.Write("script.sh", macros.ExpandShellScript(c.script));
            TRunCapturedResult run = RunCaptured({"/bin/sh", script}, work.path.string(), 10000);
            EXPECT_EQ(run.exitCode, 0) << run.output;
            // The second value is the name without its extension, which is what $(Name) yields.
            // The case without an expected text uses a quoted end mark, where the shell takes the
            // body literally, so only the line after the document is checked.
            if (c.printed)
                EXPECT_EQ(run.output, c.printed(file, ChangeFileExt(name, "")));
            else
                EXPECT_TRUE(run.output.ends_with("[after]\n")) << run.output;
        }
        // The printed text alone would not show a silent touch, so the folder is searched as well.
        // The scripts run in it, and a relative INJ name would land here.
        for (const auto& entry : std::filesystem::directory_iterator(work.path))
            EXPECT_EQ(entry.path().filename(), "script.sh") << "a name ran a command: " << name;
    }
}

TEST_F(BuildMacrosTest, ShellScriptsSplitOptionTextsIntoWordsOnlyOutsideQuotes) {
    TTempDir work;
    TBuildMacros macros("", "a;touch INJ \"b c\"", &config, {}, "", {});
    // Outside quotes the parameters become separate words, each protected, and printf repeats its
    // format for each: [a;touch], [INJ], [b c]. Inside double quotes the whole value is one word
    // with its own quotes kept, and a list keeps the leading blank that Expand gives it.
    struct Case {
        std::string script, printed;
    } cases[] = {
        {"printf '[%s]\\n' $(Parameters)", "[a;touch]\n[INJ]\n[b c]\n"},
        {"printf '[%s]\\n' \"$(Parameters)\"", "[a;touch INJ \"b c\"]\n"},
        {"printf '[%s]\\n' -I$(IncPaths)", "[-I/A/]\n[-I/include/]\n"},
        {"printf '[%s]\\n' \"-I$(IncPaths)\"", "[ -I/A/ -I/include/]\n"},
    };
    for (const Case& c : cases) {
        const std::string script = work.Write("script.sh", macros.ExpandShellScript(c.script));
        TRunCapturedResult run = RunCaptured({"/bin/sh", script}, work.path.string(), 10000);
        EXPECT_EQ(run.output, c.printed) << c.script;
    }
    // Inserted raw, the semicolon in the parameters would have ended printf and started touch INJ
    // in this folder.
    EXPECT_FALSE(std::filesystem::exists(work / "INJ"));
}

TEST_F(BuildMacrosTest, ObjectFolderFromInterimDir) {
    std::string projectFile = tmp / "prj/hello.qvp";
    // A relative folder is taken from the project's folder, with backslashes turned and dots
    // resolved: from prj, "..\out\.\obj" leads to out/obj/. An empty one means the folder of the
    // source, also when a project is open.
    struct Case {
        bool withProject;
        std::string interim, expected;
    } cases[] = {
        {false, "", src},
        {true, "", src},
        {true, "obj", tmp / "prj/obj/"},
        {true, "..\\out\\.\\obj", tmp / "out/obj/"},
        {true, "/abs/obj", "/abs/obj/"},
        {false, "obj", src}, // relative without a project: next to the file
    };
    for (const Case& c : cases) {
        TBuildMacros macros = Make(c.withProject ? Project(projectFile, "2.0") : TBuildProjectInfo{});
        macros.SetCurrentFile(file, c.interim);
        EXPECT_EQ(macros.GetObjectPath(), c.expected) << c.interim;
        EXPECT_EQ(macros.GetProjectPath(), c.withProject ? tmp / "prj/" : src);
    }
}

TEST_F(BuildMacrosTest, PathMacroCreatesTheObjectFolder) {
    TBuildMacros macros = Make(Project(tmp / "prj/hello.qvp", "2.0"));
    macros.SetCurrentFile(file, "obj/debug");
    // Setting the current file must not create anything yet, otherwise the check after the
    // expansion would prove nothing. The prj folder is missing too, so expanding $(Path) has to
    // make all three levels.
    ASSERT_FALSE(std::filesystem::exists(tmp / "prj/obj/debug"));
    EXPECT_EQ(Expanded(macros, "$(Path)$(Name).o"), tmp / "prj/obj/debug/main.o");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "prj/obj/debug"));
}

TEST_F(BuildMacrosTest, TargetsOfCommands) {
    std::string prj = tmp / "prj/";
    TBuilderCommand* compile = AddCommand(config, "C Compiler", "gcc", "-c $(FileName)", "c", "$(Path)$(Name).o");
    TBuilderCommand* link = AddCommand(config, "Linker", "gcc", "$(ObjFiles)", "o", "$(Target)");
    TBuilderCommand* renamed = AddCommand(config, "Copy", "cp", "", "", "$(Target).bak");
    TBuilderCommand* none = AddCommand(config, "Run", "$(Target)", "", "", "");
    TBuilderCommand* perFileNone = AddCommand(config, "Lint", "lint", "$(FileName)", "c", "");
    // With a 2.0 project the given folder, name and type decide: core with type so gives core.so.
    // A 1.0 project ignores name and type and goes by the builder type, so LIB gives hello.a.
    // Without a project the folder and name are ignored and the target lies beside the source. A
    // template such as "$(Target).bak" builds on that default. Commands naming $(FileName) use
    // their template for the current file, and have no target without one.
    struct Case {
        std::string label;
        TBuildProjectInfo project;
        TBuilderCommand* command;
        std::string builderType, targetDir, targetName, targetType, expected, expectedName;
    } cases[] = {
        {"per-file", Project(prj + "hello.qvp", "2.0"), compile, "CUI", "", "", "", src + "main.o", "main"},
        {"2.0 named", Project(prj + "hello.qvp", "2.0"), link, "CUI", "bin", "app", "", prj + "bin/app", "app"},
        {"2.0 with type", Project(prj + "hello.qvp", "2.0"), link, "DLL", "", "core", "so", prj + "core.so", "core"},
        {"2.0 unnamed", Project(prj + "hello.qvp", "2.0"), link, "GUI", "", "", "", prj + "hello", "hello"},
        {"1.0 ignores the name", Project(prj + "hello.qvp", "1.0"), link, "LIB", "", "app", "x", prj + "hello.a",
         "hello"},
        {"absolute folder", Project(prj + "hello.qvp", "2.0"), link, "CUI", tmp / "out", "app", "", tmp / "out/app",
         "app"},
        {"template on the default", Project(prj + "hello.qvp", "2.0"), renamed, "CUI", "", "app", "", prj + "app.bak",
         "app"},
        {"no project", {}, link, "CUI", "bin", "app", "", src + "main", "main"},
        {"no project, library", {}, link, "DLL", "", "", "", src + "main.so", "main"},
        {"no template", Project(prj + "hello.qvp", "2.0"), none, "CUI", "", "", "", file, "main"},
        {"per-file, no template", Project(prj + "hello.qvp", "2.0"), perFileNone, "CUI", "", "", "", "", ""},
    };
    for (Case& c : cases) {
        TBuildMacros macros = Make(c.project);
        // The target is worked out from the builder type and the current file, so both are set
        // before SetTarget.
        macros.SetBuilderType(c.builderType);
        macros.SetCurrentFile(file, "");
        macros.SetTarget(c.command, c.targetDir, c.targetName, c.targetType);
        EXPECT_EQ(macros.GetTarget(), c.expected) << c.label;
        EXPECT_EQ(Expanded(macros, "$(TargetName)"), c.expectedName) << c.label;
        // Path and name together are the target without its last extension: app.bak reads as app
        // here, and an empty target gives two empty values.
        EXPECT_EQ(Expanded(macros, "$(TargetPath)$(TargetName)"), ChangeFileExt(c.expected, "")) << c.label;
    }
    EXPECT_TRUE(std::filesystem::is_directory(prj + "bin")); // the target folder is made
}

// A per-file command's template may name $(Target): it stands for the target before this command's, as in the
// project and file-mode branches, never for the template itself.
TEST_F(BuildMacrosTest, APerFileTemplateNamesThePreviousTarget) {
    TBuilderCommand* compile = AddCommand(config, "C Compiler", "gcc", "-c $(FileName)", "c", "$(Path)$(Name).o");
    TBuilderCommand* depends = AddCommand(config, "Depend", "gcc", "-MM $(FileName)", "c", "$(Target).d");
    TBuildMacros macros = Make();
    macros.SetCurrentFile(file, "");
    macros.SetTarget(compile, "", "", "");
    ASSERT_EQ(macros.GetTarget(), src + "main.o");
    // The template is expanded while src/main.o from the compile command is still the target, so
    // "$(Target).d" becomes src/main.o.d. Only then does the result replace the old target, which
    // the last check reads.
    macros.SetTarget(depends, "", "", "");
    EXPECT_EQ(macros.GetTarget(), src + "main.o.d");
    EXPECT_EQ(Expanded(macros, "All: $(Target)"), "All: " + src + "main.o.d");
}

TEST_F(BuildMacrosTest, TargetTypeFilter) {
    TBuildMacros macros = Make();
    TBuilderCommand* compile = AddCommand(config, "C Compiler", "gcc", "$(FileName)", "c", "$(FilePath)$(Name).o");
    macros.SetCurrentFile(file, "");
    macros.SetTarget(compile, "", "", "");
    macros.SetBuilderType("DLL");
    // A type passes when it is empty, equals the builder type, or equals the extension of the
    // current target, without regard to case. Here those are DLL and the o of main.o, so "dll" and
    // "O" pass while "CUI" and "obj" do not.
    struct Case {
        std::string type;
        bool allowed;
    } cases[] = {{"", true}, {"dll", true}, {"CUI", false}, {"O", true}, {"obj", false}};
    for (const Case& c : cases)
        EXPECT_EQ(macros.IsTargetTypeAllowed(c.type), c.allowed) << c.type;
}

TEST_F(BuildMacrosTest, FileListKeepsOneEntryPerFile) {
    TBuildMacros macros = Make();
    std::string a = tmp.Write("src/a.c", "");
    std::string b = tmp.Write("src/b.c", "");
    std::filesystem::create_symlink(a, tmp / "link.c");
    macros.AddFile(a);
    macros.AddFile(b);
    // An empty name is ignored, which keeps the count at two.
    macros.AddFile("");
    ASSERT_EQ(macros.GetFiles().size(), 2u);
    EXPECT_EQ(macros.GetFiles()[0].Path, b); // newest first
    EXPECT_EQ(macros.GetFiles()[1].Path, a);

    // The mark finds its entry although the path is spelled with dots. The next add finds the same
    // entry through the link, keeps its place in the list and resets the mark, so a file added
    // again counts as not done.
    macros.MarkDone(src + "../src/./a.c", true); // another form of the same path
    EXPECT_TRUE(macros.GetFiles()[1].Done);
    macros.AddFile(tmp / "link.c"); // the same file through a link: only the mark is cleared
    ASSERT_EQ(macros.GetFiles().size(), 2u);
    EXPECT_FALSE(macros.GetFiles()[1].Done);

    macros.AddFile(src + "A.c"); // names differ in case: two files here
    EXPECT_EQ(macros.GetFiles().size(), 3u);
    macros.MarkDone(a, true);
    macros.MarkDone(b, true);
    macros.ClearDoneMarks();
    for (const TBuildFileEntry& entry : macros.GetFiles())
        EXPECT_FALSE(entry.Done);
    // A copy, because ClearFiles empties the list that GetFiles shows. It is taken after the marks
    // were cleared, so the restored entries start unmarked.
    TBuildFileList saved = macros.GetFiles();
    macros.ClearFiles();
    EXPECT_TRUE(macros.GetFiles().empty());
    macros.SetFiles(saved);
    EXPECT_EQ(macros.GetFiles().size(), 3u);
    macros.MarkDone(a, true);
    EXPECT_TRUE(macros.IsDone(src + "./a.c"));
    EXPECT_FALSE(macros.IsDone(b));

    // A list restored with one file twice: both entries take a mark.
    macros.SetFiles({{a, false, ""}, {b, false, ""}, {tmp / "link.c", false, ""}});
    macros.MarkDone(a, true);
    EXPECT_TRUE(macros.GetFiles()[0].Done);
    EXPECT_FALSE(macros.GetFiles()[1].Done);
    EXPECT_TRUE(macros.GetFiles()[2].Done);
    macros.AddFile(tmp.Write("src/c.c", ""));
    // SetFiles keeps the duplicate, and a later add does not merge it: three entries and the new
    // one make four.
    EXPECT_EQ(macros.GetFiles().size(), 4u);
}

TEST_F(BuildMacrosTest, BuilderTypeDetection) {
    // The detector's answers, by file name: 1 leads to GUI, 2 to DLL and 3 to LIB in the cases
    // below.
    std::map<std::string, int> kinds = {{"gui.c", 1}, {"con.cpp", 0}, {"lib.cc", 3}, {"dll.CXX", 2}};
    std::vector<std::string> asked;
    // Records each file it is asked about, so a case can check which files were examined and where
    // the search stopped. It holds asked by reference, so copies of it write to the same list.
    auto detect = [&](const std::string& path) {
        asked.push_back(ExtractFileName(path));
        auto found = kinds.find(ExtractFileName(path));
        return found == kinds.end() ? -1 : found->second;
    };
    // In a 1.0 project the header is skipped, lib.cc answers 3 without settling the matter, gui.c
    // answers 1 and ends the search, so con.cpp is never asked. If only a library kind turns up
    // the type is LIB, and without sources it stays empty. A 2.0 project states its type and
    // nothing is asked.
    struct Case {
        std::string label;
        TBuildProjectInfo project;
        bool projectMode;
        std::string expected;
        std::vector<std::string> asked;
    } cases[] = {
        {"1.0 stops at the first answer",
         Project("/p/x.qvp", "1.0", "CUI", {"/p/a.h", "/p/lib.cc", "/p/gui.c", "/p/con.cpp"}),
         true,
         "GUI",
         {"lib.cc", "gui.c"}},
        {"1.0 no program kind", Project("/p/x.qvp", "1.0", "CUI", {"/p/lib.cc", "/p/x.txt"}), true, "LIB", {"lib.cc"}},
        {"1.0 no sources", Project("/p/x.qvp", "1.0", "CUI", {"/p/a.h"}), true, "", {}},
        {"2.0 takes the project type", Project("/p/x.qvp", "2.0", "DLL", {"/p/gui.c"}), true, "DLL", {}},
        {"file mode", {}, false, "DLL", {"dll.CXX"}},
    };
    for (Case& c : cases) {
        asked.clear();
        TBuildMacros macros = Make(c.project, detect);
        // Added in project mode too, where it must not be asked about: only the project's own
        // files count there. In file mode it is the one source, and its upper-case extension is
        // accepted.
        macros.AddFile("/p/dll.CXX");
        macros.DetectBuilderType(c.projectMode);
        EXPECT_EQ(macros.GetBuilderType(), c.expected) << c.label;
        EXPECT_EQ(asked, c.asked) << c.label;
    }
    // kindscan that cannot run: a library.
    TBuildMacros macros = Make({}, [](const std::string&) { return -1; });
    macros.AddFile(file);
    macros.DetectBuilderType(false);
    EXPECT_EQ(macros.GetBuilderType(), "LIB");
}

TEST_F(BuildMacrosTest, RunSettingsComeFromTheProjectOrTheMainWindow) {
    // Only a 2.0 project takes the host and parameters from the configuration. A 1.0 project, like
    // no project, uses the values given to the constructor.
    struct Case {
        TBuildProjectInfo project;
        std::string host, parameters;
    } cases[] = {
        {{}, "/main/host", "-v \"two words\""},
        {Project("/p/x.qvp", "1.0"), "/main/host", "-v \"two words\""},
        {Project("/p/x.qvp", "2.0"), "/cfg/host", "cfg-args"},
    };
    for (Case& c : cases) {
        TBuildMacros macros = Make(c.project);
        EXPECT_EQ(macros.GetConfigHostApp(), c.host);
        EXPECT_EQ(macros.GetConfigParameters(), c.parameters);
    }
}

TEST(BuildMacrosCommand, FileMacroInAnyCase) {
    TBuilderFile config;
    // Adds a command with the two texts and asks about it at once; the name and empty target play
    // no part.
    auto uses = [&](const std::string& program, const std::string& parameter) {
        return UsesFileMacro(
            config.GetCommands().AddCommand("x", program, parameter, "", "", true, true, true, "", true, "", ""));
    };
    EXPECT_TRUE(uses("gcc", "-c $(filename)"));
    EXPECT_TRUE(uses("$(ShortFileName)", ""));
    EXPECT_TRUE(uses("gcc", "$(UnixFileName)"));
    // Both names contain "File" but neither is the current file's name, so a match on part of a
    // name would be wrong.
    EXPECT_FALSE(uses("gcc", "$(FilePath) $(ProjectFiles)"));
    // A null command is a permitted argument and counts as using no file macro.
    EXPECT_FALSE(UsesFileMacro(nullptr));
}

} // namespace
