#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// Runs a benchmark's measured program in a fresh process and reads back the "key=value"
// lines it prints, so each figure comes from a clean process (start-up time, peak memory).
namespace bench
{

struct ChildResult {
    int exitCode = -1;
    std::string output;
    std::map<std::string, std::string> values;

    bool has(const std::string& key) const { return values.count(key) != 0; }
    double number(const std::string& key) const;
    std::string text(const std::string& key) const;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Starts the program with the arguments and extra environment and waits for it. The child
// gets TAVIK_BENCH_T0_NS, the monotonic clock read just before it is executed.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const Environment& environment = {});

struct ChildJob {
    std::string program;
    std::vector<std::string> args;
    Environment environment;
};

// Runs the jobs at the same time, each in a fresh process, and waits for all of them. For
// figures that are a process's own (its CPU time), so that long runs take the time of one.
std::vector<ChildResult> runChildren(const std::vector<ChildJob>& jobs);

// The folder of the running executable, where the other benchmark programs lie.
std::string executableFolder();
// The running executable itself, for benchmarks that measure themselves in a child mode.
std::string executablePath();

} // namespace bench
