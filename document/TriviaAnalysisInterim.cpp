/*
 * Finds, for each question, the first earlier question with the same normalized text, and measures
 * a question against the Jorvex limits on lines, message and answers. A hash map keyed on the
 * normalized text finds duplicates in one pass.
 */
#include "TriviaAnalysisInterim.h"

#include <algorithm>
#include <unordered_map>

namespace {

std::string DuplicateKey(std::string_view question)
{
    std::string key;
    bool gap = false;
    // A run of spaces and line breaks becomes one space only before the next kept character, so "
    // Why\n  So " gives "why so".
    for (const char c : TrimView(question)) {
        if (c == ' ' || c == '\n' || c == '\r') {
            gap = true;
            continue;
        }
        if (gap)
            key += ' ';
        gap = false;
        key += LowerAsciiChar(c);
    }
    return key;
}

}  // namespace

std::vector<int> FirstOfDuplicates(const TqmQuestionList& questions)
{
    std::unordered_map<std::string, int> firstOfKey;
    std::vector<int> firstOf(questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i)
        firstOf[i] = firstOfKey.try_emplace(DuplicateKey(questions[i]->Question), static_cast<int>(i))
                         .first->second;
    return firstOf;
}

bool TqmJorvexReasons::Compatible() const
{
    return lines == 1 && !message && answers <= MaxJorvexAnswers;
}

std::string TqmJorvexReasons::Text() const
{
    std::string text;
    const auto add = [&text](const std::string& reason) { text += (text.empty() ? "" : ", ") + reason; };
    if (lines > 1)
        add(std::to_string(lines) + " lines");
    if (message)
        add("has a message");
    if (answers > MaxJorvexAnswers)
        add(std::to_string(answers) + " answers");
    return text;
}

TqmJorvexReasons JorvexReasons(const TqmTriviaQuestion& q)
{
    // The line count is the number of '\n' plus one, so "a\nb" has 2 lines; a message made only of
    // blanks does not count.
    return {1 + static_cast<int>(std::count(q.Question.begin(), q.Question.end(), '\n')),
            !TrimView(q.Message).empty(), q.AnswerCount()};
}
