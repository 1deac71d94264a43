/*
 * Runs each .script file in the fixture folder through the parser library and compares its output
 * with the .golden file of the same stem; a mismatch lets the loop go on, a failed run ends the
 * test.
 */
#include "DriverScript.h"
#include "TextFile.h"

#include <filesystem>
#include <gtest/gtest.h>

// Every script under the fixtures gives exactly its golden output.
TEST(SymparseGolden, ScriptsMatchTheirGoldenFiles) {
    int scripts = 0;
    for (const auto& item : std::filesystem::directory_iterator(QV_SYMPARSE_FIXTURES)) {
        if (item.path().extension() != ".script")
            continue;
        ++scripts;
        std::string output, error, golden;
        ASSERT_TRUE(RunDriverScript(QV_SYMPARSE_LIB, item.path().string(), output, error)) << error;
        std::filesystem::path goldenPath = item.path();
        goldenPath.replace_extension(".golden");
        ASSERT_EQ(ReadFileBytes(goldenPath.string(), golden), TFileReadResult::Ok) << goldenPath;
        EXPECT_EQ(output, golden) << item.path();
    }
    // Without this check a folder holding no scripts would pass, having compared nothing.
    EXPECT_GT(scripts, 0);
}
