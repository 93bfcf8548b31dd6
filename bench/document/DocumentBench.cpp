// Search and cursor moves on a full set, each against a baseline measured in
// the same run; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "BenchSupport.h"
#include "BenchTriviaSet.h"
#include "BenchView.h"
#include "TriviaDocument.h"

namespace {

// A document holding a set of count questions, loaded from its file.
struct TBenchDocument {
    explicit TBenchDocument(int count) : document(view, clip)
    {
        const std::string path = folder.filePath(QStringLiteral("bench.trivia")).toStdString();
        WriteBenchSet(path, count);
        document.LoadFile(TFileName(path));
        document.ShowQuestion(0);
    }
    QTemporaryDir folder;
    TBenchView view;
    TCopyBuffer clip;
    TTriviaDocument document;
};

constexpr char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The plainest case-insensitive scan of a field.
bool PlainContains(std::string_view haystack, const std::string& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                       [](char a, char b) { return FoldAscii(a) == b; }) != haystack.end();
}

void BM_SearchMissAllFields(benchmark::State& state)
{
    TBenchDocument bench(DefaultBenchQuestions);
    RunSearchMisses(state, bench.document);
}
BENCHMARK(BM_SearchMissAllFields)->Unit(benchmark::kMillisecond);

void BM_BaselineScanAllFields(benchmark::State& state)
{
    const TqmQuestionList questions = MakeBenchQuestions(DefaultBenchQuestions);
    for (auto _ : state) {
        bool found = false;
        for (const auto& q : questions) {
            found |= PlainContains(q->Category(), BenchMissingText) || PlainContains(q->Question(), BenchMissingText);
            for (const std::string_view answer : q->Answers())
                found |= PlainContains(answer, BenchMissingText);
            found |= PlainContains(q->Message(), BenchMissingText);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BaselineScanAllFields)->Unit(benchmark::kMillisecond);

// Forth and back between two questions: the work of a move, with the same
// questions in the cache whatever the size of the set.
void BM_NextAndBack(benchmark::State& state)
{
    TBenchDocument bench(static_cast<int>(state.range(0)));
    bench.document.ShowQuestion(5);
    for (auto _ : state) {
        bench.document.NextQuestion();
        bench.document.PreviousQuestion();
    }
}
BENCHMARK(BM_NextAndBack)->Arg(10)->Arg(DefaultBenchQuestions);

// Round the whole set: every move meets a question not yet in the cache.
void BM_NextRound(benchmark::State& state)
{
    TBenchDocument bench(static_cast<int>(state.range(0)));
    for (auto _ : state)
        bench.document.NextQuestion();
}
BENCHMARK(BM_NextRound)->Arg(10)->Arg(DefaultBenchQuestions);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // CPU time: others share the machine.
    TqmRatioReporter reporter(TqmBenchClock::Cpu, 44);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (same run):\n");
    reporter.PrintLabelledRatio("search miss / plain case-insensitive scan", "BM_SearchMissAllFields",
                                "BM_BaselineScanAllFields", 3.0);
    std::string full = "/";
    full += std::to_string(DefaultBenchQuestions);
    reporter.PrintLabelledRatio("move on 65535 questions / move on 10", "BM_NextAndBack" + full, "BM_NextAndBack/10",
                                1.2);
    reporter.PrintLabelledRatio("round of 65535 / round of 10 (cache misses)", "BM_NextRound" + full, "BM_NextRound/10",
                                0);
    benchmark::Shutdown();
    return 0;
}
