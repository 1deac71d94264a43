// The gap vector against std::vector: random inserts, erases and reads of a move-only element that counts the live
// ones, so that an element lost, doubled, left behind or freed twice shows (the last also under the sanitizers).
#include "GapVector.h"

#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Applies the same edits to a TGapVector<TCounted> and to a plain vector of ints, then compares
// the two. Constructors and the destructor of TCounted keep this shared count, which after each
// edit has to equal the number of elements in the plain vector. It is compared as an absolute
// number, so an element that outlives its container in one round breaks the rounds after it. A
// second test checks how many elements are moved by repeated erasing at one place.
int live = 0;

class TCounted {
public:
    // The value -1 marks elements made by resize(); the test fills its plain vector with the same
    // number.
    TCounted() : value(std::make_unique<int>(-1)) { ++live; }
    explicit TCounted(int v) : value(std::make_unique<int>(v)) { ++live; }
    // The source stays counted until its own destructor runs, so a container that moves an element
    // away and forgets to destroy the emptied one shows up in the count.
    TCounted(TCounted&& other) noexcept : value(std::move(other.value)) { ++live; }
    // Both objects exist before and after an assignment, so the count must not change here.
    TCounted& operator=(TCounted&& other) noexcept {
        value = std::move(other.value);
        return *this;
    }
    ~TCounted() { --live; }
    // An emptied element reads as -2, a number the test never stores, so one left inside the
    // sequence can't pass for a real value.
    int Value() const { return value ? *value : -2; }

private:
    std::unique_ptr<int> value;
};

// Reads through the iterators, which have to step across the gap, while the other checks use the
// index operator.
std::vector<int> Values(const TGapVector<TCounted>& v) {
    std::vector<int> out;
    for (const TCounted& c : v)
        out.push_back(c.Value());
    return out;
}

TEST(GapVector, AgreesWithStdVectorOverRandomEdits) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Needs n above 0, as it is a remainder; callers add one to a size or check for an empty
        // vector first.
        auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
        {
            TGapVector<TCounted> gap;
            std::vector<int> want;
            int next = 0;
            // Runs of edits near one place, as typing or joining lines one at a time makes them, between jumps.
            size_t place = 0;
            for (int op = 0; op < 4000; ++op) {
                if (below(8) == 0)
                    place = below(want.size() + 1);
                // An erase or a shrinking resize may have left the place beyond the end.
                place = std::min(place, want.size());
                // Above 200 elements two more numbers lead to the erase branch, raising its share
                // from 1 in 7 to 3 in 9, which keeps the sequence from growing without limit.
                switch (below(want.size() > 200 ? 9 : 7)) {
                case 0:
                case 1: {
                    gap.emplace(gap.begin() + static_cast<std::ptrdiff_t>(place), next);
                    want.insert(want.begin() + static_cast<std::ptrdiff_t>(place), next++);
                    break;
                }
                case 2: {
                    // The emptied elements in this vector still count as live; they are destroyed
                    // at the end of the case, before the count is compared. With n = 0 the case
                    // tries inserting an empty range.
                    std::vector<TCounted> more;
                    const size_t n = below(5);
                    for (size_t i = 0; i < n; ++i) {
                        more.emplace_back(next);
                        want.insert(want.begin() + static_cast<std::ptrdiff_t>(place + i), next++);
                    }
                    gap.insert(gap.begin() + static_cast<std::ptrdiff_t>(place), std::make_move_iterator(more.begin()),
                               std::make_move_iterator(more.end()));
                    break;
                }
                case 3:
                    gap.push_back(TCounted(next));
                    want.push_back(next++);
                    break;
                case 4:
                case 7:
                case 8:
                    if (place < want.size()) {
                        const size_t n = std::min(want.size() - place, below(4) + 1);
                        const auto at = gap.erase(gap.begin() + static_cast<std::ptrdiff_t>(place),
                                                  gap.begin() + static_cast<std::ptrdiff_t>(place + n));
                        EXPECT_EQ(at - gap.begin(), static_cast<std::ptrdiff_t>(place));
                        want.erase(want.begin() + static_cast<std::ptrdiff_t>(place),
                                   want.begin() + static_cast<std::ptrdiff_t>(place + n));
                    }
                    break;
                case 5:
                    if (!want.empty()) {
                        const size_t i = below(want.size());
                        gap[i] = TCounted(next);
                        want[i] = next++;
                    }
                    break;
                case 6:
                    // Kept rare because the new size is drawn from 0 to 19 above the present one,
                    // and a small draw throws most of the content away.
                    if (below(50) == 0) {
                        const size_t n = below(want.size() + 20);
                        gap.resize(n);
                        want.resize(n, -1);
                    } else if (below(50) == 0) {
                        gap.reserve(gap.size() + below(100));
                    }
                    break;
                }
                ASSERT_EQ(gap.size(), want.size()) << "operation " << op;
                // Exact equality also shows that no constructed element is left within the gap.
                ASSERT_EQ(live, static_cast<int>(want.size())) << "operation " << op;
                if (!want.empty()) {
                    const size_t i = below(want.size());
                    ASSERT_EQ(gap[i].Value(), want[i]) << "operation " << op;
                    ASSERT_EQ(gap.back().Value(), want.back());
                    ASSERT_EQ(gap.front().Value(), want.front());
                }
                // Comparing everything costs time in proportion to the size, so most operations
                // check one random element and both ends, and every 97th checks the whole.
                if (op % 97 == 0) {
                    ASSERT_EQ(Values(gap), want) << "operation " << op;
                }
            }
            EXPECT_EQ(Values(gap), want);
            // Moved away whole, the sequence leaves an empty one behind that can be used again.
            TGapVector<TCounted> taken(std::move(gap));
            EXPECT_EQ(Values(taken), want);
            EXPECT_TRUE(gap.empty()); // NOLINT(bugprone-use-after-move)
            gap.push_back(TCounted(1));
            EXPECT_EQ(live, static_cast<int>(want.size()) + 1);
            taken.clear();
            EXPECT_EQ(live, 1);
        }
        // The inner block has ended by now, so both sequences are destroyed and nothing may be
        // left.
        EXPECT_EQ(live, 0);
    }
}

// Joining lines one after another, each at the same place, moves the elements after it once, not at each join.
TEST(GapVector, EditsAtOnePlaceMoveTheTailOnce) {
    TGapVector<TCounted> gap;
    for (int i = 0; i < 10000; ++i)
        gap.push_back(TCounted(i));
    for (int i = 1; i < 5000; ++i)
        gap.erase(gap.begin() + 10);
    // The loop erases 4999 elements: 10000 - 4999 = 5001 remain, and index 10 now holds 10 + 4999
    // = 5009.
    EXPECT_EQ(gap.size(), 5001u);
    EXPECT_EQ(gap[9].Value(), 9);
    EXPECT_EQ(gap[10].Value(), 5009);
    EXPECT_EQ(gap.back().Value(), 9999);
    // The first erase has 9989 elements behind it, so moving them once stays under the limit.
    // Closing up after each erase would take tens of millions of moves.
    EXPECT_LE(gap.Moved(), 10000u);
}

} // namespace
