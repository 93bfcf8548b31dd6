// Realistic question sets for the benchmarks.
#pragma once

#include "qmTrivia.h"

#include <string>

enum class TqmBenchVariant {
    Plain,     // one-line questions, no messages
    Extended,  // some multi-line questions and some messages
    Crowded,   // texts that hold most of the delimiter candidates
};

inline constexpr int DefaultBenchQuestions = 65535;

// Not in any generated set, yet its first letters start many words there:
// a search for it looks at every field of every question.
inline const std::string BenchMissingText = "wonderland";

// The same count, variant and seed always give the same set.
TqmQuestionList MakeBenchQuestions(int count = DefaultBenchQuestions,
                                   TqmBenchVariant variant = TqmBenchVariant::Extended, unsigned seed = 1);

// Writes such a set to fileName as a trivia file; throws ETriviaError.
void WriteBenchSet(const std::string& fileName, int count = DefaultBenchQuestions,
                   TqmBenchVariant variant = TqmBenchVariant::Extended, unsigned seed = 1);
