// What the benchmarks share beside their sets: a reporter that keeps every
// run's time and counters for the ratios printed after the table, the
// freeing that belongs outside the timing, and the load of a file that
// several benchmarks measure against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum class TqmBenchClock {
    Cpu,   // the process's own time, which other work on the machine barely moves
    Real,  // wall time, for work that waits on the disk
};

// Keeps the time per iteration and the counters of every run that did not
// fail while the console shows them. Aggregates of repeated runs are left
// out, so a figure is always that of one run.
class TqmRatioReporter : public benchmark::ConsoleReporter {
public:
    // The printed lines pad their names or labels to width.
    TqmRatioReporter(TqmBenchClock clock, int width) : clock_(clock), width_(width) {}

    void ReportRuns(const std::vector<Run>& runs) override;

    // measured's time over baseline's; none unless both ran.
    std::optional<double> Ratio(const std::string& measured, const std::string& baseline) const;
    std::optional<double> Counter(const std::string& name) const;

    // "ratio measured / baseline = r (goal Nx: met)"
    void PrintRatio(const std::string& measured, const std::string& baseline, double goal) const;
    // "label  r x  (goal: at most g x) ok"; a goal of 0 prints the ratio for information only.
    void PrintLabelledRatio(const char* label, const std::string& measured, const std::string& baseline,
                            double goal) const;
    // "label  v x  (for information)"
    void PrintInformation(const char* label, double value) const;

private:
    TqmBenchClock clock_;
    int width_;
    std::map<std::string, double> times_;
    std::map<std::string, double> counters_;
};

// Hands the memory freed so far back to the system. The C library defers
// part of freeing a large set to the next large allocation, which would fall
// inside the next timed iteration.
void FinishFreeing();

// Frees what an iteration built outside the timing, so that every iteration
// starts on fresh memory: freeing belongs to closing a set, not to making it.
template <typename TFree>
void FreeUntimed(benchmark::State& state, TFree free)
{
    state.PauseTiming();
    free();
    FinishFreeing();
    state.ResumeTiming();
}

#ifdef __GLIBC__
// The bytes of heap in use, after handing back what was freed, with the
// blocks mapped apart from it.
std::size_t HeapInUse();
#endif

// Registers "Load/name": LoadTrivia of the file at path into a fresh list,
// the list freed outside the timing. Every program that compares with the
// load measures it this one way.
void RegisterLoad(const std::string& name, const std::string& path);
