// What the question list shows and filters beside the texts of a set: worked
// out once per change of the set, and kept small, since a set may hold
// 65,535 questions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TriviaAnalysis.h"
#include "TriviaRepair.h"
#include "qmTrivia.h"

// Questions similar to an earlier one, with that question, ascending.
using TSimilarPairs = std::vector<std::pair<int, int>>;
// The pairs of a search's result: for each question the earlier one it is
// similar to, or -1.
std::shared_ptr<const TSimilarPairs> SimilarPairs(const std::vector<int>& firstSimilar);

// Which questions have misspelled words, a bit each, and how to name the
// words of one of them as the list shows them ("captial, Whta", UTF-8). The
// words are named only for the rows shown: in a set where every question has
// one, a text each would cost more than the rest of the list.
struct TSpellingFound {
    std::vector<bool> misspelled;
    std::function<std::string(int)> words;
};

// The problems of every question of a set: the limits of Jorvex it exceeds,
// the earlier question with the same text and, once the similar search has
// given it, the earlier question it is similar to, and text garbled by an
// encoding. Two bytes a question, and eight more for each question that
// repeats or resembles an earlier one or holds garbled text.
class TTriviaProblems {
public:
    void Recompute(const TqmQuestionList& questions);
    int Count() const { return static_cast<int>(marks_.size()); }

    // The first question with the same text; -1 when no earlier question has it.
    int DuplicateOf(int index) const;
    // The similar search's result for the questions of the last Recompute: for
    // each question the first earlier one it is similar to, or -1. A result of
    // another length is not theirs and is ignored; Recompute forgets it.
    void SetSimilar(const std::vector<int>& firstSimilar);
    // The same result as the questions similar to an earlier one, with that
    // question, ascending; questions is the size of the set searched.
    void SetSimilar(std::size_t questions, std::shared_ptr<const TSimilarPairs> pairs);
    // The first earlier question it is similar to; -1 when none, or before SetSimilar.
    int SimilarTo(int index) const;
    // The spell check's result for the questions of the last Recompute, for a
    // set of questions questions; ignored as SetSimilar ignores another
    // length, and forgotten by Recompute.
    void SetSpelling(std::size_t questions, std::shared_ptr<const TSpellingFound> found);
    // Whether a question has misspelled words; false before SetSpelling.
    bool HasMisspelled(int index) const;
    // Its misspelled words; empty when none, or before SetSpelling.
    std::string MisspelledWords(int index) const;
    // questions is the list the problems were worked out for.
    TqmJorvexReasons Reasons(const TqmQuestionList& questions, int index) const;
    bool HasProblem(int index) const;
    // Whether another question has the same text, earlier or later.
    bool HasDuplicate(int index) const;
    // "2 lines, has a message, 7 answers, duplicate of 12, similar to 34,
    // spelling: captial, Whta" (numbers one-based); empty for a question
    // without problems.
    std::string Text(const TqmQuestionList& questions, int index) const;

    // The text flaws of the questions of the last Recompute, read in
    // encoding; Recompute forgets them.
    void RecomputeTextFlaws(const TqmQuestionList& questions, TTextEncoding encoding);
    TTextFlaws TextFlaws(int index) const;

private:
    // Per question: answers in bits 0 to 6 and lines in bits 7 to 13, each
    // held at 127; a message in bit 14, a repeated text in bit 15.
    std::vector<std::uint16_t> marks_;
    // The questions that repeat an earlier one, in list order, with the first of their group.
    std::vector<std::pair<int, int>> duplicates_;
    // The first question of each group, ascending.
    std::vector<int> firsts_;
    // The questions similar to an earlier one, in list order, with that
    // question; shared with the search's owner, which keeps them too.
    std::shared_ptr<const TSimilarPairs> similar_;
    // The questions with text flaws, ascending, with their flaws: few in a
    // set, so kept apart from the marks.
    std::vector<std::pair<int, TTextFlaws>> textFlaws_;
    std::shared_ptr<const TSpellingFound> spelling_;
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
    // Questions whose text another question repeats, the first of each group included.
    bool OnlyDuplicates = false;
    bool OnlySimilar = false;   // similar to an earlier question
    bool OnlySpelling = false;  // with misspelled words

    bool Active() const
    {
        return !Text.empty() || Category.has_value() || OnlyProblems || OnlyDuplicates || OnlySimilar || OnlySpelling;
    }
    bool operator==(const TListFilter&) const = default;
};

// The indices of the questions that pass filter, in list order.
std::vector<int> FilterQuestions(const TqmQuestionList& questions, const TTriviaProblems& problems,
                                 const TListFilter& filter);

// Of the questions shown, those that repeat a shown question with a lower
// number: every duplicate but the first of each group. Ascending.
std::vector<int> RepeatsAmong(const TTriviaProblems& problems, std::vector<int> shown);

// "1 question", "12 questions": a count of questions as the list and its commands word it.
std::string QuestionCountText(std::size_t count);
