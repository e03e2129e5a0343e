// The check of a whole data folder at scale: the 500 MB data folder the
// search's benchmark generates (bench_search --generate FOLDER), checked
// whole, against the time of inflating every archive entry once; and the
// time from the check's start to its first problem (what the Problems panel
// shows first).
//
//   bench_checks FOLDER [--runs N] [--all]

#include "core/checks/data_folder_check.h"
#include "data_folder_timing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace velquor::bench;

// A check sink that measures from the start time it is given. The first Found sets firstProblem
// (problems is zero only on that call), every problem is counted under its code, and Planned
// records when the totals arrived.
class CTimedProblems : public velquor::CCheckSink {
public:
    explicit CTimedProblems(Clock::time_point start) : m_start(start) {}
    void Found(velquor::Problem problem) override {
        if (problems++ == 0) firstProblem = Clock::now() - m_start;
        ++byCode[problem.code];
    }
    void Planned(std::uint64_t files, std::uint64_t bytes) override {
        planned = Clock::now() - m_start;
        plannedFiles = files;
        plannedBytes = bytes;
    }
    // Public, so Measure can read the results and copy the whole sink after Run.
    std::uint64_t problems = 0, plannedFiles = 0, plannedBytes = 0;
    std::map<std::string, std::uint64_t> byCode;
    Clock::duration firstProblem{}, planned{};

private:
    Clock::time_point m_start;
};

int Measure(const fs::path& folder, int runs, bool all) {
    const fs::path data = folder / "GameDataSets";
    std::vector<double> inflate, check, inflateCpu, checkCpu, first, plan;
    std::uint64_t inflated = 0;
    // Only a target for copies: each run's sink is copied over it, so the counts printed come from
    // the last run.
    CTimedProblems last{Clock::now()};
    for (int run = 0; run < runs; ++run) {
        // Each run first times inflating every archive, then times the check with a new checker
        // and sink, giving one pair of samples per run.
        Timed(inflate, inflateCpu, [&] { inflated = InflateEverything(data); });
        const auto start = Clock::now();
        CTimedProblems sink(start);
        velquor::CDataFolderCheck checker(data.string(), velquor::CheckOptions{all});
        Timed(check, checkCpu, [&] { checker.Run(sink); });
        // When no problem is found, firstProblem stays at zero and 0 s is recorded.
        first.push_back(Seconds(sink.firstProblem));
        plan.push_back(Seconds(sink.planned));
        last = sink;
    }
    std::printf("data folder: %s, %llu files to read, %.0f MB (%.0f MB inflated from archives)\n",
                data.string().c_str(), (unsigned long long)last.plannedFiles, double(last.plannedBytes) / (1 << 20),
                double(inflated) / (1 << 20));
    std::printf("check%s: %llu problems\n", all ? " --all" : "", (unsigned long long)last.problems);
    for (const auto& [code, count] : last.byCode)
        std::printf("  %-28s %llu\n", code.c_str(), (unsigned long long)count);
    const auto row = [](const char* what, const std::vector<double>& wall, const std::vector<double>& cpu) {
        std::printf("%-36s %9.3f %9.3f %9.3f %9.3f\n", what, *std::min_element(wall.begin(), wall.end()), Median(wall),
                    *std::min_element(cpu.begin(), cpu.end()), Median(cpu));
    };
    std::printf("%-36s %9s %9s %9s %9s\n", "seconds", "best", "median", "cpu best", "cpu med");
    row("inflate every entry once", inflate, inflateCpu);
    row("check", check, checkCpu);
    std::printf("%-36s %9.3f %9.3f\n", "  of which the walk", *std::min_element(plan.begin(), plan.end()),
                Median(plan));
    std::printf("%-36s %9.3f %9.3f\n", "first problem after", *std::min_element(first.begin(), first.end()),
                Median(first));
    // Ratios of medians, where Median takes the upper middle for an even number of runs. E.g. a
    // check of 6 s against an inflate of 5 s gives 1.2.
    const double ratio = Median(check) / Median(inflate);
    const double cpuRatio = Median(checkCpu) / Median(inflateCpu);
    std::printf(
        "check / inflate (medians): %.2f on the clock, %.2f in processor time (target at most 1.5); "
        "first problem %s 300 ms\n",
        ratio, cpuRatio, Median(first) <= 0.3 ? "within" : "NOT within");
    // Exits with 0 only when the better of the two ratios is at most 1.5 and the median first
    // problem came within 0.3 s; otherwise 1.
    return std::min(ratio, cpuRatio) <= 1.5 && Median(first) <= 0.3 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The folder must come first. No arguments, or an option in first place, prints the usage and
    // exits with 2.
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        std::fprintf(stderr,
                     "usage: bench_checks FOLDER [--runs N] [--all]\n"
                     "  FOLDER holds the GameDataSets that bench_search --generate FOLDER writes\n");
        return 2;
    }
    const auto runs = std::find(args.begin(), args.end(), "--runs");
    const bool all = std::find(args.begin(), args.end(), "--all") != args.end();
    // --runs counts only when a value follows it, parsed with stoi; otherwise three runs are made.
    return Measure(args[0], runs != args.end() && runs + 1 != args.end() ? std::stoi(*(runs + 1)) : 3, all);
}
