// The writer's quick test of a question, for a reader that knows the sizes
// and bytes of a question's texts before it places the question: a question
// that passes is one the writer surely takes, so its full check is spared.
#pragma once

#include <cstddef>

#include "TriviaLineFormat.h"

// The writer's first two delimiters: a question that lacks either byte
// leaves the writer a delimiter.
inline constexpr char TriviaFirstDelimiter = '/';
inline constexpr char TriviaSecondDelimiter = '\\';

// At least the length of a record line whose texts (category, question,
// answers and message) hold textBytes bytes in all, with answers answers,
// whatever its delimiter: no text grows on its way into the line, and the
// delimiters add six at most beside one an answer.
constexpr std::size_t TriviaLineBound(std::size_t textBytes, std::size_t answers)
{
    return 6 + textBytes + answers;
}

// What the quick test asks of a question's texts.
struct TqmLineFacts {
    std::size_t textBytes = 0;  // of category, question, answers and message together
    std::size_t answers = 0;
    bool firstDelimiter = false;   // some text holds TriviaFirstDelimiter
    bool secondDelimiter = false;  // some text holds TriviaSecondDelimiter
    bool strayLineBreak = false;   // a CR anywhere, or an LF outside the question
};

// Whether the writer surely takes a question of these facts: its line
// within MaxRecordBytes, a delimiter left and no stray line break. A
// question that fails may still be taken; only the writer's full check
// tells. Inline: a reader asks it of every question.
inline bool TriviaSurelyWritten(const TqmLineFacts& facts)
{
    return TriviaLineBound(facts.textBytes, facts.answers) <= static_cast<std::size_t>(MaxRecordBytes) &&
           !(facts.firstDelimiter && facts.secondDelimiter) && !facts.strayLineBreak;
}
