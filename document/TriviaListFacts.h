// What the question list shows and filters beside the texts of a set: worked
// out once per change of the set, and kept small, since a set may hold
// 65,535 questions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TriviaAnalysisInterim.h"
#include "qmTrivia.h"

// The problems of every question of a set: the limits of Jorvex it exceeds,
// and the earlier question with the same text. Eight bytes a question.
class TTriviaProblems {
public:
    void Recompute(const TqmQuestionList& questions);
    int Count() const { return static_cast<int>(firstOf_.size()); }

    // The first question with the same text; -1 when no earlier question has it.
    int DuplicateOf(int index) const;
    // questions is the list the problems were worked out for.
    TqmJorvexReasons Reasons(const TqmQuestionList& questions, int index) const;
    bool HasProblem(int index) const;
    // "2 lines, has a message, 7 answers, duplicate of 12" (numbers one-based);
    // empty for a question without problems.
    std::string Text(const TqmQuestionList& questions, int index) const;

private:
    std::vector<int> firstOf_;
    // Per question: answers in bits 0 to 15, lines in 16 to 30 (both held at
    // their largest value), a message in bit 31.
    std::vector<std::uint32_t> limits_;
};

// One category of a set. Its name is the category of its first question.
struct TCategoryCount {
    int firstIndex = 0;
    int count = 0;
};

// Each category of the set once, ordered by name with A to Z folded, then by bytes.
std::vector<TCategoryCount> CountCategories(const TqmQuestionList& questions);

// The filters of the question list; a question must pass all that are set.
struct TListFilter {
    std::string Text = {};                     // in any field, with the find command's case rule
    std::optional<std::string> Category = {};  // exactly this category
    bool OnlyProblems = false;

    bool Active() const { return !Text.empty() || Category.has_value() || OnlyProblems; }
    bool operator==(const TListFilter&) const = default;
};

// The indices of the questions that pass filter, in list order.
std::vector<int> FilterQuestions(const TqmQuestionList& questions, const TTriviaProblems& problems,
                                 const TListFilter& filter);
