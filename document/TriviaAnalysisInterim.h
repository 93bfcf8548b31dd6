// Duplicate questions and the Jorvex limits of a set, as the trivia layer
// will share them; this header stands in for it until then.
#pragma once

#include <string>
#include <vector>

#include "qmTrivia.h"

// For each question, the index of the first question of the list with the
// same text (trimmed, A to Z lowercased, runs of spaces and line breaks made
// one space): its own index when no earlier question has it.
std::vector<int> FirstOfDuplicates(const TqmQuestionList& questions);

inline constexpr int MaxJorvexAnswers = 6;

// Why a question exceeds the limits of Jorvex.
struct TqmJorvexReasons {
    int lines = 1;
    bool message = false;
    int answers = 0;

    bool Compatible() const;
    // "2 lines", "has a message", "7 answers", joined by ", ".
    std::string Text() const;
};

TqmJorvexReasons JorvexReasons(const TqmTriviaQuestion& q);
