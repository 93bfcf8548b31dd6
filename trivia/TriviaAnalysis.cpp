// Duplicate keys and the Jorvex limits of a set.
#include "TriviaAnalysis.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

namespace {

bool IsSpaceOrBreak(char c) { return c == ' ' || c == '\n' || c == '\r'; }

// Writes the key of question into key, reusing its memory.
void BuildKey(std::string_view question, std::string& key)
{
    const std::string_view text = TrimView(question);
    key.resize(text.size());  // a key is never longer than its trimmed text
    char* out = key.data();
    bool gap = false;
    for (const char c : text) {
        if (IsSpaceOrBreak(c)) {
            gap = true;
            continue;
        }
        if (gap) {
            *out++ = ' ';
            gap = false;
        }
        *out++ = LowerAsciiChar(c);
    }
    key.resize(static_cast<std::size_t>(out - key.data()));
}

std::uint64_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

} // namespace

std::string DuplicateKey(std::string_view question)
{
    std::string key;
    BuildKey(question, key);
    return key;
}

std::vector<int> FirstOfDuplicates(const TqmQuestionList& questions)
{
    const std::size_t count = questions.size();
    std::vector<int> firstOf(count);
    // An open-addressing table of the first question of each key, at most
    // half full; two reused key buffers, so nothing is allocated per question.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, 2 * count));
    const std::size_t mask = slots - 1;
    std::vector<int> table(slots, -1);
    std::vector<std::uint64_t> hashes(count);
    std::string key;
    std::string other;
    for (std::size_t i = 0; i < count; ++i) {
        BuildKey(questions[i]->Question, key);
        const std::uint64_t hash = HashOf(key);
        hashes[i] = hash;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const int held = table[slot];
            if (held < 0) {
                table[slot] = static_cast<int>(i);
                firstOf[i] = static_cast<int>(i);
                break;
            }
            if (hashes[static_cast<std::size_t>(held)] == hash) {
                BuildKey(questions[static_cast<std::size_t>(held)]->Question, other);
                if (other == key) {
                    firstOf[i] = held;
                    break;
                }
            }
        }
    }
    return firstOf;
}

std::vector<std::vector<int>> DuplicateGroups(const std::vector<int>& firstOf)
{
    // Where the group of each first question stands in the result, once it has a second member.
    std::vector<int> groupOf(firstOf.size(), -1);
    std::vector<std::vector<int>> groups;
    for (std::size_t i = 0; i < firstOf.size(); ++i) {
        const int first = firstOf[i];
        if (first == static_cast<int>(i))
            continue;
        int& group = groupOf[static_cast<std::size_t>(first)];
        if (group < 0) {
            group = static_cast<int>(groups.size());
            groups.push_back({first});
        }
        groups[static_cast<std::size_t>(group)].push_back(static_cast<int>(i));
    }
    // Groups were opened at their second members; order them by their first.
    std::sort(groups.begin(), groups.end(),
              [](const std::vector<int>& a, const std::vector<int>& b) { return a.front() < b.front(); });
    return groups;
}

bool TqmJorvexReasons::Compatible() const
{
    return lines == 1 && !message && answers <= MaxJorvexAnswers;
}

std::vector<std::string> TqmJorvexReasons::Reasons() const
{
    std::vector<std::string> reasons;
    if (lines > 1)
        reasons.push_back(std::to_string(lines) + " lines");
    if (message)
        reasons.emplace_back("has a message");
    if (answers > MaxJorvexAnswers)
        reasons.push_back(std::to_string(answers) + " answers");
    return reasons;
}

std::string TqmJorvexReasons::Text() const
{
    std::string text;
    for (const std::string& reason : Reasons()) {
        if (!text.empty())
            text += ", ";
        text += reason;
    }
    return text;
}

TqmJorvexReasons JorvexReasons(const TqmTriviaQuestion& q)
{
    TqmJorvexReasons reasons;
    reasons.lines = 1 + static_cast<int>(std::count(q.Question.begin(), q.Question.end(), '\n'));
    reasons.message = !TrimView(q.Message).empty();
    reasons.answers = q.AnswerCount();
    return reasons;
}
