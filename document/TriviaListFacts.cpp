#include "TriviaListFacts.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "TriviaSearch.h"

namespace {

constexpr std::uint32_t MaxAnswers = 0xFFFF;
constexpr std::uint32_t MaxLines = 0x7FFF;
constexpr std::uint32_t MessageBit = 0x80000000u;

std::uint32_t Pack(const TqmJorvexReasons& reasons) {
    const auto answers = std::min(static_cast<std::uint32_t>(reasons.answers), MaxAnswers);
    const auto lines = std::min(static_cast<std::uint32_t>(reasons.lines), MaxLines);
    return answers | lines << 16 | (reasons.message ? MessageBit : 0);
}

bool FoldedLess(std::string_view a, std::string_view b) {
    const auto folded = [](char c) { return static_cast<unsigned char>(LowerAsciiChar(c)); };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&folded](char x, char y) { return folded(x) < folded(y); });
}

bool ByteLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

void TTriviaProblems::Recompute(const TqmQuestionList& questions) {
    firstOf_ = FirstOfDuplicates(questions);
    std::vector<std::uint32_t> limits(questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i)
        limits[i] = Pack(JorvexReasons(*questions[i]));
    limits_ = std::move(limits);
}

int TTriviaProblems::DuplicateOf(int index) const {
    if (index < 0 || index >= Count())
        return -1;
    const int first = firstOf_[static_cast<std::size_t>(index)];
    return first == index ? -1 : first;
}

TqmJorvexReasons TTriviaProblems::Reasons(const TqmQuestionList& questions, int index) const {
    if (index < 0 || index >= Count())
        return {};
    const std::uint32_t packed = limits_[static_cast<std::size_t>(index)];
    const TqmJorvexReasons reasons{static_cast<int>(packed >> 16 & MaxLines), (packed & MessageBit) != 0,
                                   static_cast<int>(packed & MaxAnswers)};
    // Counts held at their largest are taken afresh; no real question has them.
    const bool held = reasons.lines == static_cast<int>(MaxLines) || reasons.answers == static_cast<int>(MaxAnswers);
    if (held && index < static_cast<int>(questions.size()))
        return JorvexReasons(*questions[static_cast<std::size_t>(index)]);
    return reasons;
}

bool TTriviaProblems::HasProblem(int index) const {
    if (index < 0 || index >= Count())
        return false;
    const std::uint32_t packed = limits_[static_cast<std::size_t>(index)];
    const bool compatible = (packed & MaxAnswers) <= MaxJorvexAnswers && (packed >> 16 & MaxLines) <= 1 &&
                            (packed & MessageBit) == 0;
    return !compatible || DuplicateOf(index) >= 0;
}

std::string TTriviaProblems::Text(const TqmQuestionList& questions, int index) const {
    std::string text = Reasons(questions, index).Text();
    if (const int first = DuplicateOf(index); first >= 0)
        text += (text.empty() ? "duplicate of " : ", duplicate of ") + std::to_string(first + 1);
    return text;
}

std::vector<TCategoryCount> CountCategories(const TqmQuestionList& questions) {
    std::vector<TCategoryCount> counts;
    std::unordered_map<std::string_view, std::size_t> slotOf;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const auto [slot, fresh] = slotOf.try_emplace(questions[i]->Category, counts.size());
        if (fresh)
            counts.push_back({static_cast<int>(i), 0});
        ++counts[slot->second].count;
    }
    const auto name = [&questions](const TCategoryCount& c) -> std::string_view {
        return questions[static_cast<std::size_t>(c.firstIndex)]->Category;
    };
    std::sort(counts.begin(), counts.end(), [&name](const TCategoryCount& a, const TCategoryCount& b) {
        const std::string_view x = name(a);
        const std::string_view y = name(b);
        if (FoldedLess(x, y))
            return true;
        return !FoldedLess(y, x) && ByteLess(x, y);
    });
    return counts;
}

std::vector<int> FilterQuestions(const TqmQuestionList& questions, const TTriviaProblems& problems,
                                 const TListFilter& filter) {
    const TFoldedNeedle needle(filter.Text);
    const TFindSettings everyField{filter.Text, true, true, true, true, 0};
    std::vector<int> rows;
    rows.reserve(questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const TqmTriviaQuestion& q = *questions[i];
        if (filter.OnlyProblems && !problems.HasProblem(static_cast<int>(i)))
            continue;
        if (filter.Category && q.Category != *filter.Category)
            continue;
        if (!filter.Text.empty() && !QuestionMatches(q, needle, everyField))
            continue;
        rows.push_back(static_cast<int>(i));
    }
    rows.shrink_to_fit();
    return rows;
}
