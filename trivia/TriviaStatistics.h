// The figures of a whole set at a glance: what it holds, how its answers and
// question lengths spread, and how many questions repeat or resemble others.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "TriviaQuestion.h"
#include "TriviaSimilar.h"

struct TqmCategoryCount {
    std::string name;  // the category's bytes as stored
    std::size_t count = 0;
};

// Counts of answers per question: one to six, then more.
inline constexpr std::size_t AnswerHistogramSize = MaxJorvexAnswers + 1;

struct TqmSetStatistics {
    std::size_t questions = 0;
    std::vector<TqmCategoryCount> categories;  // the most questions first, then by name, A to Z folded
    int answersMin = 0;
    int answersMax = 0;
    double answersMean = 0;
    std::array<std::size_t, AnswerHistogramSize> answerHistogram{};  // [0] one answer .. [5] six, [6] more
    // Bytes of the question text; the median of an even count is the lower middle one.
    std::size_t lengthMin = 0;
    std::size_t lengthMedian = 0;
    std::size_t lengthMax = 0;
    double lengthMean = 0;
    std::size_t jorvexCompatible = 0;
    std::size_t duplicateGroups = 0;
    std::size_t duplicateRepeats = 0;  // questions that repeat an earlier one: all in a group but its first
    // Questions similar to an earlier one; only when the similar search's result was given.
    std::optional<std::size_t> similarQuestions;
    bool extended = false;    // the variant Save would write
    std::size_t notUtf8 = 0;  // questions with a text that is not valid UTF-8
};

// similar, when given, is FindSimilarQuestions of the same list: the search
// takes far longer than the figures, so a caller runs it when it wants it.
TqmSetStatistics ComputeStatistics(const TqmQuestionList& questions, const TqmSimilarResult* similar = nullptr);
