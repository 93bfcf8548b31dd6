// A window for the benchmarks of a document: it holds its fields and gives
// fixed answers, as cheap as a window can be.
#pragma once

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "BenchTriviaSet.h"
#include "TriviaDocument.h"
#include "TriviaView.h"

// Stores each field it is given and hands it back unchanged, so a document that writes a question
// to the view and reads it back sees the same text. Headings, titles, encodings, messages and
// waits are dropped, and every dialog but the open one returns no answer.
class TBenchView : public ITriviaView {
public:
    // Every Confirm answers confirm; the open dialog answers openAnswer.
    explicit TBenchView(bool confirm = false, std::optional<TFileName> openAnswer = std::nullopt)
        : confirm_(confirm), openAnswer_(std::move(openAnswer))
    {}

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
    // One answer for every question asked: with the default of false, each confirmation the
    // document asks for is declined.
    bool Confirm(const std::string&) override { return confirm_; }
    void ShowError(const std::string&) override {}
    void ShowInformation(const std::string&) override {}
    void Beep() override {}
    void BeginWait() override {}
    void EndWait() override {}
    // The same file on every call; none by default.
    std::optional<TFileName> RunOpenDialog(const std::string&) override { return openAnswer_; }
    std::optional<TFileName> RunSaveDialog(const std::string&) override { return std::nullopt; }
    std::optional<TFindSettings> RunFindDialog(const TFindSettings&) override { return std::nullopt; }
    std::optional<int> RunGotoDialog(int, int, int) override { return std::nullopt; }
    void RunCompatibilityDialog(const std::function<std::string()>&) override {}

private:
    bool confirm_;
    std::optional<TFileName> openAnswer_;
    std::string category_, answer_, message_;
    std::vector<std::string> question_, more_;
    // The fields stay hidden until the document calls SetFieldsVisible.
    bool visible_ = false;
};

// Times the find command's miss: BenchMissingText looked for in every field
// of every question of the document, from the start.
inline void RunSearchMisses(benchmark::State& state, TTriviaDocument& document)
{
    // Set once before the loop, so every iteration searches from the start with the same settings.
    document.SetFindSettings({BenchMissingText, true, true, true, true, TFindMode::FromStart});
    for (auto _ : state) {
        // A hit means the iterations no longer time a full miss, so the run is marked failed and
        // stops; the reporter drops failed runs, so no ratio uses it.
        if (document.SearchQuestions(TFindMode::FromStart)) {
            state.SkipWithError("the search text occurs in the set");
            break;
        }
    }
}
