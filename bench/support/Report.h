#pragma once

#include <string>
#include <vector>

// The one format every benchmark prints its figures in, so scripts/bench.sh can gather them
// into one table: a line "RESULT" TAB figure TAB value TAB unit TAB baseline TAB ratio TAB
// target TAB verdict.
namespace bench
{

enum class Goal {
    None,       // shown for information
    Below,      // the value must stay below the target
    RatioAtMost // |value| / |baseline| must not exceed the target
};

struct Figure {
    std::string name;
    double value = 0;
    std::string unit;
    double baseline = 0;
    std::string baselineName; // what the baseline is, printed with it
    Goal goal = Goal::None;
    double target = 0;
    bool valid = true; // false when the run itself went wrong: the figure fails whatever it is
};

// Prints the figure and returns whether it met its target (true when it has none).
bool report(const Figure& figure);

double median(std::vector<double> values);
// The largest of the values (the slowest of some times), or `none` when there are none.
double largest(const std::vector<double>& values, double none);

} // namespace bench
