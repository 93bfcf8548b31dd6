/*
 * Searches question fields for text with only the letters A to Z folded, and works out which
 * questions a search visits. TFoldedNeedle lowercases the search text once. FoundIn finds each
 * place where the first byte could match, and RestMatchesAt compares the remaining bytes there.
 * QuestionMatches applies FoundIn to the enabled fields until one contains the text, and RangeFor
 * turns a find mode into the first index, last index and direction a search walks.
 */
#include "TriviaSearch.h"

#include <cstring>

TFoldedNeedle::TFoldedNeedle(std::string_view text) : needle_(LowerAscii(text)) {}

bool TFoldedNeedle::RestMatchesAt(const char* candidate) const
{
    // Starts at the second byte, since the caller matched the first; the caller also ensures
    // needle_.size() bytes remain from candidate.
    for (std::size_t j = 1; j < needle_.size(); ++j) {
        if (LowerAsciiChar(candidate[j]) != needle_[j])
            return false;
    }
    return true;
}

bool TFoldedNeedle::FoundIn(std::string_view haystack) const
{
    const std::size_t n = needle_.size();
    // An empty needle is found in every field, empty ones included.
    if (n == 0)
        return true;
    if (haystack.size() < n)
        return false;

    const char first = needle_[0];
    const char* p = haystack.data();
    // last is the final start that leaves n bytes: a haystack of 10 bytes with n 3 puts last at
    // offset 7.
    const char* const last = p + (haystack.size() - n);
    if (first < 'a' || first > 'z') {
        // No case to fold on the first byte: let memchr find the candidates.
        while (p <= last) {
            const void* hit = std::memchr(p, first, static_cast<std::size_t>(last - p) + 1);
            if (!hit)
                return false;
            p = static_cast<const char*>(hit);
            if (RestMatchesAt(p))
                return true;
            ++p;
        }
        return false;
    }
    // A letter as first byte can match in either case, so each byte is compared to both forms.
    const char upper = static_cast<char>(first - 'a' + 'A');
    for (; p <= last; ++p) {
        if ((*p == first || *p == upper) && RestMatchesAt(p))
            return true;
    }
    return false;
}

bool QuestionMatches(const TqmTriviaQuestion& q, const TFoldedNeedle& needle, const TFindSettings& settings)
{
    if (settings.FindInCategory && needle.FoundIn(q.Category()))
        return true;
    if (settings.FindInQuestion && needle.FoundIn(q.Question()))
        return true;
    if (settings.FindInAnswers) {
        for (const std::string_view answer : q.Answers()) {
            if (needle.FoundIn(answer))
                return true;
        }
    }
    return settings.FindInMessage && needle.FoundIn(q.Message());
}

TSearchRange RangeFor(TFindMode mode, int current, int count)
{
    switch (mode) {
    case TFindMode::FromStart:
        // Next at current 4 of count 10 walks 5 to 9. From the last question, first is past last,
        // so nothing is examined; NextBackwards from 0 is likewise empty.
        return {0, count - 1, 1};
    case TFindMode::Next:
        return {current + 1, count - 1, 1};
    case TFindMode::NextBackwards:
        return {current - 1, 0, -1};
    case TFindMode::FromEndBackwards:
        return {count - 1, 0, -1};
    }
    return {0, -1, 1};
}
