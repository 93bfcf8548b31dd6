// The text test of a search: containment with only the letters A to Z folded.
#pragma once

#include <string>
#include <string_view>

#include "TriviaView.h"
#include "qmTrivia.h"

// A search text lowercased once, tested against fields without copying them.
class TFoldedNeedle {
public:
    explicit TFoldedNeedle(std::string_view text);

    // Whether haystack, lowercased (A to Z only), contains the needle.
    bool FoundIn(std::string_view haystack) const;
    const std::string& Text() const { return needle_; }

private:
    bool RestMatchesAt(const char* candidate) const;
    std::string needle_;
};

// Whether any field enabled in settings contains needle: category, question,
// each answer, message, in that order.
bool QuestionMatches(const TqmTriviaQuestion& q, const TFoldedNeedle& needle,
                     const TFindSettings& settings);
