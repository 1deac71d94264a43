/*
 * Loads a fixture library through TDynamicLibrary and checks loading, symbol lookup, unloading,
 * moving and error texts. The fixture's QvFixtureNext counts its own calls from 1, so the number
 * it returns tells a fresh load from one that stayed in memory. Tests that expect 1 therefore need
 * every earlier handle to be gone, which holds because each object is local to its test.
 */
#include "DynamicLibrary.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using TNext = int (*)();

} // namespace

TEST(DynamicLibraryTest, LoadsCallsUnloadsAndReloadsFresh) {
    TDynamicLibrary library;
    EXPECT_FALSE(library.Loaded());
    ASSERT_TRUE(library.Load(QV_FIXTURE_LIB)) << library.Error();
    EXPECT_TRUE(library.Loaded());
    EXPECT_EQ(library.FileName(), QV_FIXTURE_LIB);
    TNext next = library.Function<TNext>("QvFixtureNext");
    ASSERT_NE(next, nullptr) << library.Error();
    EXPECT_EQ(next(), 1);
    EXPECT_EQ(next(), 2);
    EXPECT_TRUE(library.Free());
    EXPECT_FALSE(library.Loaded());

    // A real unload: the library's state starts again from scratch.
    ASSERT_TRUE(library.Load(QV_FIXTURE_LIB)) << library.Error();
    // Looked up again because the pointer from before Free belongs to the unloaded library.
    next = library.Function<TNext>("QvFixtureNext");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next(), 1);
}

TEST(DynamicLibraryTest, ExportsOnlyWhatIsMeantToBeSeen) {
    TDynamicLibrary library(QV_FIXTURE_LIB);
    ASSERT_TRUE(library.Loaded()) << library.Error();
    // A hidden function must fail just as a missing one does: null, with the name in the error.
    for (const char* name : {"QvFixtureHidden", "NoSuchFunction"}) {
        EXPECT_EQ(library.Symbol(name), nullptr) << name;
        EXPECT_NE(library.Error().find(name), std::string::npos) << library.Error();
    }
    EXPECT_NE(library.Symbol("QvFixtureNext"), nullptr);
    // A lookup that succeeds clears the error left by the failed ones.
    EXPECT_EQ(library.Error(), "");
}

TEST(DynamicLibraryTest, FailuresAreResults) {
    TTempDir dir;
    std::string notALibrary = dir.Write("libbroken.so", "not an ELF file");
    for (const std::string& file : {dir / "libmissing.so", notALibrary}) {
        TDynamicLibrary library;
        EXPECT_FALSE(library.Load(file));
        EXPECT_FALSE(library.Loaded());
        EXPECT_NE(library.Error().find(file), std::string::npos) << library.Error();
        EXPECT_EQ(library.Symbol("QvFixtureNext"), nullptr);
        // Freeing when nothing is loaded counts as success.
        EXPECT_TRUE(library.Free());
    }
}

TEST(DynamicLibraryTest, MovesOwnership) {
    TDynamicLibrary first(QV_FIXTURE_LIB);
    ASSERT_TRUE(first.Loaded());
    TDynamicLibrary second(std::move(first));
    EXPECT_FALSE(first.Loaded());
    ASSERT_TRUE(second.Loaded());
    EXPECT_EQ(second.Function<TNext>("QvFixtureNext")(), 1);

    // Assigning over a loaded library frees it; the moved one keeps its state.
    TDynamicLibrary third(QV_FIXTURE_LIB);
    // Both objects hold the same library, so giving up third's own handle must not unload it: the
    // count goes on to 2, where a fresh load would give 1.
    third = std::move(second);
    EXPECT_FALSE(second.Loaded());
    ASSERT_TRUE(third.Loaded());
    EXPECT_EQ(third.Function<TNext>("QvFixtureNext")(), 2);
}

TEST(DynamicLibraryTest, MapsDllNamesToSharedObjects) {
    struct TCase {
        const char* name;
        const char* mapped;
    };
    const TCase cases[] = {
        // A trailing ".dll" in any case.
        {"rxmatch.dll", "rxmatch.so"},
        {"/opt/q/lib/Help.DLL", "/opt/q/lib/Help.so"},
        // Anything else stays as it is.
        {"libx.so", "libx.so"},
        {"dll", "dll"},
        {"a.dllx", "a.dllx"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PlatformLibraryName(c.name), c.mapped);
}
