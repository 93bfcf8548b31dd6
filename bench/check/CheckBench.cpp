// Checking a full set against loading it, and the duplicate and Jorvex
// analysis of a full set against a search miss over it, in one run; prints
// the ratios after the Google Benchmark table.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "BenchTriviaSet.h"
#include "TriviaAnalysis.h"
#include "TriviaCheck.h"
#include "TriviaSearch.h"

namespace {

// Not in the generated sets, yet its first letters start many words there.
const std::string kMissingText = "wonderland";

// Keeps the CPU time per iteration of every run (others share the machine)
// while the console shows them.
class TqmRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }

    void PrintRatio(const std::string& measured, const std::string& baseline, double goal) const
    {
        const auto a = times_.find(measured);
        const auto b = times_.find(baseline);
        if (a == times_.end() || b == times_.end() || b->second <= 0)
            return;
        const double ratio = a->second / b->second;
        std::printf("ratio %-24s / %-24s = %5.2f (goal %.0fx: %s)\n", measured.c_str(), baseline.c_str(), ratio,
                    goal, ratio <= goal ? "met" : "MISSED");
    }

private:
    std::map<std::string, double> times_;
};

// Freeing a set belongs to closing it; the C library's deferred part of that
// is finished outside the timing, so every run starts on fresh memory.
template <typename T>
void FreeUntimed(benchmark::State& state, T& held)
{
    state.PauseTiming();
    held = T();
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
    state.ResumeTiming();
}

void RegisterFile(const std::string& name, const std::string& path)
{
    benchmark::RegisterBenchmark(("Load/" + name).c_str(), [path](benchmark::State& state) {
        TqmQuestionList list;
        for (auto _ : state) {
            LoadTrivia(list, path, false);
            benchmark::DoNotOptimize(list.data());
            FreeUntimed(state, list);
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Check/" + name).c_str(), [path](benchmark::State& state) {
        std::optional<TqmFileCheck> check;
        for (auto _ : state) {
            check.emplace(CheckTriviaFile(path));
            benchmark::DoNotOptimize(check->questions.data());
            FreeUntimed(state, check);
        }
    })->Unit(benchmark::kMillisecond);
}

void RegisterAnalysis(const std::string& name, const TqmQuestionList& questions)
{
    benchmark::RegisterBenchmark(("Analyse/" + name).c_str(), [&questions](benchmark::State& state) {
        for (auto _ : state) {
            std::vector<int> firstOf = FirstOfDuplicates(questions);
            int incompatible = 0;
            for (const auto& q : questions)
                incompatible += JorvexReasons(*q).Compatible() ? 0 : 1;
            benchmark::DoNotOptimize(firstOf.data());
            benchmark::DoNotOptimize(incompatible);
        }
    })->Unit(benchmark::kMillisecond);
    // The find command's miss: every field of every question, as the search runs it.
    benchmark::RegisterBenchmark(("SearchMiss/" + name).c_str(), [&questions](benchmark::State& state) {
        const TFoldedNeedle needle(kMissingText);
        const TFindSettings settings{kMissingText, true, true, true, true, TFindMode::FromStart};
        for (auto _ : state) {
            bool found = false;
            for (const auto& q : questions)
                found |= QuestionMatches(*q, needle, settings);
            if (found) {
                state.SkipWithError("the search text occurs in the set");
                break;
            }
        }
    })->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    const std::string extendedPath = QFile::encodeName(dir.filePath("extended.txt")).toStdString();
    const std::string crowdedPath = QFile::encodeName(dir.filePath("crowded.txt")).toStdString();
    WriteBenchSet(extendedPath, DefaultBenchQuestions, TqmBenchVariant::Extended);
    WriteBenchSet(crowdedPath, DefaultBenchQuestions, TqmBenchVariant::Crowded);
    const TqmQuestionList extended = MakeBenchQuestions(DefaultBenchQuestions, TqmBenchVariant::Extended);
    std::printf("sets of %d questions\n", DefaultBenchQuestions);

    RegisterFile("extended", extendedPath);
    RegisterFile("crowded", crowdedPath);
    RegisterAnalysis("extended", extended);

    TqmRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    reporter.PrintRatio("Check/extended", "Load/extended", 2);
    reporter.PrintRatio("Check/crowded", "Load/crowded", 2);
    reporter.PrintRatio("Analyse/extended", "SearchMiss/extended", 1);
    return 0;
}
