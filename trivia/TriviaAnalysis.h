// What is known of a whole set at a glance: which questions repeat an earlier
// one, and why a question exceeds the limits of Jorvex. The command-line
// checker and the question list share these rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TriviaQuestion.h"

// The text by which two questions are the same: the question trimmed, the
// letters A to Z lowercased, and each run of spaces and line breaks (CR, LF)
// made a single space.
std::string DuplicateKey(std::string_view question);

// For each question, the index of the first question of the list with the
// same key: its own index when no earlier question has it. A later question
// of a group points to the first of the group.
std::vector<int> FirstOfDuplicates(const TqmQuestionList& questions);

// The groups of two or more questions with the same key, from the result of
// FirstOfDuplicates: each group in list order, the groups in the order of
// their first questions.
std::vector<std::vector<int>> DuplicateGroups(const std::vector<int>& firstOf);

// Why a question exceeds the limits of Jorvex. It holds no text, so a whole
// set can be looked at without allocating.
struct TqmJorvexReasons {
    int lines = 1;         // lines of the question text
    bool message = false;  // a message that is not blank
    int answers = 0;

    // The one statement of the limits; IsCompatibleQuestion asks it.
    bool Compatible() const;
    // "2 lines", "has a message", "7 answers", in that order, for the limits exceeded.
    std::vector<std::string> Reasons() const;
    // The reasons joined by ", "; empty for a compatible question.
    std::string Text() const;
};

TqmJorvexReasons JorvexReasons(const TqmTriviaQuestion& q);

// The Jorvex test of a whole set: how many questions exceed the limits, and
// the first of them (-1 when none does).
struct TCompatibility {
    bool allCompatible = true;
    int firstIndex = -1;
    int badCount = 0;
};

TCompatibility CheckCompatibility(const TqmQuestionList& questions);

// The test's outcome as the compatibility dialog words it; a set with an
// incompatible question is told that it is taken there.
std::string CompatibilityText(const TCompatibility& result);
