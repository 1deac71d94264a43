#include "LineMatch.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

namespace {

// The most edits the search of one gap takes: its way back keeps each step's reaches, which grow with its square.
constexpr int MostEdits = 2000;

// For each line of b, the line of a that it is (plus offset; match keeps -1 for the others), by the shortest edit
// script that turns a into b (Myers's greedy search). False when the script takes more than MostEdits edits or the
// search more than the steps left, which it takes from.
bool ShortestScript(const int* a, int n, const int* b, int m, long long& steps, int* match, int offset) {
    const int most = std::min(n + m, MostEdits);
    const int middle = most + 1;
    // The furthest x each diagonal (x - y) reaches with the edits so far; -1 where none does.
    std::vector<int> v(static_cast<size_t>(2 * most + 3), -1);
    v[static_cast<size_t>(middle + 1)] = 0;
    // The move that reaches diagonal k furthest from the reaches before it, within the lines: the diagonal it comes
    // from (k + 1: a line of b put in, k - 1: a line of a taken out) and the x it reaches, -1 when none.
    const auto choose = [n, m](const auto& reach, int k) {
        int down = reach(k + 1);
        if (down >= 0 && down - k > m)
            down = -1;
        int right = reach(k - 1);
        right = right >= 0 && right < n ? right + 1 : -1;
        return right > down ? std::pair{k - 1, right} : std::pair{k + 1, down};
    };
    // Each step's reaches as they were before it (diagonals -d - 1 to d + 1), for the way back.
    std::vector<std::vector<int>> trace;
    for (int d = 0; d <= most && steps > 0; ++d) {
        trace.emplace_back(v.begin() + (middle - d - 1), v.begin() + (middle + d + 2));
        steps -= 2 * d + 3;
        const std::vector<int>& before = trace.back();
        const auto reach = [&](int diagonal) { return before[static_cast<size_t>(diagonal + d + 1)]; };
        for (int k = -d; k <= d; k += 2) {
            int x = choose(reach, k).second;
            v[static_cast<size_t>(middle + k)] = x;
            if (x < 0)
                continue;
            int y = x - k;
            const int snakeFrom = x;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            steps -= x - snakeFrom + 1;
            v[static_cast<size_t>(middle + k)] = x;
            if (x < n || y < m)
                continue;
            // Back from the end, step by step: the diagonal runs are the lines b keeps of a.
            for (int step = d; step > 0; --step) {
                const std::vector<int>& then = trace[static_cast<size_t>(step)];
                const auto reachThen = [&](int diagonal) { return then[static_cast<size_t>(diagonal + step + 1)]; };
                const auto [from, runX] = choose(reachThen, x - y);
                while (x > runX) {
                    --x;
                    --y;
                    match[y] = x + offset;
                }
                x = reachThen(from);
                y = x - from;
            }
            while (x > 0 && y > 0) {
                --x;
                --y;
                match[y] = x + offset;
            }
            return true;
        }
    }
    return false;
}

// Of pairs (line before, line after) in the order of the lines after, the longest run whose lines before rise too.
std::vector<std::pair<int, int>> LongestRising(const std::vector<std::pair<int, int>>& pairs) {
    // For each length, the pair that ends the run of that length with the lowest line before; each pair's predecessor.
    std::vector<int> ends;
    std::vector<int> previous(pairs.size(), -1);
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto at = std::lower_bound(ends.begin(), ends.end(), pairs[i].first, [&](int end, int line) {
            return pairs[static_cast<size_t>(end)].first < line;
        });
        if (at != ends.begin())
            previous[i] = *(at - 1);
        if (at == ends.end())
            ends.push_back(static_cast<int>(i));
        else
            *at = static_cast<int>(i);
    }
    std::vector<std::pair<int, int>> run(ends.size());
    size_t k = run.size();
    for (int i = ends.empty() ? -1 : ends.back(); i >= 0; i = previous[static_cast<size_t>(i)])
        run[--k] = pairs[static_cast<size_t>(i)];
    return run;
}

} // namespace

TLineMatch MatchLines(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after,
                      long long steps) {
    const int n = static_cast<int>(before.size()), m = static_cast<int>(after.size());
    TLineMatch result;
    result.Of.assign(static_cast<size_t>(m), -1);
    // The lines the two share at the start and at the end are matched first, so that a small change of a large text
    // numbers only the lines between.
    int head = 0, tail = 0;
    while (head < n && head < m && before[static_cast<size_t>(head)] == after[static_cast<size_t>(head)]) {
        result.Of[static_cast<size_t>(head)] = head;
        ++head;
    }
    while (tail < n - head && tail < m - head &&
           before[static_cast<size_t>(n - 1 - tail)] == after[static_cast<size_t>(m - 1 - tail)]) {
        result.Of[static_cast<size_t>(m - 1 - tail)] = n - 1 - tail;
        ++tail;
    }
    // Each different text between as a number, so that lines compare as numbers; the lines matched already get none.
    std::unordered_map<std::string_view, int> ids;
    ids.reserve(static_cast<size_t>(n + m - 2 * (head + tail)));
    std::vector<int> a(before.size(), -1), b(after.size(), -2);
    for (int i = head; i < n - tail; ++i)
        a[static_cast<size_t>(i)] =
            ids.try_emplace(before[static_cast<size_t>(i)], static_cast<int>(ids.size())).first->second;
    for (int i = head; i < m - tail; ++i)
        b[static_cast<size_t>(i)] =
            ids.try_emplace(after[static_cast<size_t>(i)], static_cast<int>(ids.size())).first->second;
    // How often each text occurs in a gap on either side, and where (the last time).
    std::vector<int> countA(ids.size()), countB(ids.size()), atA(ids.size());
    // The looks for lines that occur once take time in proportion to the gaps they look at; should gaps within gaps
    // go on and on, this bounds them.
    long long looks = 64LL * (n + m) + 100'000;
    struct TRange {
        int a0, a1, b0, b1;
    };
    std::vector<TRange> work{{head, n - tail, head, m - tail}};
    const auto A = [&](int i) { return a[static_cast<size_t>(i)]; };
    const auto B = [&](int i) { return b[static_cast<size_t>(i)]; };
    while (!work.empty()) {
        auto [a0, a1, b0, b1] = work.back();
        work.pop_back();
        while (a0 < a1 && b0 < b1 && A(a0) == B(b0))
            result.Of[static_cast<size_t>(b0++)] = a0++;
        while (a0 < a1 && b0 < b1 && A(a1 - 1) == B(b1 - 1))
            result.Of[static_cast<size_t>(--b1)] = --a1;
        if (a0 == a1 || b0 == b1)
            continue;
        // Whether the gap's two sides have any text in common: unknown without a look.
        bool shared = true;
        const long long size = (a1 - a0) + (b1 - b0);
        if (looks >= size) {
            looks -= size;
            for (int i = a0; i < a1; ++i) {
                ++countA[static_cast<size_t>(A(i))];
                atA[static_cast<size_t>(A(i))] = i;
            }
            for (int i = b0; i < b1; ++i)
                ++countB[static_cast<size_t>(B(i))];
            shared = false;
            std::vector<std::pair<int, int>> once;
            for (int i = b0; i < b1; ++i) {
                const auto id = static_cast<size_t>(B(i));
                shared = shared || countA[id] > 0;
                if (countA[id] == 1 && countB[id] == 1)
                    once.emplace_back(atA[id], i);
            }
            for (int i = a0; i < a1; ++i)
                countA[static_cast<size_t>(A(i))] = 0;
            for (int i = b0; i < b1; ++i)
                countB[static_cast<size_t>(B(i))] = 0;
            if (!once.empty()) {
                int fromA = a0, fromB = b0;
                for (const auto& [x, y] : LongestRising(once)) {
                    result.Of[static_cast<size_t>(y)] = x;
                    work.push_back({fromA, x, fromB, y});
                    fromA = x + 1;
                    fromB = y + 1;
                }
                work.push_back({fromA, a1, fromB, b1});
                continue;
            }
        }
        // Lines changed all through: nothing to match.
        if (!shared)
            continue;
        // A gap the search cannot finish within its bound stays unmatched.
        ShortestScript(a.data() + a0, a1 - a0, b.data() + b0, b1 - b0, steps, result.Of.data() + b0, a0);
    }
    return result;
}
