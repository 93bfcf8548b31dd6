// Shared checks of the fuzz targets: a broken promise aborts the run.
#pragma once

#include "TriviaTestSupport.h"
#include "qmTrivia.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// A question whose text, as the writer writes it (its empty lines left out),
// the reader gives back unchanged: nothing at either end that it trims.
inline bool ReadsBackAsWritten(const TqmTriviaQuestion& q)
{
    const std::string text = WrittenQuestion(q.Question());
    return !text.empty() && TrimView(text) == text;
}

inline bool SameTexts(const TqmTriviaQuestion& a, const TqmTriviaQuestion& b)
{
    return a.Category() == b.Category() && a.Question() == b.Question() &&
           std::ranges::equal(a.Answers(), b.Answers()) && a.Message() == b.Message();
}
