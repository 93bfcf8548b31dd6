// Search and cursor moves on a full set, each against a baseline measured in
// the same run; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BenchTriviaSet.h"
#include "TriviaDocument.h"

namespace {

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
    std::optional<TFileName> RunOpenDialog(const std::string&) override { return std::nullopt; }
    std::optional<TFileName> RunSaveDialog(const std::string&) override { return std::nullopt; }
    std::optional<TFindSettings> RunFindDialog(const TFindSettings&) override { return std::nullopt; }
    std::optional<int> RunGotoDialog(int, int, int) override { return std::nullopt; }
    void RunCompatibilityDialog(const std::function<std::string()>&) override {}

private:
    std::string category_, answer_, message_;
    std::vector<std::string> question_, more_;
    bool visible_ = false;
};

struct TBenchDocument {
    explicit TBenchDocument(int count) : document(view, clip)
    {
        document.Questions = MakeBenchQuestions(count);
        document.ShowQuestion(0);
    }
    TBenchView view;
    TCopyBuffer clip;
    TTriviaDocument document;
};

constexpr char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The plainest case-insensitive scan of a field.
bool PlainContains(const std::string& haystack, const std::string& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                       [](char a, char b) { return FoldAscii(a) == b; }) != haystack.end();
}

void BM_SearchMissAllFields(benchmark::State& state)
{
    TBenchDocument bench(DefaultBenchQuestions);
    bench.document.Find = {BenchMissingText, true, true, true, true, TFindMode::FromStart};
    for (auto _ : state) {
        if (bench.document.SearchQuestions(TFindMode::FromStart)) {
            state.SkipWithError("the search text occurs in the set");
            break;
        }
    }
}
BENCHMARK(BM_SearchMissAllFields)->Unit(benchmark::kMillisecond);

void BM_BaselineScanAllFields(benchmark::State& state)
{
    const TqmQuestionList questions = MakeBenchQuestions(DefaultBenchQuestions);
    for (auto _ : state) {
        bool found = false;
        for (const auto& q : questions) {
            found |= PlainContains(q->Category, BenchMissingText) || PlainContains(q->Question, BenchMissingText);
            for (const std::string& answer : q->Answers)
                found |= PlainContains(answer, BenchMissingText);
            found |= PlainContains(q->Message, BenchMissingText);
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
