/*
 * Judges a benchmark figure against its goal and prints it as one tab-separated line, and reduces
 * series of measurements to a median or a maximum. report() first forms the ratio, then the target
 * text and the pass flag, and last the verdict. A figure marked invalid fails in both the printed
 * line and the returned value.
 */
#include "support/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench
{

namespace
{
// Two decimals below a magnitude of 100, none from there on: 12.5 prints as "12.50", 250.4 as
// "250".
std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, std::fabs(v) >= 100 ? "%.0f" : "%.2f", v);
    return text;
}
} // namespace

bool report(const Figure& f)
{
    const bool hasRatio = f.baseline != 0;
    // On magnitudes: a timer that runs early drifts as far as one that runs late.
    const double ratio = hasRatio ? std::fabs(f.value) / std::fabs(f.baseline) : 0;
    std::string target = "-";
    bool pass = true;
    switch (f.goal) {
    case Goal::None:
        break;
    case Goal::Below:
        target = "< " + number(f.target) + " " + f.unit;
        // Strict and on the magnitude: with a target of 5, -3 passes while -7 and 5 fail.
        pass = std::fabs(f.value) < f.target;
        break;
    case Goal::RatioAtMost:
        target = "ratio <= " + number(f.target);
        // Without a baseline there is no ratio to judge, so the goal counts as missed.
        pass = hasRatio && ratio <= f.target;
        break;
    }
    pass = pass && f.valid;
    // Validity is tested first, so an invalid figure without a goal prints FAIL and not info.
    const char* verdict = !f.valid               ? "FAIL"
                          : f.goal == Goal::None ? "info"
                          : pass                 ? "PASS"
                                                 : "FAIL";
    char ratioText[32] = "-";
    if (hasRatio)
        std::snprintf(ratioText, sizeof ratioText, std::fabs(ratio) >= 100 ? "%.0f" : "%.3f",
                      ratio);
    std::printf("RESULT\t%s\t%s\t%s\t%s (%s)\t%s\t%s\t%s\n", f.name.c_str(),
                number(f.value).c_str(), f.unit.c_str(), number(f.baseline).c_str(),
                f.baselineName.c_str(), ratioText, target.c_str(), verdict);
    std::fflush(stdout);
    return pass;
}

// Taken by value because sorting reorders it. The values 4, 1, 3 give 3; 4, 1, 3, 2 give 2.5; an
// empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double largest(const std::vector<double>& values, double none)
{
    return values.empty() ? none : *std::max_element(values.begin(), values.end());
}

} // namespace bench
