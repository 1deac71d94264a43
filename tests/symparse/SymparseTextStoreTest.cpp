// The store of entries' texts given back to an earlier size, as a second scan of a text does: what was put before
// reads as it did, and what is put again reads right and takes the room it took the first time.
#include "FileUnit.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEntryTexts Texts(const std::string& name, const std::string& host) {
    TEntryTexts t;
    t.name = name;
    t.host = host;
    t.type = "unsigned long long";
    t.args = "(const char* text, int count)";
    t.text = t.type + " " + host + "::" + name + t.args;
    return t;
}

void ExpectTexts(const TEntry& e, const TEntryTexts& want) {
    const TEntryTexts got = e.Texts();
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.host, want.host);
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.args, want.args);
    EXPECT_EQ(got.text, want.text);
}

} // namespace

TEST(SymparseTextStore, TruncatedRecordsAreForgottenAndTheRestStays) {
    TFileUnit unit;
    TPositions at;
    at.line = at.startLine = at.endLine = 3;
    const TEntryTexts kept = Texts("kept_function", "outer_namespace"), dropped = Texts("dropped", "inner_scope_name");
    TEntry first, second, again;
    unit.SetTexts(first, at, kept);
    const size_t mark = unit.texts.Size();
    unit.SetTexts(second, at, dropped);
    const size_t secondSize = unit.texts.Size() - mark;

    unit.texts.Truncate(mark);
    EXPECT_EQ(unit.texts.Size(), mark);
    // Its pieces were met only in the record dropped: none of them may be referred to now.
    unit.SetTexts(again, at, dropped);
    ExpectTexts(again, dropped);
    EXPECT_EQ(unit.texts.Size() - mark, secondSize);
    ExpectTexts(first, kept);

    // Pieces of the record kept are still shared.
    TEntry shared;
    unit.SetTexts(shared, at, kept);
    ExpectTexts(shared, kept);
    EXPECT_LT(unit.texts.Size() - mark - secondSize, mark);
}
