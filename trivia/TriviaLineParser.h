// The two parsers of a trivia line; ParseTriviaLine (TriviaLineFormat.h) is the one
// the reader uses.
#pragma once

#include "TriviaLineFormat.h"

#include <memory>
#include <string_view>

// The reader's rules applied step by step, for any line; ParseTriviaLine
// gives the same result faster.
TqmQuestionPtr ParseReferenceTriviaLine(std::string_view line, bool extended);
