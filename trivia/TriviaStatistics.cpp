// The figures of a set, in one pass over its questions beside the duplicate rule.
#include "TriviaStatistics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "TriviaAnalysis.h"
#include "TriviaEncoding.h"
#include "TriviaText.h"
#include "TriviaWrite.h"

namespace {

// Orders names by their bytes with A to Z folded to lowercase, comparing as unsigned so bytes from
// 128 on sort after ASCII. Names that are equal once folded fall back to the plain byte order, so
// no two different names tie: "Apple" against "apple" is neither less nor greater folded, and 'A'
// (65) below 'a' (97) puts "Apple" first.
bool FoldedNameLess(std::string_view a, std::string_view b)
{
    const auto folded = [](char c) { return static_cast<unsigned char>(LowerAsciiChar(c)); };
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                   [&folded](char x, char y) { return folded(x) < folded(y); });
    const bool greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                      [&folded](char x, char y) { return folded(x) < folded(y); });
    return less || (!greater && a < b);
}

std::vector<TqmCategoryCount> SortedCategories(const std::unordered_map<std::string_view, std::size_t>& counts)
{
    std::vector<TqmCategoryCount> categories;
    categories.reserve(counts.size());
    // The names are copied because the map's keys are views into the questions' texts.
    for (const auto& [name, count] : counts)
        categories.push_back({std::string(name), count});
    // The category with the most questions comes first; among equal counts the names go A to Z,
    // folded.
    std::sort(categories.begin(), categories.end(), [](const TqmCategoryCount& a, const TqmCategoryCount& b) {
        return a.count != b.count ? a.count > b.count : FoldedNameLess(a.name, b.name);
    });
    return categories;
}

// The question text is passed in because the caller has already fetched it.
bool QuestionIsUtf8(const TqmTriviaQuestion& q, std::string_view question)
{
    if (!IsValidUtf8(q.Category()) || !IsValidUtf8(question) || !IsValidUtf8(q.Message()))
        return false;
    for (const std::string_view answer : q.Answers())
        if (!IsValidUtf8(answer))
            return false;
    return true;
}

// firstOf[i] is the index of the question that i repeats, or i itself. For firstOf {0,0,2,0,2},
// entries 1, 3 and 4 each add a repeat, making 3, and the first of each group is marked once, at 0
// and at 2, making 2 groups.
void CountDuplicates(const TqmQuestionList& questions, TqmSetStatistics& stats)
{
    const std::vector<int> firstOf = FirstOfDuplicates(questions);
    std::vector<bool> grouped(firstOf.size(), false);
    for (std::size_t i = 0; i < firstOf.size(); ++i) {
        const auto first = static_cast<std::size_t>(firstOf[i]);
        if (first == i)
            continue;
        ++stats.duplicateRepeats;
        if (!grouped[first]) {
            grouped[first] = true;
            ++stats.duplicateGroups;
        }
    }
}

}  // namespace

TqmSetStatistics ComputeStatistics(const TqmQuestionList& questions, const TqmSimilarResult* similar)
{
    TqmSetStatistics stats;
    stats.questions = questions.size();
    // This is filled in even for an empty set, which returns just below.
    if (similar)
        stats.similarQuestions = similar->Count();
    // The rest reads front() and the lengths' middle, neither of which exists for an empty list.
    if (questions.empty())
        return stats;
    std::unordered_map<std::string_view, std::size_t> categories;
    std::vector<std::size_t> lengths;
    lengths.reserve(questions.size());
    std::size_t answers = 0;
    std::size_t bytes = 0;
    // The minimum is seeded from the first question so that it does not stay at its initial 0. The
    // maximum may start at 0 because a count is never below it.
    stats.answersMin = questions.front()->AnswerCount();
    for (const auto& q : questions) {
        ++categories[q->Category()];
        const int count = q->AnswerCount();
        answers += static_cast<std::size_t>(count);
        stats.answersMin = std::min(stats.answersMin, count);
        stats.answersMax = std::max(stats.answersMax, count);
        // The count is clamped into the histogram's bars: 0 answers fall into the first bar with
        // one, and any count past the last bar lands in it.
        const std::size_t bar = std::clamp<std::size_t>(static_cast<std::size_t>(count), 1, AnswerHistogramSize) - 1;
        ++stats.answerHistogram[bar];
        const std::string_view question = q->Question();
        const std::size_t length = question.size();
        lengths.push_back(length);
        bytes += length;
        stats.jorvexCompatible += JorvexReasons(*q).Compatible() ? 1 : 0;
        stats.notUtf8 += QuestionIsUtf8(*q, question) ? 0 : 1;
    }
    const auto n = static_cast<double>(questions.size());
    stats.answersMean = static_cast<double>(answers) / n;
    stats.lengthMean = static_cast<double>(bytes) / n;
    const auto [shortest, longest] = std::minmax_element(lengths.begin(), lengths.end());
    stats.lengthMin = *shortest;
    stats.lengthMax = *longest;
    // (size - 1) / 2 picks the lower middle: for 4 lengths it is index 1, the second smallest.
    // nth_element reorders lengths, which nothing reads afterwards.
    const auto middle = lengths.begin() + static_cast<std::ptrdiff_t>((lengths.size() - 1) / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    stats.lengthMedian = *middle;
    stats.categories = SortedCategories(categories);
    CountDuplicates(questions, stats);
    stats.extended = FormatVersion(questions) == TqmFormatVersion::Extended;
    return stats;
}
