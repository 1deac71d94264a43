// The New Configuration dialog's rules: which templates it offers, its refusals, and the file OK writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "ConfigTestSupport.h"
#include "NewConfigModel.h"
#include "TempDir.h"
#include "TextFile.h"

namespace {

// Drives the dialog's model without a window, over a scratch installation that has a config folder
// and one shipped template in its data folder. Creating the model collects the templates,
// ChooseType loads one through the host, and Accept checks the name and then writes or keeps the
// renamed configuration. The stub host and the scripted prompts are shared by these steps, so the
// tests can count the messages as well as compare return codes.
struct TScratchInstall {
    TScratchInstall() : host(dir.path.string()) {
        std::filesystem::create_directories(dir / "config");
        std::filesystem::create_directories(dir / "data");
        // With an error code passed in, a failed copy does not throw here; it shows up later as a
        // missing template.
        std::filesystem::copy_file(std::string(QV_DATA_DIR) + "/gcc.bdr", dir / "data/gcc.bdr",
                                   std::filesystem::copy_options::none, ignored);
    }
    std::error_code ignored;
    // Must stay declared before host, which is built from this folder's path.
    TTempDir dir;
    TStubConfigHost host;
    TScriptedPromptService prompts;
};

} // namespace

TEST(NewConfigModel, OffersTemplatesWithAType) {
    TTempDir dir;
    dir.Write("data/a.bdr", "<Builder name=\"A\" type=\"Alpha\" version=\"1.0\">\n</Builder>\n");
    dir.Write("data/b.BDR", "<Builder name=\"B\" type=\"Beta\" version=\"1.0\">\n</Builder>\n");
    dir.Write("data/c.bdr", "<?xml version=\"1.0\"?>\n<Builder name=\"C\" type=\"Gamma\" version=\"1.0\">\n");
    dir.Write("data/d.bdr", "<Builder name=\"D\" type=\"Delta\" version=\"1.0\">\n</Builder>\n");
    dir.Write("data/e.txt", "<Builder name=\"E\" type=\"Eps\" version=\"1.0\">\n</Builder>\n");
    TStubConfigHost host(dir.path.string());
    TNewConfigModel model(host, true, {});
    // "b.BDR" is accepted, so the extension is compared without case. "c.bdr" drops out because
    // its type cannot be read behind the declaration line.
    EXPECT_EQ(model.BuilderTypes, (std::vector<std::string>{"Alpha", "Beta", "Delta"}));
    ASSERT_EQ(model.TemplateFiles.size(), 3u);
    // The two lists run in parallel: the skipped "c.bdr" leaves no gap, and index 2 is "d.bdr" in
    // both.
    EXPECT_EQ(model.TemplateFiles[2], dir / "data/d.bdr");
}

TEST(NewConfigModel, ShippedTemplateIsOffered) {
    TScratchInstall s;
    TNewConfigModel model(s.host, true, {});
    EXPECT_EQ(model.BuilderTypes, (std::vector<std::string>{"GNU GCC"}));
}

TEST(NewConfigModel, WritesTheRenamedTemplateByteForByte) {
    TScratchInstall s;
    TPromptServiceScope scope(s.prompts);
    TNewConfigModel model(s.host, true, {"GCC(GNU GCC)<--D"});
    model.ChooseType(0);
    ASSERT_NE(model.Template, nullptr);
    EXPECT_EQ(model.Accept("GCC"), 76081);
    EXPECT_EQ(model.Accept("My(GCC)"), 76062);
    EXPECT_EQ(model.Accept("gcc 2.test"), 0);
    const std::string path = s.dir / "config/gcc 2.test.cfg";
    EXPECT_EQ(model.WrittenPath, path);
    std::string written;
    ASSERT_EQ(ReadFileBytes(path, written), TFileReadResult::Ok);
    // The file is compared with the template loaded, renamed and written out again, not with the
    // raw bytes of the shipped file.
    TBuilderFile expected;
    ASSERT_EQ(expected.LoadFromFile(std::string(QV_DATA_DIR) + "/gcc.bdr"), 1);
    expected.SetName("gcc 2.test");
    std::string text;
    expected.ToXml(text);
    EXPECT_EQ(written, text);
    ASSERT_EQ(s.prompts.shown.size(), 2u);
    EXPECT_EQ(s.prompts.shown[0].text, "The configuration 'GCC' has exists, please choose other name.");
    EXPECT_EQ(s.prompts.shown[1].text, "The name specified is not a valid name for a build configuration.");
}

TEST(NewConfigModel, NeverReplacesAFileAndReportsFailedWrites) {
    TScratchInstall s;
    TPromptServiceScope scope(s.prompts);
    // No entry is passed for this name, so the refusal can only come from the file on disk.
    s.dir.Write("config/Kept.cfg", "other configuration");
    TNewConfigModel model(s.host, true, {});
    model.ChooseType(0);
    EXPECT_EQ(model.Accept("Kept"), 76081);
    std::string kept;
    ReadFileBytes(s.dir / "config/Kept.cfg", kept);
    EXPECT_EQ(kept, "other configuration");

    // A folder in the way of the rename fails even for root.
    std::filesystem::remove_all(s.dir / "config");
    EXPECT_EQ(model.Accept("Lost"), -1);
    ASSERT_EQ(s.prompts.shown.size(), 2u);
    EXPECT_NE(s.prompts.shown[1].text.find(s.dir / "config/Lost.cfg"), std::string::npos);
    // After the failed write the template carries its own name again, not "Lost".
    EXPECT_EQ(model.Template->GetName(), "GCC");
}

TEST(NewConfigModel, NoTemplateRefusesAndProjectHostWritesNothing) {
    TScratchInstall s;
    TPromptServiceScope scope(s.prompts);
    // The first line gives a readable type, so the template is offered; only loading it in
    // ChooseType fails.
    s.dir.Write("data/broken.bdr", "<Builder name=\"B\" type=\"Broken\" version=\"1.0\">\n<unclosed>\n");
    TNewConfigModel model(s.host, false, {});
    ASSERT_EQ(model.BuilderTypes.size(), 2u);
    model.ChooseType(0); // Broken sorts first
    EXPECT_EQ(model.Template, nullptr);
    model.ChooseType(0); // no second message for the same file
    EXPECT_EQ(model.Accept("X"), 76082);
    // One message comes from the first failed load and one from Accept. The second ChooseType adds
    // none, because the stub host returns early for the path that failed last.
    EXPECT_EQ(s.prompts.shown.size(), 2u);
    model.ChooseType(1);
    // With false as the second argument, Accept succeeds but leaves the renamed configuration in
    // the model for the caller to fetch.
    EXPECT_EQ(model.Accept("X"), 0);
    EXPECT_EQ(model.GetBuilderFile()->GetName(), "X");
    EXPECT_FALSE(std::filesystem::exists(s.dir / "config/X.cfg"));
}
