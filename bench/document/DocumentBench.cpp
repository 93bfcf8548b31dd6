// Search and cursor moves on a full set, each against a baseline measured in
// the same run; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchTriviaSet.h"
#include "TriviaDocument.h"

namespace {

// Not in the generated sets, yet its first letters start many words there.
const std::string MissingText = "wonderland";

// A window that only holds its fields, as cheap as a window can be.
class TBenchView : public ITriviaView {
public:
    std::string CategoryText() const override { return category_; }
    void SetCategoryText(const std::string& text) override { category_ = text; }
    std::vector<std::string> QuestionLines() const override { return question_; }
    void SetQuestionLines(const std::vector<std::string>& lines) override { question_ = lines; }
    std::string AnswerText() const override { return answer_; }
    void SetAnswerText(const std::string& text) override { answer_ = text; }
    std::vector<std::string> MoreLines() const override { return more_; }
    void SetMoreLines(const std::vector<std::string>& lines) override { more_ = lines; }
    std::string MessageText() const override { return message_; }
    void SetMessageText(const std::string& text) override { message_ = text; }
    void SetHeading(const std::string&) override {}
    void SetTitle(const std::string&) override {}
    void SetFieldsVisible(bool visible) override { visible_ = visible; }
    bool FieldsVisible() const override { return visible_; }
    void SetTextEncoding(TTextEncoding) override {}
    void ReportUnstorable(const std::u32string&) override {}
    bool Confirm(const std::string&) override { return false; }
    void ShowError(const std::string&) override {}
    void ShowInformation(const std::string&) override {}
    void Beep() override {}
    void BeginWait() override {}
    void EndWait() override {}
    std::optional<std::string> RunOpenDialog(const std::string&) override { return std::nullopt; }
    std::optional<std::string> RunSaveDialog(const std::string&) override { return std::nullopt; }
    std::optional<TFindSettings> RunFindDialog(const TFindSettings&) override { return std::nullopt; }
    std::optional<int> RunGotoDialog(int, int, int) override { return std::nullopt; }
    void RunCompatibilityDialog(const std::function<std::string()>&) override {}

private:
    std::string category_, answer_, message_;
    std::vector<std::string> question_, more_;
    bool visible_ = false;
};

struct TBenchDocument {
    explicit TBenchDocument(int count) : document(view, clip) {
        document.Questions = MakeBenchQuestions(count);
        document.ShowQuestion(0);
    }
    TBenchView view;
    TCopyBuffer clip;
    TTriviaDocument document;
};

constexpr char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The plainest case-insensitive scan of a field.
bool PlainContains(const std::string& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                       [](char a, char b) { return FoldAscii(a) == b; }) != haystack.end();
}

void BM_SearchMissAllFields(benchmark::State& state) {
    TBenchDocument bench(DefaultBenchQuestions);
    bench.document.Find = {MissingText, true, true, true, true, TFindMode::FromStart};
    for (auto _ : state) {
        if (bench.document.SearchQuestions(TSearchTrigger::F2)) {
            state.SkipWithError("the search text occurs in the set");
            break;
        }
    }
}
BENCHMARK(BM_SearchMissAllFields)->Unit(benchmark::kMillisecond);

void BM_BaselineScanAllFields(benchmark::State& state) {
    const TqmQuestionList questions = MakeBenchQuestions(DefaultBenchQuestions);
    for (auto _ : state) {
        bool found = false;
        for (const auto& q : questions) {
            found |= PlainContains(q->Category, MissingText) || PlainContains(q->Question, MissingText);
            for (const std::string& answer : q->Answers) found |= PlainContains(answer, MissingText);
            found |= PlainContains(q->Message, MissingText);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BaselineScanAllFields)->Unit(benchmark::kMillisecond);

// Forth and back between two questions: the work of a move, with the same
// questions in the cache whatever the size of the set.
void BM_NextAndBack(benchmark::State& state) {
    TBenchDocument bench(static_cast<int>(state.range(0)));
    bench.document.ShowQuestion(5);
    for (auto _ : state) {
        bench.document.NextQuestion();
        bench.document.PreviousQuestion();
    }
}
BENCHMARK(BM_NextAndBack)->Arg(10)->Arg(DefaultBenchQuestions);

// Round the whole set: every move meets a question not yet in the cache.
void BM_NextRound(benchmark::State& state) {
    TBenchDocument bench(static_cast<int>(state.range(0)));
    for (auto _ : state) bench.document.NextQuestion();
}
BENCHMARK(BM_NextRound)->Arg(10)->Arg(DefaultBenchQuestions);

// Keeps each benchmark's CPU time per iteration (others share the machine) for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // A goal of 0 prints the ratio for information only.
    void PrintRatio(const char* label, const std::string& measured, const std::string& baseline,
                    double goal) const {
        const auto m = times_.find(measured);
        const auto b = times_.find(baseline);
        if (m == times_.end() || b == times_.end() || b->second <= 0) return;
        const double ratio = m->second / b->second;
        if (goal <= 0) {
            std::printf("%-44s %6.2fx  (for information)\n", label, ratio);
            return;
        }
        std::printf("%-44s %6.2fx  (goal: at most %.1fx) %s\n", label, ratio, goal,
                    ratio <= goal ? "ok" : "MISSED");
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (same run):\n");
    reporter.PrintRatio("search miss / plain case-insensitive scan", "BM_SearchMissAllFields",
                        "BM_BaselineScanAllFields", 3.0);
    std::string full = "/";
    full += std::to_string(DefaultBenchQuestions);
    reporter.PrintRatio("move on 65535 questions / move on 10", "BM_NextAndBack" + full, "BM_NextAndBack/10",
                        1.2);
    reporter.PrintRatio("round of 65535 / round of 10 (cache misses)", "BM_NextRound" + full,
                        "BM_NextRound/10", 0);
    benchmark::Shutdown();
    return 0;
}
