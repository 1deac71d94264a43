/*
 * Keeps one row of values per side, with one slot per round, and works out medians and ratios from
 * it. NaN marks a slot without a value; the counts and medians skip it, so a failed run needs no
 * handling of its own.
 */
#include "PairedSeries.h"

#include <algorithm>
#include <cmath>

double Median(std::vector<double> values) {
    // NaN compares false with everything, which would break the ordering that std::sort relies on.
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }), values.end());
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t m = values.size() / 2;
    // {4, 1, 3} gives 3; {1, 2, 3, 4} gives (2 + 3) / 2 = 2.5.
    return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

const char* Verdict(double ratio, double goal) {
    return std::isnan(ratio) ? "not measured" : ratio <= goal ? "met" : "MISSED";
}

std::vector<size_t> RotatedOrder(size_t sides, size_t round) {
    std::vector<size_t> order;
    for (size_t slot = 0; slot < sides; ++slot)
        order.push_back((round + slot) % sides);
    return order;
}

void TPairedSeries::NextRound() {
    ++rounds;
    for (std::vector<double>& side : values)
        side.resize(rounds, NAN);
}

void TPairedSeries::Add(size_t side, double value) {
    // A caller that has not opened a round gets the first one here, as rounds - 1 would otherwise
    // wrap around.
    if (rounds == 0)
        NextRound();
    values[side][rounds - 1] = value;
}

size_t TPairedSeries::Count(size_t side) const {
    return static_cast<size_t>(
        std::count_if(values[side].begin(), values[side].end(), [](double v) { return !std::isnan(v); }));
}

double TPairedSeries::Median(size_t side) const {
    return ::Median(values[side]);
}

double TPairedSeries::MedianRatio(size_t side, size_t against) const {
    std::vector<double> ratios;
    for (size_t r = 0; r < rounds; ++r)
        ratios.push_back(values[side][r] / values[against][r]);
    return ::Median(ratios);
}
