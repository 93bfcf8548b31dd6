/*
 * Keeps each benchmark's best time and its counters while the console table is printed, then turns
 * pairs of those times into the ratios printed after the table. ReportRuns is the only place that
 * fills times_ and counters_, so Ratio, Counter and the Print methods have something to give only
 * after RunSpecifiedBenchmarks has run with this reporter. Beside it are the glibc heap helpers
 * that keep freeing out of the timing and measure a loaded set, and the one registration of the
 * load benchmark.
 */
#include "BenchSupport.h"

#include "TriviaArena.h"
#include "qmTrivia.h"

#include <algorithm>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

void TqmRatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // Aggregates such as the mean and median, and failed runs, never enter times_, so a ratio
        // rests on measured iterations only.
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        // Named for the work alone, whichever clock times it, so that a
        // ratio finds a baseline timed with every thread's CPU.
        benchmark::BenchmarkName name = run.run_name;
        // With the time type cleared, "Save/trivia/process_time" is stored as "Save/trivia", the
        // name main passes to PrintRatio.
        name.time_type.clear();
        // Of repeated runs the fastest counts: other work can only slow one.
        const double time = clock_ == TqmBenchClock::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
        // emplace keeps the first time and says whether it inserted; each later repetition can
        // only lower it, so 12.0, 11.4 and 13.1 leave 11.4.
        const auto [held, added] = times_.emplace(name.str(), time);
        if (!added)
            held->second = std::min(held->second, time);
        // Counters are keyed by counter name alone, so a later run with a counter of the same name
        // overwrites the earlier value.
        for (const auto& [name, counter] : run.counters)
            counters_[name] = counter.value;
    }
    // The console still prints every run, aggregates and failures included.
    ConsoleReporter::ReportRuns(runs);
}

std::optional<double> TqmRatioReporter::Ratio(const std::string& measured, const std::string& baseline) const
{
    const auto m = times_.find(measured);
    const auto b = times_.find(baseline);
    // A zero or negative baseline gives no ratio rather than a division by zero.
    if (m == times_.end() || b == times_.end() || b->second <= 0)
        return std::nullopt;
    return m->second / b->second;
}

std::optional<double> TqmRatioReporter::Counter(const std::string& name) const
{
    const auto found = counters_.find(name);
    if (found == counters_.end())
        return std::nullopt;
    return found->second;
}

void TqmRatioReporter::PrintRatio(const std::string& measured, const std::string& baseline, double goal) const
{
    const std::optional<double> ratio = Ratio(measured, baseline);
    if (!ratio)
        return;
    // Each name is padded to width_ columns; a ratio equal to the goal counts as met.
    std::printf("ratio %-*s / %-*s = %5.2f (goal %.0fx: %s)\n", width_, measured.c_str(), width_, baseline.c_str(),
                *ratio, goal, *ratio <= goal ? "met" : "MISSED");
}

void TqmRatioReporter::PrintLabelledRatio(const char* label, const std::string& measured, const std::string& baseline,
                                          double goal) const
{
    const std::optional<double> ratio = Ratio(measured, baseline);
    if (!ratio)
        return;
    // Any goal of zero or below prints the ratio for information.
    if (goal <= 0) {
        PrintInformation(label, *ratio);
        return;
    }
    std::printf("%-*s %6.2fx  (goal: at most %.1fx) %s\n", width_, label, *ratio, goal,
                *ratio <= goal ? "ok" : "MISSED");
}

void TqmRatioReporter::PrintInformation(const char* label, double value) const
{
    std::printf("%-*s %6.2fx  (for information)\n", width_, label, value);
}

void FinishFreeing()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

#ifdef __GLIBC__
std::size_t HeapInUse()
{
    ::malloc_trim(0);
    // Blocks that malloc maps on their own and the chunks of load arenas are
    // memory a loaded set holds as much as the heap proper.
    const struct mallinfo2 info = mallinfo2();
    // uordblks counts the bytes in allocated chunks and hblkhd the bytes in separately mapped
    // blocks.
    return info.uordblks + info.hblkhd + TqmTriviaArena::MappedBytes();
}
#endif

void RegisterLoad(const std::string& name, const std::string& path)
{
    // path is captured by value, so the caller's string need not outlive registration; the one
    // list is reused, emptied outside the timing after each load.
    benchmark::RegisterBenchmark(("Load/" + name).c_str(), [path](benchmark::State& state) {
        TqmQuestionList list;
        for (auto _ : state) {
            LoadTrivia(list, TFileName(path), false);
            benchmark::DoNotOptimize(list.data());
            FreeUntimed(state, [&list] { list = TqmQuestionList(); });
        }
    })->Unit(benchmark::kMillisecond);
}
