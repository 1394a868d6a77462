/*
 * Runs a program by fork and exec with its standard output on a pipe, collects that output until
 * the pipe ends, then reaps the process and picks the key=value lines out of the text. Parallel
 * jobs each get a thread that blocks in such a run. The lookups on a result read the parsed
 * values.
 */
#include "support/Child.h"

#include "support/ProcessStats.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench
{

double ChildResult::number(const std::string& key) const
{
    const auto it = values.find(key);
    // A missing key also gives 0, so has() is what tells it from a printed 0.
    return it == values.end() ? 0.0 : std::strtod(it->second.c_str(), nullptr);
}

std::string ChildResult::text(const std::string& key) const
{
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const Environment& environment)
{
    // exitCode stays at -1 when the pipe or the fork fails, a value that no finished child yields.
    ChildResult result;
    int out[2];
    // Close-on-exec, so a child started meanwhile from another thread does not hold this
    // pipe open and keep its reader waiting.
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The copy made by dup2 does not carry close-on-exec, so it stays open across the exec.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        // Taken as late as possible: the child's clock starts at its exec.
        setenv("TAVIK_BENCH_T0_NS", std::to_string(monotonicNs()).c_str(), 1);
        execv(program.c_str(), argv.data());
        std::fprintf(stderr, "cannot run %s: %s\n", program.c_str(), std::strerror(errno));
        _exit(127);
    }
    // While the parent held this write end, the read loop would never see the end of the output.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return result;
    }
    char buffer[4096];
    ssize_t n;
    // Reading comes before waitpid, since a child that filled the pipe would block and never exit.
    while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            result.output.append(buffer, std::size_t(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by signal 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        // The key must be free of spaces, but the value may hold them. Without any space find
        // returns npos, which is greater than eq, so "cpu_ms=1.5" passes.
        if (eq != std::string::npos && eq > 0 && line.find(' ') > eq)
            result.values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return result;
}

std::vector<ChildResult> runChildren(const std::vector<ChildJob>& jobs)
{
    std::vector<ChildResult> results(jobs.size());
    std::vector<std::thread> threads;
    threads.reserve(jobs.size());
    // Each thread writes only its own element of the presized vector, so no lock is needed and
    // results keep the order of the jobs.
    for (std::size_t i = 0; i < jobs.size(); ++i)
        threads.emplace_back(
            [&, i] { results[i] = runChild(jobs[i].program, jobs[i].args, jobs[i].environment); });
    for (auto& t : threads)
        t.join();
    return results;
}

std::string executablePath()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    // readlink adds no terminating null, so the length comes from n.
    return std::string(path, std::size_t(n));
}

std::string executableFolder()
{
    const std::string self = executablePath();
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

} // namespace bench
