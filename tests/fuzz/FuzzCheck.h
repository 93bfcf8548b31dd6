// Shared checks of the fuzz targets: a broken promise aborts the run.
#pragma once

#include "qmTrivia.h"

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (false)

// A question text that the writer's line break encoding gives back as it is:
// no line break at either end and no empty line inside.
inline bool HasCleanLines(const TqmTriviaQuestion& q)
{
    const std::string& text = q.Question;
    return !text.empty() && text.front() != '\n' && text.back() != '\n' &&
           text.find("\n\n") == std::string::npos;
}

inline bool SameTexts(const TqmTriviaQuestion& a, const TqmTriviaQuestion& b)
{
    return a.Category == b.Category && a.Question == b.Question && a.Answers == b.Answers &&
           a.Message == b.Message;
}
