// A window's search: its settings, where it starts, and the text test,
// containment with only the letters A to Z folded.
#pragma once

#include <string>
#include <string_view>

#include "qmTrivia.h"

// Where a search starts and which way it goes. The numbers are the order of
// the find dialog's items.
enum class TFindMode { FromStart = 0, Next = 1, NextBackwards = 2, FromEndBackwards = 3 };

// The six search settings of a window, as the find dialog edits them.
struct TFindSettings {
    std::string FindText;
    bool FindInCategory = false;
    bool FindInQuestion = true;
    bool FindInAnswers = false;
    bool FindInMessage = false;
    TFindMode FindMode = TFindMode::FromStart;

    bool operator==(const TFindSettings&) const = default;
};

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
bool QuestionMatches(const TqmTriviaQuestion& q, const TFoldedNeedle& needle, const TFindSettings& settings);

// The questions a search examines, in order: first, first + step, ... up to
// last; none when first is already past last.
struct TSearchRange {
    int first = 0;
    int last = -1;
    int step = 1;
    bool Contains(int index) const { return step > 0 ? index <= last : index >= last; }
};

// The range of a search in mode from the question at current, in a set of
// count questions. A mode outside the four examines nothing.
TSearchRange RangeFor(TFindMode mode, int current, int count);
