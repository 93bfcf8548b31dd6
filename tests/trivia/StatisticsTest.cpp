/*
 * Checks the set figures that ComputeStatistics derives from a list of questions, one table case
 * at a time. Each case gives its questions by category, text, answer count and message, and
 * QuestionsOf expands the count into placeholder answers. FindSimilarQuestions runs first and its
 * result is handed to ComputeStatistics. The test then compares every figure with the case. A
 * second call without the similar result checks that the similar figure is left unset.
 */
#include "TriviaStatistics.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the number of answers is kept, since the figures depend on how many answers a question has
// and not on their texts.
struct TqmQuestionText {
    std::string category;
    std::string question;
    int answers;
    std::string message;
};

// Expected figures for one list; categories are in the order the statistics report them, largest
// count first.
struct StatisticsCase {
    const char* name;
    std::vector<TqmQuestionText> questions;
    std::vector<std::pair<std::string, std::size_t>> categories;
    std::vector<double> answers;  // min, mean, max
    // One bar per answer count. In the Plain case {2, 1, 0, 0, 0, 1, 1} counts two questions with
    // one answer, one with two and one with six, and the last bar holds the seven-answer question.
    std::array<std::size_t, AnswerHistogramSize> histogram;
    std::vector<double> lengths;  // min, median, mean, max
    std::size_t jorvexCompatible;
    // duplicateGroups counts sets of questions sharing a key, and duplicateRepeats counts the
    // copies beyond the first of each set, so Plain's three folded capital-of-France questions
    // give 1 and 2.
    std::size_t duplicateGroups;
    std::size_t duplicateRepeats;
    std::size_t similar;
    bool extended;
    std::size_t notUtf8;
};

// Answers are named answer 0, answer 1 and so on, so that answer texts never vary between cases.
TqmQuestionList QuestionsOf(const std::vector<TqmQuestionText>& texts)
{
    TqmQuestionList list;
    for (const TqmQuestionText& text : texts) {
        std::vector<std::string> answers;
        for (int i = 0; i < text.answers; ++i)
            answers.push_back("answer " + std::to_string(i));
        list.push_back(MakeQuestion(text.category, text.question, answers, text.message));
    }
    return list;
}

class SetStatistics : public testing::TestWithParam<StatisticsCase> {};

TEST_P(SetStatistics, Figures)
{
    const StatisticsCase& c = GetParam();
    const TqmQuestionList questions = QuestionsOf(c.questions);
    const TqmSimilarResult similar = FindSimilarQuestions(questions);
    // Passing the similar result is what fills similarQuestions; the last check calls without it.
    const TqmSetStatistics stats = ComputeStatistics(questions, &similar);
    EXPECT_EQ(stats.questions, c.questions.size());
    std::vector<std::pair<std::string, std::size_t>> categories;
    for (const TqmCategoryCount& category : stats.categories)
        categories.emplace_back(category.name, category.count);
    EXPECT_EQ(categories, c.categories);
    // The integer figures are widened to double so one vector compares with the case. The
    // comparison is exact, so expected means are written as the same quotient: answer counts 1, 2,
    // 7, 6 and 1 give 17.0 / 5.
    EXPECT_EQ((std::vector<double>{static_cast<double>(stats.answersMin), stats.answersMean,
                                   static_cast<double>(stats.answersMax)}),
              c.answers);
    EXPECT_EQ(stats.answerHistogram, c.histogram);
    // Plain lengths 30, 35, 30, 4 and 30 give minimum 4, median 30, sum 129 and maximum 35.
    // Extended lengths 4, 10, 6 and 5 sort to 4, 5, 6, 10, and the lower middle 5 is the median.
    EXPECT_EQ((std::vector<double>{static_cast<double>(stats.lengthMin), static_cast<double>(stats.lengthMedian),
                                   stats.lengthMean, static_cast<double>(stats.lengthMax)}),
              c.lengths);
    // In Plain only the seven-answer question breaks the Jorvex limits, giving 4. In Extended only
    // Three? passes, since the others have a message or two lines.
    EXPECT_EQ(stats.jorvexCompatible, c.jorvexCompatible);
    EXPECT_EQ(stats.duplicateGroups, c.duplicateGroups);
    EXPECT_EQ(stats.duplicateRepeats, c.duplicateRepeats);
    EXPECT_EQ(stats.similarQuestions, c.similar);
    EXPECT_EQ(stats.extended, c.extended);
    EXPECT_EQ(stats.notUtf8, c.notUtf8);
    // Without the similar result the figure stays unset rather than becoming zero.
    EXPECT_FALSE(ComputeStatistics(questions).similarQuestions.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetStatistics,
    testing::Values(StatisticsCase{"Empty", {}, {}, {0, 0, 0}, {}, {0, 0, 0, 0}, 0, 0, 0, 0, false, 0},
                    // Ties in the count go by name with A to Z folded; the bars end in "more".
                    StatisticsCase{"Plain",
                                   {{"b", "What is the capital of France?", 1, ""},
                                    {"B", "Which city is the capital of France", 2, ""},
                                    {"a", "what is the capital of FRANCE?", 7, ""},
                                    {"B", "Who?", 6, ""},
                                    {"c", "What is the capital of france?", 1, ""}},
                                   {{"B", 2}, {"a", 1}, {"b", 1}, {"c", 1}},
                                   {1, 17.0 / 5, 7},
                                   {2, 1, 0, 0, 0, 1, 1},
                                   {4, 30, 129.0 / 5, 35},
                                   4,
                                   1,
                                   2,
                                   1,
                                   false,
                                   0},
                    // The lower middle length is the median of an even count; a message or
                    // a second line needs the extended variant; a byte not UTF-8 in any text counts.
                    StatisticsCase{"Extended",
                                   {{"x", "One?", 1, "hint"},
                                    {"x", "Two\nlines?", 3, ""},
                                    {"caf\xe9", "Three?", 1, ""},
                                    {"x", "Four!", 1, "\xc3\xa9"}},
                                   {{"x", 3}, {"caf\xe9", 1}},
                                   {1, 1.5, 3},
                                   {3, 0, 1, 0, 0, 0, 0},
                                   {4, 5, 25.0 / 4, 10},
                                   1,
                                   0,
                                   0,
                                   0,
                                   true,
                                   1}),
    CaseName);

}  // namespace
