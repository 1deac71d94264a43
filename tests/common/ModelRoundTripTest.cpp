// Everything the IDE writes reads back to the same model: the round-trip property over the corpus of each model
// file format (tests/fixtures/model/corpus, also the fuzzers' seeds), and what the property asks in the cases
// that once broke it.
#include "ModelRoundTrip.h"

#include "ModelTestSupport.h"
#include "Project.h"
#include "RegistryStore.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ModelRoundTrip, HoldsOverTheCorpusOfEachFormat) {
    TRecordingSink sink;
    for (TModelFormat format :
         {TModelFormat::ProjectXml, TModelFormat::ProjectOld, TModelFormat::Group, TModelFormat::Registry}) {
        const fs::path corpus = fs::path(QV_FIXTURES_DIR) / "model/corpus" / CorpusFolder(format);
        int files = 0;
        for (const auto& entry : fs::directory_iterator(corpus)) {
            SCOPED_TRACE(entry.path().string());
            TTempDir dir;
            EXPECT_EQ(CheckRoundTrip(format, ReadAllBytes(entry.path().string()), dir.path.string()), "");
            ++files;
        }
        EXPECT_GE(files, 3) << corpus;
    }
}

// A project file without a <Name> opens under the file's base name and is written with it, so the next open
// does not find an empty name and refuse the file.
TEST(ModelRoundTrip, AProjectWithoutANameTakesTheFilesBaseName) {
    TRecordingSink sink;
    TTempDir dir;
    const std::string path = dir.Write("tool.qvp", "<Project version=\"2.0\">\r\n<Type>CUI</Type>\r\n</Project>\r\n");
    {
        TProject project("", path, "2.0", false);
        EXPECT_EQ(project.GetErrorCode(), 0);
        EXPECT_EQ(project.GetName(), "tool");
    }
    EXPECT_NE(ReadAllBytes(path).find("<Name>tool</Name>\r\n"), std::string::npos);
    TProject again("", path, "2.0", false);
    EXPECT_EQ(again.GetErrorCode(), 0);
    EXPECT_EQ(again.GetName(), "tool");
    again.Discard();
}

// A type not known yet is left out of the file (an empty <Type> reads back as "LIB"), so the project opens again
// with its kind unknown; a kind set later (as the program-kind detection does) reaches the final write.
TEST(ModelRoundTrip, AnUnknownTypeStaysUnknownAndALaterOneIsWritten) {
    TRecordingSink sink;
    TTempDir dir;
    const std::string path = dir / "new.qvp";
    {
        TProject fresh("", path, "2.0", false);
        EXPECT_EQ(fresh.GetType(), "");
    }
    EXPECT_EQ(ReadAllBytes(path).find("<Type>"), std::string::npos);
    for (const char* type : {"CUI", "GUI", ""}) {
        {
            TProject project("", path, "2.0", false);
            project.SetType(type);
            ASSERT_TRUE(project.Save());
        }
        TProject again("", path, "2.0", false);
        EXPECT_EQ(again.GetType(), type);
        again.Discard();
    }
}

// Texts keep their line ends: a multi-line name is the same after any number of saves.
TEST(ModelRoundTrip, AMultiLineTextKeepsItsLineEnds) {
    TRecordingSink sink;
    TTempDir dir;
    const std::string path =
        dir.Write("p.qvp", "<Project version=\"2.0\">\r\n<Name>first\r\nsecond</Name>\r\n</Project>\r\n");
    for (int save = 0; save < 3; ++save) {
        TProject project("", path, "2.0", false);
        EXPECT_EQ(project.GetName(), "first\nsecond");
        ASSERT_TRUE(project.SaveAs(path));
        project.Discard();
    }
    EXPECT_NE(ReadAllBytes(path).find("<Name>first\r\nsecond</Name>\r\n"), std::string::npos);
}

// A version "1.0" file whose folder names its format cannot write back ('=' or '?' in a name, or a name that
// reads as the head) is refused as it is, before a save could lose those folders; updated to the new version
// it opens with all of them.
TEST(ModelRoundTrip, AnOldProjectWithNamesItsFormatCannotKeepIsRefusedUnlessUpdated) {
    TRecordingSink sink;
    TTempDir dir;
    const std::string text = ReadAllBytes(std::string(QV_FIXTURES_DIR) + "/model/corpus/qvp1/folder-names.qvp");
    const std::string path = dir.Write("names.qvp", text);
    {
        TProject project("", path, "1.0", false);
        EXPECT_EQ(project.GetErrorCode(), ProjectErrorOldFormatNames);
        EXPECT_TRUE(project.IsDamaged());
    }
    EXPECT_EQ(ReadAllBytes(path), text);
    TProject updated("", path, "1.0", true);
    EXPECT_EQ(updated.GetErrorCode(), 0);
    std::vector<std::string> folders;
    updated.GetFolderNames(folders);
    EXPECT_EQ(folders, (std::vector<std::string>{"Source Files", "why?", "a=b", "Project"}));
    updated.Discard();
}

// A REG_SZ ends at its first NUL, in the quoted form as in the hex form, so the store holds what it can write.
TEST(ModelRoundTrip, AQuotedStoreValueEndsAtItsFirstNul) {
    TRegistryStore store;
    std::string error;
    static const char text[] = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"before\0after\"\n";
    ASSERT_TRUE(store.Load(std::string(text, sizeof text - 1), "t.reg", error)) << error;
    const TRegValue* value = store.FindValue("HKEY_LOCAL_MACHINE\\K", "V");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text, "before");
}
