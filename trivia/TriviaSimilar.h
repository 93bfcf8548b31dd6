// Questions asked twice in other words: the similarity of two question texts
// and the search for similar questions over a whole set.
//
// A word is a run of the bytes a to z, A to Z, 0 to 9 and every byte from
// 0x80 up; every other byte (spaces, line breaks, punctuation, control
// characters) ends a word. A to Z are folded to a to z and nothing else is,
// so a letter of any 8-bit encoding, or any UTF-8 sequence, is part of a word
// as it stands, and the rule needs no encoding.
//
// The score of two texts is the number of words they share divided by the
// number of words of the shorter one. Words count with their repeats (the
// intersection of the two multisets): "the" twice in each text is two shared
// words, "the" twice in one and once in the other is one. Two texts are
// similar when the shorter one has at least MinSimilarWords words and the
// score reaches the threshold.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TriviaQuestion.h"

inline constexpr double DefaultSimilarScore = 0.8;
inline constexpr int MinSimilarWords = 4;

// The words of text, folded, in order.
std::vector<std::string> SimilarityWords(std::string_view text);

struct TqmSimilarity {
    int shared = 0;   // words in common, with their repeats
    int shorter = 0;  // the words of the shorter text
    double Score() const { return shorter > 0 ? static_cast<double>(shared) / shorter : 0.0; }
};

TqmSimilarity CompareQuestionTexts(std::string_view a, std::string_view b);
// threshold in (0, 1]; a score equal to it is similar.
bool AreSimilar(std::string_view a, std::string_view b, double threshold = DefaultSimilarScore);
// The shared words a shorter text of shorter words needs to reach threshold.
int SharedWordsNeeded(int shorter, double threshold);

struct TqmSimilarOptions {
    double threshold = DefaultSimilarScore;  // in (0, 1]
    // Only questions from this index on are looked up; the ones before it
    // still count as the earlier questions they may be similar to.
    std::size_t searchFrom = 0;
    // Only questions before this index count as earlier questions; the
    // default is every question. With searchFrom, it compares one part of a
    // list with another and not with itself.
    std::size_t partnersBefore = static_cast<std::size_t>(-1);
    // Called now and then with the questions looked up so far and all there
    // are to look up; returning false stops the search.
    std::function<bool(std::size_t done, std::size_t total)> progress;
};

// For each question, the first earlier question it is similar to.
struct TqmSimilarResult {
    std::vector<int> firstSimilar;  // its index, or -1
    std::vector<float> score;       // the score with that question, 0 without one
    bool complete = true;           // false: stopped by the progress callback

    // The questions similar to an earlier one.
    std::size_t Count() const;
};

// The search gives each question the first earlier question it is similar
// to, not every similar pair: that is what the question list and the
// checker show, and it keeps the result as long as the list whatever the
// set. It never compares all pairs. Each question's words, a repeat of a word
// counting as a word of its own, are ordered by rarity over the whole list.
// Two questions reach the threshold only if the shorter one, of s words,
// shares at least two of its first s - SharedWordsNeeded(s) + 2 rarest words
// with the other (one, where one shared word is enough), and those are among
// the first l - SharedWordsNeeded(s) + 2 of the other, of l words, too. So
// every question is indexed under its words and under that prefix; a
// question looks up the longer earlier ones under its prefix and the shorter
// ones under its words, counts how many words each candidate shares with it
// in those places on both sides, and compares exactly only those with
// enough, in list order, so that the first similar one found is the first
// there is.
//
// It finds every similar question, with two exceptions: at most
// MaxSimilarCandidates candidates with enough listed words are compared for
// one question, the earliest; and when a question's lists hold more than
// 2 * MaxSimilarCandidates entries, its candidates are taken in list order
// from at most 4 * MaxSimilarCandidates entries. A similar question beyond
// those is missed. Sets of real questions, whose
// rarest words are rare, stay below that; it keeps a set made of a few words
// over and over (every question the same four words, say) from taking
// quadratic time: there the first candidate is similar already.
//
// Questions the same by DuplicateKey are duplicates, not similar: a question
// that repeats an earlier one is left out of the search (the first of its
// group stands for it), and is never the question another is similar to.
// Memory grows with the words of the list, never with its pairs.
inline constexpr std::size_t MaxSimilarCandidates = 4096;

TqmSimilarResult FindSimilarQuestions(const TqmQuestionList& questions, const TqmSimilarOptions& options = {});
// The same over texts: questions, or their DuplicateKey, which finds the same.
TqmSimilarResult FindSimilarTexts(std::span<const std::string_view> texts, const TqmSimilarOptions& options = {});
