// Checking a full set against loading it, and the duplicate and Jorvex
// analysis of a full set against a search miss over it, in one run; prints
// the ratios after the Google Benchmark table.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include "BenchSupport.h"
#include "BenchTriviaSet.h"
#include "TriviaAnalysis.h"
#include "TriviaCheck.h"
#include "TriviaSearch.h"

namespace {

void RegisterFile(const std::string& name, const std::string& path)
{
    // Registers "Load/name" for the same file, the baseline that PrintRatio divides "Check/name"
    // by.
    RegisterLoad(name, path);
    benchmark::RegisterBenchmark(("Check/" + name).c_str(), [path](benchmark::State& state) {
        // Held in an optional so FreeUntimed can destroy the check outside the timing, before the
        // next timed emplace.
        std::optional<TqmFileCheck> check;
        for (auto _ : state) {
            check.emplace(CheckTriviaFile(TFileName(path)));
            // Reading the questions keeps the check from being optimised away.
            benchmark::DoNotOptimize(check->questions.data());
            FreeUntimed(state, [&check] { check.reset(); });
        }
    })->Unit(benchmark::kMillisecond);
}

void RegisterAnalysis(const std::string& name, const TqmQuestionList& questions)
{
    // questions is captured by reference, so the list must live until RunSpecifiedBenchmarks
    // returns, as extended in main does.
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
        const TFoldedNeedle needle(BenchMissingText);
        const TFindSettings settings{BenchMissingText, true, true, true, true, TFindMode::FromStart};
        for (auto _ : state) {
            bool found = false;
            for (const auto& q : questions)
                found |= QuestionMatches(*q, needle, settings);
            // A hit means the iteration was not a full miss: the run is marked failed, ReportRuns
            // leaves it out, and PrintRatio then prints nothing for it.
            if (found) {
                state.SkipWithError("the search text occurs in the set");
                break;
            }
        }
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The directory and its files last until main returns, so every benchmark finds them.
    QTemporaryDir dir;
    // encodeName gives the path in the file system's local encoding, the bytes TFileName takes.
    const std::string extendedPath = QFile::encodeName(dir.filePath("extended.txt")).toStdString();
    const std::string crowdedPath = QFile::encodeName(dir.filePath("crowded.txt")).toStdString();
    // The extended set stays in memory for the analysis and is also written for the check; the
    // crowded set exists only on disk.
    const TqmQuestionList extended = MakeBenchQuestions(DefaultBenchQuestions, TqmBenchVariant::Extended);
    SaveTrivia(extended, TFileName(extendedPath));
    WriteBenchSet(crowdedPath, DefaultBenchQuestions, TqmBenchVariant::Crowded);
    std::printf("sets of %d questions\n", DefaultBenchQuestions);

    RegisterFile("extended", extendedPath);
    RegisterFile("crowded", crowdedPath);
    RegisterAnalysis("extended", extended);

    // CPU time: others share the machine.
    TqmRatioReporter reporter(TqmBenchClock::Cpu, 24);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Checking may take at most twice the load: Check 30 ms over Load 12 ms prints 2.50 and
    // MISSED.
    reporter.PrintRatio("Check/extended", "Load/extended", 2);
    reporter.PrintRatio("Check/crowded", "Load/crowded", 2);
    reporter.PrintRatio("Analyse/extended", "SearchMiss/extended", 1);
    return 0;
}
