// Duplicate keys and the Jorvex limits of a set.
#include "TriviaAnalysis.h"

#include "TriviaText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool IsSpaceOrBreak(char c)
{
    return c == ' ' || c == '\n' || c == '\r';
}

// The key of text from byte i on, a byte at a time.
char* AppendKeyBytes(std::string_view text, std::size_t i, char* out, bool& gap)
{
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const bool space = IsSpaceOrBreak(c);
        *out = space ? ' ' : LowerAsciiChar(c);
        out += !(space && gap);  // a space after a space is overwritten
        gap = space;
    }
    return out;
}

// Writes the key of question into key, reusing its memory.
void BuildKey(std::string_view question, std::string& key)
{
    const std::string_view text = TrimView(question);
    key.resize(text.size());  // a key is never longer than its trimmed text
    char* out = key.data();
    bool gap = false;
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time while no space follows another: lowercase
    // A to Z, make line breaks spaces, and copy. Text that keeps one space
    // between words goes this way only.
    const __m128i shiftToA = _mm_set1_epi8(static_cast<char>(128 - 'A'));
    const __m128i belowZ = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i space = _mm_set1_epi8(' ');
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i spaces =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
        const auto spaceBits = static_cast<unsigned>(_mm_movemask_epi8(spaces));
        if ((spaceBits & ((spaceBits << 1) | (gap ? 1u : 0u))) != 0) {
            out = AppendKeyBytes(text.substr(0, i + 16), i, out, gap);
            continue;
        }
        const __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(bytes, shiftToA), belowZ);
        const __m128i lowered = _mm_or_si128(bytes, _mm_and_si128(upper, caseBit));
        const __m128i result = _mm_or_si128(_mm_andnot_si128(spaces, lowered), _mm_and_si128(spaces, space));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
        out += 16;
        gap = (spaceBits & 0x8000u) != 0;
    }
#endif
    out = AppendKeyBytes(text, i, out, gap);
    key.resize(static_cast<std::size_t>(out - key.data()));
}

std::uint64_t HashOf(std::string_view key)
{
    return std::hash<std::string_view>{}(key);
}

// A slot of the table: the first question of a key, with the upper half of
// its hash so that most probes need no other memory.
struct TqmSlot {
    std::uint32_t tag = 0;
    int index = -1;
};

std::uint32_t TagOf(std::uint64_t hash)
{
    return static_cast<std::uint32_t>(hash >> 32);
}

bool SameKey(const TqmQuestionList& questions, std::size_t a, std::size_t b, std::string& keyA, std::string& keyB)
{
    BuildKey(questions[a]->Question(), keyA);
    BuildKey(questions[b]->Question(), keyB);
    return keyA == keyB;
}

}  // namespace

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
    // The keys are hashed first, in list order, through one reused buffer;
    // then an open-addressing table, at most half full, finds the first
    // question of each hash, its slots fetched a few questions ahead.
    std::vector<std::uint64_t> hashes(count);
    std::string key;
    for (std::size_t i = 0; i < count; ++i) {
        BuildKey(questions[i]->Question(), key);
        hashes[i] = HashOf(key);
    }
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, 2 * count));
    const std::size_t mask = slots - 1;
    std::vector<TqmSlot> table(slots);
    constexpr std::size_t Ahead = 16;
    std::string other;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + Ahead < count)
            __builtin_prefetch(&table[hashes[i + Ahead] & mask]);
        const std::uint64_t hash = hashes[i];
        firstOf[i] = static_cast<int>(i);
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            TqmSlot& held = table[slot];
            if (held.index < 0) {
                held = {TagOf(hash), static_cast<int>(i)};
                break;
            }
            const auto first = static_cast<std::size_t>(held.index);
            if (held.tag == TagOf(hash) && hashes[first] == hash && SameKey(questions, first, i, key, other)) {
                firstOf[i] = held.index;
                break;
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
    // Line breaks are few; memchr finds each fast.
    const std::string_view question = q.Question();
    for (std::size_t at = question.find('\n'); at != std::string_view::npos; at = question.find('\n', at + 1))
        ++reasons.lines;
    reasons.message = !TrimView(q.Message()).empty();
    reasons.answers = q.AnswerCount();
    return reasons;
}

bool IsCompatibleQuestion(const TqmTriviaQuestion& q)
{
    return JorvexReasons(q).Compatible();
}

TCompatibility CheckCompatibility(const TqmQuestionList& questions)
{
    TCompatibility result;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        if (IsCompatibleQuestion(*questions[i]))
            continue;
        if (result.badCount == 0)
            result.firstIndex = static_cast<int>(i);
        ++result.badCount;
    }
    result.allCompatible = result.badCount == 0;
    return result;
}

std::string CompatibilityText(const TCompatibility& result)
{
    if (result.allCompatible)
        return "These questions are Jorvex compatible.";
    const std::string first = std::to_string(result.firstIndex + 1);
    if (result.badCount == 1)
        return "One question is not Jorvex compatible: " + first + "\nTaking you there...";
    return std::to_string(result.badCount) + " questions are not Jorvex compatible.\nThe first one is: " + first +
           "\nTaking you there...";
}
