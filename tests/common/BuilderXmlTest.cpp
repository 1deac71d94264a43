/*
 * Checks how a TBuilderFile is read from and written to XML, using small texts built in place and
 * fixture files. Loading returns 1 or 0, and GetLastError then tells a refused version from
 * damaged text and from a file that cannot be read. A round trip writes one configuration, loads
 * the text into a second object and compares getters or the written text. Step names are resolved
 * while the text is read, so the order of the elements decides what a step can find.
 */
#include "BuilderFile.h"

#include "Helperfunctions.h"
#include "TempDir.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

// The path is joined to the macro by literal concatenation, so QV_FIXTURES_DIR must expand to a
// string literal.
const std::string Fixtures = QV_FIXTURES_DIR "/model/";

// Wraps a body in a complete document. The default head carries version 1.0, which the reader
// accepts; the version cases pass a head of their own.
std::string Doc(const std::string& body, const std::string& head = "<Builder name=\"N\" type=\"T\" version=\"1.0\">") {
    return head + "\n" + body + "\n</Builder>\n";
}

// The written form serves as a full comparison of two configurations, since equal texts mean that
// everything the writer puts out is equal.
std::string Written(const TBuilderFile& config) {
    std::string text;
    config.ToXml(text);
    return text;
}

TEST(BuilderXml, VersionGate) {
    // Versions up to 1.0 are read, compared part by part as numbers. "0.10" passes because its
    // first part, 0, is already below 1, while "1.10" fails on its second part. Leading zeros and
    // extra zero parts do not count, so "01.0.0" equals 1.0, but "1.0.1" is above it. A letter, an
    // empty version or none at all is refused.
    struct {
        const char* head;
        bool read;
    } cases[] = {
        {R"(<Builder name="N" type="T" version="1.0">)", true},
        {R"(<Builder name="N" type="T" version="1">)", true},
        {R"(<Builder name="N" type="T" version="0.9">)", true},
        {R"(<Builder name="N" type="T" version="1.1">)", false},
        {R"(<Builder name="N" type="T" version="1.0.1">)", false},
        {R"(<Builder name="N" type="T" version="1.00">)", true},
        {R"(<Builder name="N" type="T" version="01.0.0">)", true},
        {R"(<Builder name="N" type="T" version="0.10">)", true},
        {R"(<Builder name="N" type="T" version="1.10">)", false},
        {R"(<Builder name="N" type="T" version="1.0a">)", false},
        {R"(<Builder name="N" type="T" version="2.0">)", false},
        {R"(<Builder name="N" type="T" version="10">)", false},
        {R"(<Builder name="N" type="T" version="">)", false},
        {R"(<Builder name="N" type="T">)", false},
    };
    for (const auto& c : cases) {
        TBuilderFile config;
        int result = config.LoadFromText(Doc("<TargetName>x</TargetName>", c.head));
        EXPECT_EQ(result, c.read ? 1 : 0) << c.head;
        EXPECT_EQ(config.GetLastError(), c.read ? 0 : BuilderErrorVersion) << c.head;
        // The name and type are taken before the version is looked at; nothing else after a refusal.
        EXPECT_EQ(config.GetName(), "N");
        EXPECT_EQ(config.GetType(), "T");
        EXPECT_EQ(config.GetTargetName(), c.read ? "x" : "") << c.head;
    }
}

TEST(BuilderXml, UnreadableAndDamagedInput) {
    TTempDir dir;
    // One byte over the reader's limit; sparse, so the test stays quick.
    std::string huge = dir.Write("huge.cfg", "<Builder name=\"A\" type=\"B\" version=\"1.0\">");
    // 104857601 is 100 * 1024 * 1024 + 1. Growing the file fills the rest with zero bytes, so the
    // valid head written above does not matter: the size alone decides.
    std::filesystem::resize_file(huge, 104857601);
    // Three outcomes are kept apart. An empty file counts as unreadable, just like a missing one
    // or a folder. Text whose markup does not close or makes no sense is damaged. Blanks alone are
    // not damaged but carry no version, so they fail the version check. The "binary" literal is
    // split after \x7f because the E that follows is a hex digit and would be taken into the
    // escape; its length of 12 is given explicitly.
    struct {
        const char* what;
        std::string path;
        int code;
    } files[] = {
        {"huge", huge, BuilderErrorUnreadable},
        {"missing", dir / "missing.cfg", BuilderErrorUnreadable},
        {"folder", dir.path.string(), BuilderErrorUnreadable},
        {"empty", dir.Write("empty.cfg", ""), BuilderErrorUnreadable},
        {"truncated", dir.Write("cut.cfg", "<Builder name=\"A\" type=\"B\" version=\"1.0\">\n\t<IncPaths>\n"),
         BuilderErrorDamaged},
        {"binary",
         dir.Write("bin.cfg", std::string("\x7f"
                                          "ELF\x01<<\x02>\x03=\"",
                                          12)),
         BuilderErrorDamaged},
        {"blank", dir.Write("blank.cfg", "  \n\t\n"), BuilderErrorVersion},
    };
    for (const auto& f : files) {
        TBuilderFile config;
        EXPECT_EQ(config.LoadFromFile(f.path), 0) << f.what;
        EXPECT_EQ(config.GetLastError(), f.code) << f.what;
        EXPECT_EQ(config.GetCommands().GetCount(), 0) << f.what;
    }
    TBuilderFile config;
    // Damage leaves even the name empty although it stands before the break, unlike a refused
    // version, which keeps name and type.
    EXPECT_EQ(config.LoadFromText("<Builder name=\"A\" version=\"1.0\"><IncPaths>"), 0);
    EXPECT_EQ(config.GetLastError(), BuilderErrorDamaged);
    EXPECT_EQ(config.GetName(), "");
}

TEST(BuilderXml, ReadsEverySectionOfATemplate) {
    TBuilderFile config;
    // Asserted, because each check below depends on the fixture having been read.
    ASSERT_EQ(config.LoadFromFile(Fixtures + "gcc.bdr"), 1);
    EXPECT_EQ(config.GetName(), "GCC");
    EXPECT_EQ(config.GetType(), "MinGW GCC");
    EXPECT_EQ(config.GetParameters(), "-v \"a b\" <in.txt");
    EXPECT_EQ(config.GetInterimDir(), "$(PRJDIR)/obj");
    EXPECT_EQ(config.GetHostApp(), "");

    // Empty folders, patterns and libraries are dropped; unknown children are ignored.
    EXPECT_EQ(config.GetIncPaths().GetPathCount(), 1);
    EXPECT_EQ(config.GetIncPaths().GetPattern(0), "*/include");
    EXPECT_EQ(config.GetExePaths().GetPathCount(), 1);
    EXPECT_EQ(config.GetAutoDetect().GetReg(0), "SOFTWARE\\MinGW|InstallLocation");

    const TBuilderOptions& compiler = config.GetCompilerOptions();
    ASSERT_EQ(compiler.GetCategoryCount(), 2);               // the nameless category is dropped with its options
    EXPECT_EQ(compiler.GetCategory(0)->GetOptionCount(), 2); // the option without desc is dropped
    EXPECT_EQ(compiler.GetCategory(1)->GetName(), "Options for Win32 Application");
    EXPECT_EQ(compiler.GetRawDebugUser(), "-g -O0 -Wall");
    EXPECT_EQ(compiler.GetRawReleaseDefault(), "-O2");
    // The compiler and linker sections each hold their own build mode: 0 here, 1 for the linker
    // below.
    EXPECT_EQ(compiler.GetBuildMode(), 0);
    EXPECT_EQ(compiler.GetLibCount(LibDebugUser), 0);

    const TBuilderOptions& linker = config.GetLinkerOptions();
    EXPECT_EQ(linker.GetBuildMode(), 1);
    EXPECT_EQ(linker.GetLibCount(LibDebugUser), 2);
    EXPECT_EQ(linker.GetLib(LibDebugUser, 1), "pthread");
    EXPECT_EQ(linker.GetLibCount(LibReleaseUser), 1);
    EXPECT_EQ(linker.GetLibCount(LibDebugDefault), 1);
    EXPECT_EQ(linker.GetRawDebugUser(), "-g");
    EXPECT_EQ(linker.GetCategoryCount(), 0);

    EXPECT_TRUE(config.IsBuildLogEnabled());
    EXPECT_EQ(config.GetConfig(ConfigBuildLog), "$(PRJDIR)/build.log");
    EXPECT_EQ(config.GetConfig(ConfigResExt), "res");

    const TBuilderCommands& commands = config.GetCommands();
    EXPECT_EQ(commands.GetMsgHandler(), "libgccmsg.so");
    // Asserted before indexing, since GetCommand gives nullptr past the end and the lines below
    // dereference its result.
    ASSERT_EQ(commands.GetCount(), 4); // the nameless command is skipped
    const TBuilderCommand* c = commands.GetCommand(0);
    EXPECT_EQ(c->GetKind(), 0);
    EXPECT_TRUE(c->GetIo());
    EXPECT_TRUE(c->IsProgramEnabled());
    EXPECT_FALSE(c->IsFileExtEnabled());
    EXPECT_EQ(c->GetMsgID(), "Compiling#20001");
    // A command without io or Target gets 0 and an empty text, whatever the one before it holds.
    const TBuilderCommand* linker1 = commands.FindCommand("Linker(CUI)");
    EXPECT_FALSE(linker1->GetIo());
    EXPECT_EQ(linker1->GetTarget(), "");
    EXPECT_FALSE(linker1->IsProgramEnabled());

    const TBuilderActions& actions = config.GetActions();
    ASSERT_EQ(actions.GetCount(), 4);
    const TBuilderAction* compile = actions.FindAction("Compile");
    EXPECT_EQ(compile->GetKind(), 1);
    EXPECT_TRUE(compile->GetDepend());
    // The list is gathered from the commands in the file step, "c" and "cpp;cxx", with a separator
    // after each.
    EXPECT_EQ(compile->GetExtList(), "c;cpp;cxx;");
    EXPECT_EQ(compile->GetFileStepItemCount(0), 2);
    EXPECT_EQ(compile->GetProjectStepCount(), 0);
    EXPECT_EQ(compile->GetPreAction(), "echo one\r\necho two");
    EXPECT_EQ(compile->GetPostActionCon(), 1);
    EXPECT_EQ(compile->GetErrMsgID(), "Failed#20011");

    // An element other than Command or Action takes no step number.
    const TBuilderAction* build = actions.FindAction("Build");
    EXPECT_FALSE(build->GetDepend());
    ASSERT_EQ(build->GetFileStepCount(), 2);
    // The item is the very action found by name, not a copy, so a later change to Compile is seen
    // through Build as well.
    EXPECT_EQ(build->GetFileStepItem(0, 0), compile);
    EXPECT_EQ(build->GetFileStepItem(1, 0)->GetName(), "Linker(CUI)");
    // Compile adds its own list "c;cpp;cxx;" plus a separator, giving "c;cpp;cxx;;", and the
    // linker, which has no extension, adds one more separator.
    EXPECT_EQ(build->GetExtList(), "c;cpp;cxx;;;");
    EXPECT_EQ(build->GetProjectStepCount(), 2);

    // A later action is not found yet; an unquoted step names nothing and takes no number.
    const TBuilderAction* early = actions.FindAction("Early");
    // Both quoted names miss, yet each keeps its slot, which is why the count is 2 with no items
    // in either step.
    EXPECT_EQ(early->GetFileStepCount(), 2);
    EXPECT_EQ(early->GetFileStepItemCount(0), 0);
    EXPECT_EQ(early->GetFileStepItemCount(1), 0);
}

TEST(BuilderXml, WriterMatchesGoldenFilesAndIsStable) {
    struct {
        const char* source;
        const char* golden;
    } cases[] = {{"gcc.bdr", "gcc-roundtrip.golden"}};
    for (const auto& c : cases) {
        TBuilderFile config;
        ASSERT_EQ(config.LoadFromFile(Fixtures + c.source), 1);
        std::string text = Written(config);
        // Compared byte for byte, so tabs, line ends and element order are all part of what the
        // writer must keep.
        EXPECT_EQ(text, ReadAllBytes(Fixtures + c.golden)) << c.source;
        TBuilderFile again;
        ASSERT_EQ(again.LoadFromText(text), 1);
        // The written text must be a fixed point: reading it and writing it again changes nothing,
        // even where the source held entries that the first read dropped.
        EXPECT_EQ(Written(again), text) << c.source;
    }
    // A configuration that nobody has filled in must also give a document that its own reader
    // accepts.
    TBuilderFile fresh;
    std::string text = Written(fresh);
    EXPECT_EQ(text, ReadAllBytes(Fixtures + "new-builder.golden"));
    TBuilderFile back;
    ASSERT_EQ(back.LoadFromText(text), 1);
    EXPECT_EQ(Written(back), text);
}

TEST(BuilderXml, StepElements) {
    // A has extension "a" and B has "b", so the gathered extension list shows which names were
    // found and in what order.
    std::string commands = R"(<Commands><Command name="A"><FileExt>a</FileExt></Command>
<Command name="B"><FileExt>b</FileExt></Command></Commands>)";
    // Names are the texts between pairs of quotes. In "A" "B" the blank between the two becomes a
    // third name, but it matches no command, so the step still has two items. A name that is not
    // found adds neither an item nor a separator to the extension list.
    struct {
        const char* what;
        const char* step;
        int items;
        const char* ext;
    } cases[] = {
        {"two quoted names", R"("A""B")", 2, "a;b;"},
        {"leading quotes skipped", R"("""A")", 1, "a;"},
        {"unquoted names give nothing", "A B", 0, ""},
        {"an unclosed last name is none", R"("A"B)", 1, "a;"},
        {"blanks between names are a name of their own", R"("A" "B")", 2, "a;b;"},
        {"unknown name", R"("C")", 0, ""},
    };
    for (const auto& c : cases) {
        TBuilderFile config;
        std::string doc = Doc(commands + "<Actions><Action name=\"X\"><File><Command>" + std::string(c.step) +
                              "</Command></File></Action></Actions>");
        ASSERT_EQ(config.LoadFromText(doc), 1) << c.what;
        const TBuilderAction* x = config.GetActions().GetAction(0);
        EXPECT_EQ(x->GetFileStepItemCount(0), c.items) << c.what;
        EXPECT_EQ(x->GetExtList(), c.ext) << c.what;
    }

    // Seventeen step elements keep sixteen steps.
    std::string steps;
    // The seventeenth element would need slot 16, one past the last. It is dropped without an
    // error, so loading still returns 1.
    for (int i = 0; i < 17; ++i)
        steps += "<Command>\"A\"</Command>";
    TBuilderFile config;
    ASSERT_EQ(config.LoadFromText(
                  Doc(commands + "<Actions><Action name=\"X\"><File>" + steps + "</File></Action></Actions>")),
              1);
    EXPECT_EQ(config.GetActions().GetAction(0)->GetFileStepCount(), 16);
}

TEST(BuilderXml, StepsWithoutAnyFoundNameAreNotWritten) {
    TBuilderFile config;
    // X stands before Y in the text, so its step "Y" is not found when X is read. Slot 0 stays
    // empty and "A" goes into slot 1.
    ASSERT_EQ(config.LoadFromText(Doc(R"(<Commands><Command name="A"/></Commands><Actions>
<Action name="X"><File><Action>"Y"</Action><Command>"A"</Command></File></Action>
<Action name="Y"/></Actions>)")),
              1);
    const TBuilderAction* x = config.GetActions().GetAction(0);
    EXPECT_EQ(x->GetFileStepCount(), 2);
    EXPECT_EQ(x->GetFileStepItemCount(0), 0);
    std::string text = Written(config);
    // The tabs and line breaks are part of the match: <Command> must follow <File> directly, which
    // proves that nothing was written for the empty slot.
    EXPECT_NE(text.find("\t\t\t<File>\n\t\t\t\t<Command>\"A\"</Command>\n\t\t\t</File>\n"), std::string::npos) << text;
    TBuilderFile back;
    ASSERT_EQ(back.LoadFromText(text), 1);
    // Leaving out the empty slot moves "A" from slot 1 to slot 0, so the count drops from 2 to 1
    // after one write and read.
    EXPECT_EQ(back.GetActions().GetAction(0)->GetFileStepCount(), 1);
}

TEST(BuilderXml, BuildModesLastElementWins) {
    // Elements are taken in order: an enabled release element sets the mode to 1, an enabled debug
    // element sets it back to 0. An element whose enabled value is empty or starts with 0 is
    // passed over and leaves the mode of the one before it.
    struct {
        const char* what;
        const char* linker;
        int mode;
    } cases[] = {
        {"none", "", 0},
        {"release libraries", R"(<LibsRelease enabled="1"/>)", 1},
        {"then debug options", R"(<LibsRelease enabled="1"/><RawOptionsDebug enabled="1"/>)", 0},
        {"zero does not set", R"(<LibsRelease enabled="1"/><RawOptionsDebug enabled="0"/>)", 1},
        {"any other first character sets", R"(<RawOptionsRelease enabled="yes"/>)", 1},
        {"empty does not set", R"(<RawOptionsRelease enabled=""/>)", 0},
    };
    for (const auto& c : cases) {
        TBuilderFile config;
        ASSERT_EQ(config.LoadFromText(Doc("<LinkerOptions>" + std::string(c.linker) + "</LinkerOptions>")), 1);
        EXPECT_EQ(config.GetLinkerOptions().GetBuildMode(), c.mode) << c.what;
        // The linker's elements must not reach the compiler's mode, which stays at its start
        // value.
        EXPECT_EQ(config.GetCompilerOptions().GetBuildMode(), 0) << c.what;
        // A written mode reads back unchanged.
        TBuilderFile back;
        ASSERT_EQ(back.LoadFromText(Written(config)), 1);
        EXPECT_EQ(back.GetLinkerOptions().GetBuildMode(), c.mode) << c.what;
    }
}

// Every text survives a write and a read, markup characters, '&' and trailing carets included.
TEST(BuilderXml, TextsRoundTrip) {
    // Some texts already look encoded: "x &lt; y" has to come back with its five characters "&lt;
    // " intact, not as a bare "<". One, two and three trailing carets are tried separately because
    // a caret affects the character after it, which at the end of a text is the markup.
    const std::string texts[] = {
        "a <b> \"c\"", "x &lt; y", "a&b", "R&amp;D", "ends with ^", "two^^", "three^^^", "^", "mid^dle<",
    };
    for (const std::string& text : texts) {
        // The same text goes into attributes, element contents and quoted step names, as each
        // place has its own characters that could end the value early.
        TBuilderFile config;
        config.SetName(text);
        config.SetParameters(text);
        config.SetHostApp(text);
        config.SetTargetDir(text);
        config.GetIncPaths().AddPath(text);
        config.GetCompilerOptions().AddCategory(text)->AddOption(text, text);
        config.GetCompilerOptions().SetRawDebugUser(text);
        config.GetLinkerOptions().AddLib(text, LibReleaseDefault);
        config.SetConfig(ConfigBuildLog, text);
        config.GetCommands().SetMsgHandler(text);
        config.GetCommands()
            .AddCommand(text, text, text, text, text, true, false, true, text, true, text, text)
            ->SetKind(0);
        TBuilderAction* action = config.GetActions().AddAction(text, true);
        action->SetKind(1);
        // The command's name is also the step's name, so the step can be resolved on reading only
        // if both come back alike. Quotes within the text matter most here, since quotes also
        // delimit step names.
        action->AddFileStepItem(0, config.GetCommands(), config.GetActions(), text, 0);
        action->SetPreAction(text);
        action->SetMsgID(text);

        std::unique_ptr<TBuilderFile> copy = CloneBuilderFile(&config);
        ASSERT_EQ(copy->GetLastError(), 0) << text;
        EXPECT_EQ(copy->GetName(), text);
        EXPECT_EQ(copy->GetParameters(), text);
        EXPECT_EQ(copy->GetHostApp(), text);
        EXPECT_EQ(copy->GetTargetDir(), text);
        EXPECT_EQ(copy->GetIncPaths().GetPath(0), text);
        EXPECT_EQ(copy->GetCompilerOptions().GetCategory(0)->GetName(), text);
        EXPECT_EQ(copy->GetCompilerOptions().GetCategory(0)->GetOption(0)->GetValue(), text);
        EXPECT_EQ(copy->GetCompilerOptions().GetRawDebugUser(), text);
        EXPECT_EQ(copy->GetLinkerOptions().GetLib(LibReleaseDefault, 0), text);
        EXPECT_EQ(copy->GetConfig(ConfigBuildLog), text);
        EXPECT_EQ(copy->GetCommands().GetMsgHandler(), text);
        // Checked with ASSERT because GetCommand(0) would give nullptr on an empty list and the
        // next lines dereference it.
        ASSERT_EQ(copy->GetCommands().GetCount(), 1) << text;
        const TBuilderCommand* c = copy->GetCommands().GetCommand(0);
        EXPECT_EQ(c->GetName(), text);
        EXPECT_EQ(c->GetParameter(), text);
        EXPECT_EQ(c->GetCurrentDir(), text);
        ASSERT_EQ(copy->GetActions().GetCount(), 1) << text;
        const TBuilderAction* a = copy->GetActions().GetAction(0);
        EXPECT_EQ(a->GetPreAction(), text);
        EXPECT_EQ(a->GetMsgID(), text);
        EXPECT_EQ(a->GetFileStepItem(0, 0), copy->GetCommands().GetCommand(0)) << text;
        // Covers the fields that are not compared one by one above, such as the command's target
        // and message texts.
        EXPECT_EQ(Written(*copy), Written(config)) << text;
    }
}

TEST(BuilderXml, LineBreaksAndBlanks) {
    TBuilderFile config;
    // In a raw string, \n is a backslash and an n, not a line break; the reader turns the pair
    // into one. The real line breaks and tabs around "spaced out" are trimmed, while the blank
    // inside it stays.
    ASSERT_EQ(config.LoadFromText(Doc(R"(<Parameters>
	  spaced out	 </Parameters>
<Actions><Action name="A"><PreAction>one\ntwo</PreAction><PostAction con="x">a\\nb</PostAction></Action></Actions>)")),
              1);
    EXPECT_EQ(config.GetParameters(), "spaced out");
    const TBuilderAction* a = config.GetActions().GetAction(0);
    EXPECT_EQ(a->GetPreAction(), "one\ntwo");
    // A stored backslash followed by n reads back as a line break.
    EXPECT_EQ(a->GetPostAction(), "a\\\nb");
    // The condition is the first character's distance from '0', even for a letter: 'x' is 120 and
    // '0' is 48, which gives 72.
    EXPECT_EQ(a->GetPostActionCon(), 'x' - '0');

    // A caret hides the character after it from the parser: written by hand before an end tag, it swallows
    // the tag (the writer puts a blank after such a caret, see TextsRoundTrip).
    TBuilderFile caret;
    EXPECT_EQ(caret.LoadFromText(Doc("<Parameters>abc^</Parameters>")), 0);
    EXPECT_EQ(caret.GetLastError(), BuilderErrorDamaged);

    TBuilderFile lines;
    lines.GetActions().AddAction("A", false)->SetPostAction("first\r\nsecond\nthird");
    std::string text = Written(lines);
    // Carriage return and line feed are written as separate escapes, so "\r\n" and a lone "\n" can
    // be told apart on reading and the element stays on one line.
    EXPECT_NE(text.find("<PostAction con=\"0\">first\\r\\nsecond\\nthird</PostAction>\n"), std::string::npos);
    TBuilderFile back;
    ASSERT_EQ(back.LoadFromText(text), 1);
    EXPECT_EQ(back.GetActions().GetAction(0)->GetPostAction(), "first\r\nsecond\nthird");
}

TEST(BuilderXml, PostActionConditionIsOneCharacter) {
    // 0, 1 and 9 fit in one digit. 72 and -5 do not, and both read back as 1 rather than as their
    // first character, which would give 7 for 72.
    for (int con : {0, 1, 9, 72, -5}) {
        TBuilderFile config;
        config.GetActions().AddAction("A", false)->SetPostActionCon(con);
        TBuilderFile back;
        ASSERT_EQ(back.LoadFromText(Written(config)), 1);
        int read = back.GetActions().GetAction(0)->GetPostActionCon();
        // Digits stay; any other value keeps its meaning "only after success".
        if (con >= 0 && con <= 9)
            EXPECT_EQ(read, con);
        else
            EXPECT_EQ(read, 1) << con;
    }
}

TEST(BuilderXml, CloneOfNullIsNullAndCopiesAreIndependent) {
    EXPECT_EQ(CloneBuilderFile(nullptr), nullptr);
    TBuilderFile config;
    ASSERT_EQ(config.LoadFromFile(Fixtures + "gcc.bdr"), 1);
    std::unique_ptr<TBuilderFile> copy = CloneBuilderFile(&config);
    // Asserted first, since the lines below dereference the copy.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Written(*copy), Written(config));
    // Changes the copy only; the original's first command must still say "gcc", so the two share
    // no command objects.
    copy->GetCommands().GetCommand(0)->SetProgram("clang");
    EXPECT_EQ(config.GetCommands().GetCommand(0)->GetProgram(), "gcc");
    // The copy's steps point into the copy.
    EXPECT_EQ(copy->GetActions().FindAction("Compile")->GetFileStepItem(0, 0), copy->GetCommands().GetCommand(0));
}

TEST(BuilderXml, LaterTopLevelElementsAreNotRead) {
    TBuilderFile config;
    // The second element's version 9 would be refused on its own. A result of 1 shows that it is
    // not looked at, and the name and target show that its values do not replace those of the
    // first.
    ASSERT_EQ(config.LoadFromText("<Builder name=\"A\" version=\"1.0\"><TargetName>a</TargetName></Builder>\n"
                                  "<Builder name=\"B\" version=\"9\"><TargetName>b</TargetName></Builder>"),
              1);
    EXPECT_EQ(config.GetName(), "A");
    EXPECT_EQ(config.GetTargetName(), "a");
}

// The configuration lister takes name and type from the first line of a written .cfg file, decoded.
TEST(BuilderXml, ConfigListerReadsTheWrittenHead) {
    TTempDir dir;
    TBuilderFile config;
    ASSERT_EQ(config.LoadFromText(R"(<Builder name="R&amp;D &lt;1&gt;" type="GCC &amp; co" version="1.0"></Builder>)"),
              1);
    std::string text;
    config.ToXml(text);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scan opens it. Binary mode keeps the line ends exactly as the writer made them.
    std::ofstream(dir / "rd.cfg", std::ios::binary) << text;
    std::vector<std::string> display, paths;
    ScanConfigFiles(display, paths, dir.path.string(), false);
    // The shown form is the name followed by the type in parentheses. "R&amp;D &lt;1&gt;" appears
    // as "R&D <1>", so the lister has to decode the same characters that the writer encodes.
    EXPECT_EQ(display, std::vector<std::string>{"R&D <1>(GCC & co)"});
}

} // namespace
