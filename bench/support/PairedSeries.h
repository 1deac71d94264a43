#pragma once
// The figures of benchmarks that run two or more sides alternately (A B A B ... or A B C A B C ...): one value per
// side and round, the median of each side and the median of the per-round ratios between two sides. Rounds in
// which a side failed are left out of that side's ratios.
#include <cstddef>
#include <string>
#include <vector>

double Median(std::vector<double> values);
// "met" when ratio <= goal, "MISSED" when not, "not measured" for NaN.
const char* Verdict(double ratio, double goal);

// The order of the sides in a round (counted from 0): each round starts one side later than the one before (A B C,
// B C A, C A B ...). A side that always runs first, or always after the same one, inherits the other's after-effects
// (the page cache, a display server's state, a warm or cold processor), which biased a slot by several per cent.
std::vector<size_t> RotatedOrder(size_t sides, size_t round);

class TPairedSeries {
public:
    explicit TPairedSeries(size_t sides) : values(sides) {}

    // Starts a round: the values added next belong to it.
    void NextRound();
    void Add(size_t side, double value);

    size_t Rounds() const { return rounds; }
    // The rounds in which side gave a value.
    size_t Count(size_t side) const;
    double Median(size_t side) const;
    // Median over the rounds of value(side) / value(against).
    double MedianRatio(size_t side, size_t against) const;

private:
    // One entry per round; NaN where a side gave nothing in that round.
    std::vector<std::vector<double>> values;
    size_t rounds = 0;
};
