#include "BuildDependency.h"

#include "BuildMacros.h"
#include "BuilderFile.h"
#include "TempDir.h"
#include "TextFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

// A small source tree (tests/fixtures/build/depend):
//   main.c    includes "util.h", <stdio.h>, <sys.h>, "common.h" (in inc/), "sub/local.h", "missing.h"
//   util.c    includes "util.h" (odd spacing, CR LF); util.h includes itself
//   inc/common.h includes "chain.h"; sub/local.h includes "near.h" (found only next to local.h)
//   other.c   includes nothing
constexpr time_t Base = 1700000000;

void SetTime(const std::string& path, time_t seconds, long nanoseconds = 0) {
    timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class BuildDependencyTest : public ::testing::Test {
protected:
    TTempDir tmp;
    std::string root; // with '/'

    void SetUp() override {
        std::filesystem::copy(QV_FIXTURES_DIR "/build/depend", tmp.path,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        root = tmp / "";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp.path))
            if (entry.is_regular_file())
                SetTime(entry.path().string(), Base);
    }
    // A target built after every source.
    std::string Target(const std::string& name, time_t seconds = Base + 10) {
        std::string path = tmp.Write(name, "obj");
        SetTime(path, seconds);
        return path;
    }
    TBuildDependency Make() { return TBuildDependency({root + "inc"}); }
};

TEST_F(BuildDependencyTest, DecisionTable) {
    struct Case {
        std::string label, touched; // touched: made newer than the target ("" none)
        long nanoseconds;           // how much newer, beyond the target's second
        bool stale;
    } cases[] = {
        {"all older", "", 0, false},
        {"source newer", "main.c", 0, true},
        {"source newer by a millisecond", "main.c", 1000000, true},
        {"header next to the source", "util.h", 0, true},
        {"header through the include folders", "inc/common.h", 0, true},
        {"header included by a header", "inc/chain.h", 0, true},
        {"header found next to its includer only", "sub/near.h", 0, true},
        {"system header", "inc/sys.h", 0, false},
        {"unrelated file", "other.c", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        std::string target = Target("main.o");
        if (!c.touched.empty())
            SetTime(root + c.touched, Base + 10 + (c.nanoseconds ? 0 : 5), c.nanoseconds);
        TBuildDependency deps = Make();
        EXPECT_EQ(deps.AddTarget(target, {root + "main.c"}).IsStale(), c.stale);
        EXPECT_EQ(deps.IsTargetStale(target), c.stale);
    }
}

TEST_F(BuildDependencyTest, MissingTargetAndSelfIncludingHeader) {
    TBuildDependency deps = Make();
    EXPECT_TRUE(deps.AddTarget(root + "gone.o", {root + "main.c"}).IsStale());
    // util.h includes itself: examined once, and the decision ends.
    EXPECT_FALSE(deps.AddTarget(Target("util.o"), {root + "util.c"}).IsStale());
    SetTime(root + "util.h", Base + 20);
    EXPECT_TRUE(Make().AddTarget(root + "util.o", {root + "util.c"}).IsStale());
}

TEST_F(BuildDependencyTest, StaleTargetsPropagateAndFirstDecisionHolds) {
    std::string mainObj = Target("main.o", Base + 10);
    std::string utilObj = Target("util.o", Base + 10);
    std::string app = Target("app", Base + 20); // newer than both objects
    SetTime(root + "main.c", Base + 15);

    TBuildDependency deps = Make();
    EXPECT_TRUE(deps.AddTarget(mainObj, {root + "main.c"}).IsStale());
    EXPECT_FALSE(deps.AddTarget(utilObj, {root + "util.c"}).IsStale());
    // main.o is older than app, but it will be rebuilt.
    EXPECT_TRUE(deps.AddTarget(app, {utilObj, mainObj}).IsStale());
    // Another form of the same name reads the first decision; a later record does not change it.
    EXPECT_TRUE(deps.IsTargetStale(root + "sub/../main.o"));
    EXPECT_FALSE(deps.AddTarget(mainObj, {root + "other.c"}).IsStale());
    EXPECT_TRUE(deps.IsTargetStale(mainObj));
    EXPECT_FALSE(deps.IsTargetStale(root + "never-recorded.o"));

    TBuildDependency fresh = Make();
    fresh.AddTarget(utilObj, {root + "util.c"});
    EXPECT_FALSE(fresh.AddTarget(app, {utilObj}).IsStale());
}

TEST_F(BuildDependencyTest, BuiltFilesAreNotReadForIncludes) {
    SetTime(root + "util.h", Base + 20);
    for (const char* name : {"lib.a", "util.O", "core.so", "notes.txt"}) {
        std::string source = tmp.Write(name, "#include \"util.h\"\n");
        SetTime(source, Base);
        bool isText = std::string(name) == "notes.txt";
        EXPECT_EQ(Make().AddTarget(Target("out"), {source}).IsStale(), isText) << name;
    }
}

TEST_F(BuildDependencyTest, ChangedIncludesAreReadAgain) {
    // One set for the whole build: a source rewritten between two records is not answered from a stale read.
    std::string first = Target("first.o", Base + 10);
    TBuildDependency deps = Make();
    EXPECT_FALSE(deps.AddTarget(first, {root + "other.c"}).IsStale());
    tmp.Write("other.c", "#include \"util.h\"\nint other;\n");
    SetTime(root + "other.c", Base);
    SetTime(root + "util.h", Base + 20);
    EXPECT_TRUE(deps.AddTarget(Target("second.o", Base + 10), {root + "other.c"}).IsStale());
}

// A session's scanned includes, kept from build to build, never change a decision: each build below is a new set
// that shares them, and the session's clock runs a day ahead so that it keeps every file it reads.
TEST_F(BuildDependencyTest, KeptIncludesFollowEveryChange) {
    auto session = std::make_shared<TScannedIncludes>([] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   (std::chrono::system_clock::now() + std::chrono::hours(24)).time_since_epoch())
            .count();
    });
    const std::string target = Target("main.o");
    auto stale = [&](const std::string& includeFolder) {
        TBuildDependency build({root + includeFolder}, nullptr, session);
        return build.AddTarget(target, {root + "main.c"}).IsStale();
    };
    EXPECT_FALSE(stale("inc"));
    const size_t reads = session->Reads();
    EXPECT_FALSE(stale("inc"));
    EXPECT_EQ(session->Reads(), reads) << "an unchanged file is not read again";

    // A source rewritten with another include, the same size and its old time.
    const std::string text = ReadAllBytes(root + "main.c");
    std::string rewritten = text;
    rewritten.replace(rewritten.find("\"missing.h\""), 11, "\"extra__.h\"");
    ASSERT_EQ(rewritten.size(), text.size());
    tmp.Write("main.c", rewritten);
    SetTime(root + "main.c", Base);
    tmp.Write("extra__.h", "");
    SetTime(root + "extra__.h", Base + 20);
    EXPECT_TRUE(stale("inc")) << "changed source";
    tmp.Write("main.c", text);
    SetTime(root + "main.c", Base);
    EXPECT_FALSE(stale("inc"));

    // Another include folder, whose common.h is newer.
    tmp.Write("inc2/common.h", "");
    SetTime(root + "inc2/common.h", Base + 20);
    EXPECT_TRUE(stale("inc2")) << "changed include folder";
    EXPECT_FALSE(stale("inc"));

    // A removed header that hid a newer one of the same name in the include folder.
    tmp.Write("inc/util.h", "");
    SetTime(root + "inc/util.h", Base + 20);
    EXPECT_FALSE(stale("inc"));
    std::filesystem::remove(tmp / "util.h");
    EXPECT_TRUE(stale("inc")) << "removed header";
}

// A file written within the file system's clock step of its read may change again without changing its stamp:
// its names serve that one build, read once however many targets include it, and are read again by the next.
TEST_F(BuildDependencyTest, AFileWrittenJustNowIsReadOnceABuild) {
    auto session = std::make_shared<TScannedIncludes>(); // every fixture file was written just now
    auto build = [&] {
        TBuildDependency set({root + "inc"}, nullptr, session);
        EXPECT_FALSE(set.AddTarget(Target("main.o"), {root + "main.c"}).IsStale());
        EXPECT_FALSE(set.AddTarget(Target("util.o"), {root + "util.c"}).IsStale());
    };
    build();
    // main.c, util.c, util.h (included by both), inc/common.h, inc/chain.h, sub/local.h, sub/near.h
    EXPECT_EQ(session->Reads(), 7u);
    build();
    EXPECT_EQ(session->Reads(), 14u);
}

TEST(ScanQuotedIncludes, WhichLinesCount) {
    std::string text = "#include \"a.h\"\n"
                       "  #  include   \"b.h\"  // note\n"
                       "#include <c.h>\n"
                       "#include \"d e.h\"\n"  // blanks inside the name are lost
                       "#include \"open.h\n"   // no closing quote
                       "#include\t\"f.h\"\r\n" // tab, CR LF
                       "//#include \"g.h\"\n"
                       "#include_next \"h.h\"\n"
                       "#define X \"#include \\\"i.h\\\"\"\n"
                       "#include \"last.h\""; // no final line end
    EXPECT_EQ(ScanQuotedIncludes(text), (std::vector<std::string>{"a.h", "b.h", "de.h", "f.h", "last.h"}));
}

// The pass over a two-file project: a compile per file and a link of the objects, as a Make action has them.
class DependencyPassTest : public BuildDependencyTest {
protected:
    TBuilderFile config;
    TBuilderAction* make = nullptr;

    void SetUp() override {
        BuildDependencyTest::SetUp();
        TBuilderCommands& commands = config.GetCommands();
        commands
            .AddCommand("C Compiler", "gcc", "-c $(FileName) -o $(Path)$(Name).o", "c", "$(Path)$(Name).o", true, true,
                        true, "", true, "", "")
            ->SetKind(0);
        commands
            .AddCommand("Linker", "gcc", "$(ObjFiles) -o $(Target)", "o", "$(Target)", true, true, true, "", true, "",
                        "")
            ->SetKind(0);
        config.GetIncPaths().AddPath("$(QVRoot)/inc");
        config.SetInterimDir("obj");
        config.SetTargetName("app");
        TBuilderActions& actions = config.GetActions();
        TBuilderAction* compile = actions.AddAction("Compile", false);
        compile->AddProjectStepItem(0, commands, actions, "C Compiler", 0);
        make = actions.AddAction("Make", true);
        make->AddProjectStepItem(0, commands, actions, "Compile", 1); // nested action
        make->AddProjectStepItem(1, commands, actions, "Linker", 0);
    }
    struct TPass {
        std::vector<std::string> log;
        TBuildFileList files;
        std::unique_ptr<TBuildDependency> deps;
    };
    TPass RunPass() {
        TBuildProjectInfo project;
        project.Open = true;
        project.FileName = root + "hello.qvp";
        project.Version = "2.0";
        project.Type = "CUI";
        project.OutputName = "hello";
        TBuildMacros macros("", "", &config, project, tmp.path.string(), {});
        macros.AddFile(root + "main.c");
        macros.AddFile(root + "util.c");
        macros.SetBuilderType("CUI");
        TPass pass;
        pass.deps = std::make_unique<TBuildDependency>(TBuildDependency::IncludeFolders(config, tmp.path.string()));
        TBuildDependency::TPassHooks hooks;
        hooks.log = [&pass](const std::string& line) { pass.log.push_back(line); };
        pass.deps->CheckDependencies(macros, config, *make, true, hooks);
        pass.files = macros.GetFiles();
        return pass;
    }
    void BuildEverything(time_t when) {
        std::filesystem::create_directories(tmp / "obj");
        Target("obj/main.o", when);
        Target("obj/util.o", when);
        Target("app", when + 1);
    }
};

TEST_F(DependencyPassTest, UpToDateProjectRecordsEveryTargetAsCurrent) {
    BuildEverything(Base + 10);
    TPass pass = RunPass();
    std::string obj = root + "obj/";
    EXPECT_EQ(pass.log,
              (std::vector<std::string>{obj + "util.o: " + root + "util.c - 0", obj + "main.o: " + root + "main.c - 0",
                                        root + "app: " + obj + "main.o" + obj + "util.o - 0"}));
    ASSERT_EQ(pass.files.size(), 5u); // sources and every target, as a successful run leaves them
    EXPECT_EQ(pass.files[0].Path, root + "app");
    for (const std::string& target : {obj + "main.o", obj + "util.o", root + "app"})
        EXPECT_FALSE(pass.deps->IsTargetStale(target)) << target;
}

TEST_F(DependencyPassTest, TouchedHeaderRebuildsItsIncludersAndTheLink) {
    BuildEverything(Base + 10);
    SetTime(root + "sub/near.h", Base + 30); // included by main.c through sub/local.h only
    TPass pass = RunPass();
    EXPECT_TRUE(pass.deps->IsTargetStale(root + "obj/main.o"));
    EXPECT_FALSE(pass.deps->IsTargetStale(root + "obj/util.o"));
    EXPECT_TRUE(pass.deps->IsTargetStale(root + "app"));

    SetTime(root + "sub/near.h", Base);
    SetTime(root + "util.h", Base + 30); // included by both sources
    pass = RunPass();
    EXPECT_TRUE(pass.deps->IsTargetStale(root + "obj/main.o"));
    EXPECT_TRUE(pass.deps->IsTargetStale(root + "obj/util.o"));
}

TEST_F(DependencyPassTest, CleanedObjectsAreStaleAndAStopEndsThePass) {
    BuildEverything(Base + 10);
    std::filesystem::remove(tmp / "obj/util.o");
    TPass pass = RunPass();
    EXPECT_TRUE(pass.deps->IsTargetStale(root + "obj/util.o"));
    EXPECT_FALSE(pass.deps->IsTargetStale(root + "obj/main.o"));
    EXPECT_TRUE(pass.deps->IsTargetStale(root + "app"));

    TBuildMacros macros("", "", &config, {}, "", {});
    macros.AddFile(root + "main.c");
    TBuildDependency deps = Make();
    TBuildDependency::TPassHooks hooks;
    hooks.terminated = [] { return true; };
    deps.CheckDependencies(macros, config, *make, true, hooks);
    EXPECT_EQ(deps.GetTargetCount(), 0);
}

} // namespace
