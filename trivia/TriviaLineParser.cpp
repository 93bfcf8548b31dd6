// Taking one line of a trivia file apart. Two parsers live here and give
// the same result on every line:
//
// - the reference parser, ParseAnyLine, follows the reader's rules step by
//   step (cut at the first DD, then the message at the next DD, then the
//   category and the answers at single delimiters, trimming every piece) and
//   takes any line; it is the readable statement of those rules;
// - the fast parser, ParseMarkedLine, finds every delimiter of the line in one
//   pass (64 bytes at a time with AVX2, 32 with SSE2) and makes every cut
//   from those marks, which is where loading spends its time. It serves lines
//   whose delimiter lies above the space and that hold at most MaxMarks
//   delimiters; the reference parser takes the others.
//
// The fuzz target tests/fuzz/FuzzTriviaLine.cpp holds them to each other: on
// any bytes, in both variants, ParseTriviaLine and ParseReferenceTriviaLine
// give the same question or none, and both agree with the rules spelt out
// once more with the public SplitFirst and ReplaceAll.
#include "TriviaLineParser.h"

#include "TriviaArena.h"
#include "TriviaBytes.h"
#include "TriviaText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace {

// The first place where c occurs twice in a row.
std::size_t FindPair(std::string_view data, char c)
{
    for (std::size_t from = 0; from + 1 < data.size();) {
        const std::size_t at = FindByte(data.substr(from, data.size() - from - 1), c);
        if (at == NotFound)
            break;
        if (data[from + at + 1] == c)
            return from + at;
        from += at + 1;
    }
    return NotFound;
}

// SplitFirst with trimming, for trimmed data whose separator lies at at.
void CutTrimmed(std::string_view data, std::size_t at, std::size_t length, std::string_view& head,
                std::string_view& rest)
{
    if (at == NotFound) {
        head = data;
        rest = {};
        return;
    }
    const std::string_view after = data.substr(at + length);
    head = TrimView(data.substr(0, at));
    rest = TrimView(after);
}

// The answers of a record's head, each trimmed piece between delimiters that
// is not empty: the same as cutting rest at d again and again with trimming.
template <typename Visit>
void ForEachAnswer(std::string_view rest, char d, Visit&& visit)
{
    while (!rest.empty()) {
        const std::size_t at = FindByte(rest, d);
        const std::string_view answer = TrimView(rest.substr(0, at));
        if (!answer.empty())
            visit(answer);
        if (at == NotFound)
            break;
        rest.remove_prefix(at + 1);
    }
}

// Whether the trimmed question part still holds a non-blank byte once every d
// in it has become a line break. Its first byte is not blank, so only a part
// that starts with d needs a look further.
bool HasQuestionText(std::string_view part, char d)
{
    if (!part.empty() && part.front() != d)
        return true;
    return std::any_of(part.begin(), part.end(),
                       [d](char c) { return c != d && !IsTrimmed(static_cast<unsigned char>(c)); });
}

// Builds the record once every test has passed, in the arena when there is
// one, else in one allocation for its texts: loading is bound by allocations
// and by the memory they touch.
TqmQuestionPtr NewRecord(TqmTriviaArena* arena, std::string_view category, std::string_view question,
                         std::string_view message, char lineBreak, std::span<const std::string_view> answers,
                         bool breaksInQuestion = true, bool slackAfterLine = false)
{
    // A question known to hold no line break need not be searched for one.
    const char replaced = breaksInQuestion ? lineBreak : '\n';
    const TqmQuestionParts parts{category, question, answers, message, replaced, slackAfterLine};
    if (arena)
        return TqmQuestionPtr(TqmTriviaQuestion::Place(*arena, parts, lineBreak));
    TqmQuestionPtr q(new TqmTriviaQuestion(parts));
    q->Delimiter = lineBreak;
    return q;
}

// The reference parser: the steps of SplitFirst with trimming, on views, for
// any delimiter.
TqmQuestionPtr ParseAnyLine(std::string_view body, char d, bool extended, TqmTriviaArena* arena)
{
    std::string_view head;
    std::string_view questionPart;
    CutTrimmed(body, FindPair(body, d), 2, head, questionPart);
    std::string_view message;
    if (extended)
        CutTrimmed(questionPart, FindPair(questionPart, d), 2, questionPart, message);
    std::string_view category;
    std::string_view rest;
    CutTrimmed(head, FindByte(head, d), 1, category, rest);
    if (rest.empty() || questionPart.empty())
        return nullptr;

    std::vector<std::string_view> answers;
    ForEachAnswer(rest, d, [&answers](std::string_view answer) { answers.push_back(answer); });
    const char lineBreak = extended ? d : '\x7f';
    if (answers.empty() || !HasQuestionText(questionPart, lineBreak))
        return nullptr;
    return NewRecord(arena, category, questionPart, message, lineBreak, answers);
}

#ifdef __SSE2__
// The bytes of a block of 32 that equal the byte of wanted, one bit each.
unsigned MatchBlock(__m128i low, __m128i high, __m128i wanted)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, wanted))) |
           static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, wanted))) << 16;
}

// The CR and LF bytes of a block of 32, one bit each.
unsigned LineEnds(__m128i low, __m128i high, __m128i cr, __m128i lf)
{
    const __m128i lowEnds = _mm_or_si128(_mm_cmpeq_epi8(low, cr), _mm_cmpeq_epi8(low, lf));
    const __m128i highEnds = _mm_or_si128(_mm_cmpeq_epi8(high, cr), _mm_cmpeq_epi8(high, lf));
    return static_cast<unsigned>(_mm_movemask_epi8(lowEnds)) | static_cast<unsigned>(_mm_movemask_epi8(highEnds)) << 16;
}
#endif

// Stores the marks of one block of 32 bytes at offset i. While a whole
// block's marks fit, none needs a check of its own.
inline void AddMarks(unsigned hits, std::size_t i, TqmLineMarks& marks, std::size_t& count, bool& complete)
{
    if (count + 32 <= TqmLineMarks::MaxMarks) {
        for (; hits != 0; hits &= hits - 1)
            marks.at[count++] = static_cast<std::uint32_t>(i + static_cast<std::size_t>(std::countr_zero(hits)));
    } else if (complete) {
        for (; hits != 0 && count < TqmLineMarks::MaxMarks; hits &= hits - 1)
            marks.at[count++] = static_cast<std::uint32_t>(i + static_cast<std::size_t>(std::countr_zero(hits)));
        complete = hits == 0;
    }
}

#ifdef __SSE2__
// Marks the delimiters of the block of 32 bytes at i that lie before its
// first line end and within valid; returns whether it holds a line end, and
// where the line ends then.
template <bool StopAtLineEnd>
inline bool MarkBlock(const char* data, std::size_t i, unsigned valid, __m128i wanted, TqmLineMarks& marks,
                      std::size_t& count, bool& complete, std::size_t& end)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
    unsigned hits = MatchBlock(low, high, wanted) & valid;
    unsigned ends = 0;
    if constexpr (StopAtLineEnd) {
        ends = LineEnds(low, high, _mm_set1_epi8('\r'), _mm_set1_epi8('\n')) & valid;
        if (ends != 0)
            hits &= (1u << std::countr_zero(ends)) - 1;
    }
    AddMarks(hits, i, marks, count, complete);
    if (ends == 0)
        return false;
    end = i + static_cast<std::size_t>(std::countr_zero(ends));
    return true;
}
#endif

// The search byte by byte from i on, where a vector search left off.
template <bool StopAtLineEnd>
std::size_t MarkBytes(const char* data, std::size_t i, std::size_t size, TqmLineMarks& marks, std::size_t count,
                      bool complete)
{
    const char d = data[0];
    for (i = std::max<std::size_t>(i, 1); i < size; ++i) {
        const char c = data[i];
        if (StopAtLineEnd && (c == '\r' || c == '\n'))
            break;
        if (c != d || !complete)
            continue;
        if (count == TqmLineMarks::MaxMarks)
            complete = false;
        else
            marks.at[count++] = static_cast<std::uint32_t>(i);
    }
    marks.count = count;
    marks.complete = complete;
    return i;
}

// The fast parser's search. Every block of 32 bytes is compared with CR, LF
// and the delimiter at once. StopAtLineEnd is false for a line taken apart on
// its own, which may hold any byte.
template <bool StopAtLineEnd, bool Vector>
std::size_t MarkLine(const char* data, std::size_t size, std::size_t readable, TqmLineMarks& marks)
{
    std::size_t count = 0;
    bool complete = true;
    std::size_t i = 0;
#ifdef __SSE2__
    if constexpr (Vector) {
        const __m128i wanted = _mm_set1_epi8(data[0]);
        std::size_t end = 0;
        const auto finish = [&] {
            marks.count = count;
            marks.complete = complete;
            return end;
        };
        // The delimiter that starts the line is no mark.
        unsigned valid = ~1u;
        // Whole blocks first, with no mask of their own: most lines end in one.
        for (; i + 32 <= size; i += 32, valid = ~0u)
            if (MarkBlock<StopAtLineEnd>(data, i, valid, wanted, marks, count, complete, end))
                return finish();
        // The last block of a line may reach past it: what lies there is masked off.
        if (i < size && i + 32 <= readable) {
            valid &= (1u << (size - i)) - 1;
            if (MarkBlock<StopAtLineEnd>(data, i, valid, wanted, marks, count, complete, end))
                return finish();
            i = size;
        }
    }
#else
    (void)readable;
#endif
    return MarkBytes<StopAtLineEnd>(data, i, size, marks, count, complete);
}

#ifdef __x86_64__
#define TRIVIA_AVX2_PATH 1
#define TRIVIA_AVX2 __attribute__((target("avx2,bmi,popcnt")))

// The marks of one block of 64 bytes at i. Where they all fit, four are
// stored at a time, past the last one too (the marks' spare room takes
// those): a branch a mark costs a misprediction at its end.
TRIVIA_AVX2 inline void AddMarks64(std::uint64_t hits, std::size_t i, TqmLineMarks& marks, std::size_t& count,
                                   bool& complete)
{
    const auto found = static_cast<std::size_t>(__builtin_popcountll(hits));
    if (count + found <= TqmLineMarks::MaxMarks) {
        const auto base = static_cast<std::uint32_t>(i);
        std::uint32_t* out = marks.at.data() + count;
        while (hits != 0) {
            // tzcnt of no bit is 64, a junk mark that the count leaves out.
            out[0] = base + static_cast<std::uint32_t>(_tzcnt_u64(hits));
            hits = _blsr_u64(hits);
            out[1] = base + static_cast<std::uint32_t>(_tzcnt_u64(hits));
            hits = _blsr_u64(hits);
            out[2] = base + static_cast<std::uint32_t>(_tzcnt_u64(hits));
            hits = _blsr_u64(hits);
            out[3] = base + static_cast<std::uint32_t>(_tzcnt_u64(hits));
            hits = _blsr_u64(hits);
            out += 4;
        }
        count += found;
    } else if (complete) {
        for (; count < TqmLineMarks::MaxMarks; hits &= hits - 1)
            marks.at[count++] = static_cast<std::uint32_t>(i + static_cast<std::size_t>(__builtin_ctzll(hits)));
        complete = false;
    }
}

// The bytes of a block of 64 that equal one of wanted, one bit each.
TRIVIA_AVX2 inline std::uint64_t Match64(__m256i low, __m256i high, __m256i wanted)
{
    const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
    const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
    return lowBits | std::uint64_t{highBits} << 32;
}

// MarkLine 64 bytes at a time.
template <bool StopAtLineEnd>
TRIVIA_AVX2 std::size_t MarkLineAvx2(const char* data, std::size_t size, std::size_t readable, TqmLineMarks& marks)
{
    const __m256i wanted = _mm256_set1_epi8(data[0]);
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    std::size_t count = 0;
    bool complete = true;
    // The delimiter that starts the line is no mark.
    std::uint64_t valid = ~std::uint64_t{1};
    std::size_t i = 0;
    while (i < size) {
        if (i + 64 > size) {
            // The last block of a line may reach past it: what lies there is masked off.
            if (i + 64 > readable)
                break;
            valid &= (std::uint64_t{1} << (size - i)) - 1;
        }
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32));
        std::uint64_t hits = Match64(low, high, wanted) & valid;
        if constexpr (StopAtLineEnd) {
            const std::uint64_t ends = (Match64(low, high, cr) | Match64(low, high, lf)) & valid;
            if (ends != 0) {
                AddMarks64(hits & (ends - 1) & ~ends, i, marks, count, complete);
                marks.count = count;
                marks.complete = complete;
                return i + static_cast<std::size_t>(__builtin_ctzll(ends));
            }
        }
        AddMarks64(hits, i, marks, count, complete);
        i = std::min(i + 64, size);
        valid = ~std::uint64_t{0};
    }
    return MarkBytes<StopAtLineEnd>(data, i, size, marks, count, complete);
}

#endif

using TMarkFn = std::size_t (*)(const char*, std::size_t, std::size_t, TqmLineMarks&);

template <bool StopAtLineEnd>
TMarkFn MarkingBy(TqmMarkingPath path)
{
    switch (path) {
    case TqmMarkingPath::Bytes:
        return MarkLine<StopAtLineEnd, false>;
    case TqmMarkingPath::Sse2:
        return MarkLine<StopAtLineEnd, true>;
    case TqmMarkingPath::Avx2:
#ifdef TRIVIA_AVX2_PATH
        return MarkLineAvx2<StopAtLineEnd>;
#else
        break;
#endif
    }
    return MarkLine<StopAtLineEnd, true>;
}

TqmMarkingPath FastestMarkingPath()
{
#ifdef TRIVIA_AVX2_PATH
    if (CpuHasAvx2())
        return TqmMarkingPath::Avx2;
#endif
#ifdef __SSE2__
    return TqmMarkingPath::Sse2;
#else
    return TqmMarkingPath::Bytes;
#endif
}

// Chosen once: the processor does not change under the program.
template <bool StopAtLineEnd>
std::size_t MarkFast(const char* data, std::size_t size, std::size_t readable, TqmLineMarks& marks)
{
    static const TMarkFn fastest = MarkingBy<StopAtLineEnd>(FastestMarkingPath());
    return fastest(data, size, readable, marks);
}

// The first of two delimiters in a row among the marks from index first on.
std::size_t FirstPair(const TqmLineMarks& marks, std::size_t first)
{
    for (std::size_t i = first; i + 1 < marks.count; ++i)
        if (marks.at[i + 1] == marks.at[i] + 1)
            return i;
    return NotFound;
}

// The bytes of line from from to to, both within it: the marks lie in the
// line, so the checks of substr would only cost.
std::string_view Between(std::string_view line, std::size_t from, std::size_t to)
{
    return {line.data() + from, to - from};
}

// The same steps from one search of the line: with a delimiter above the
// space, trimming never removes a delimiter, so every cut lies on a mark, and
// the bytes trimmed off the line's body are trimmed off its pieces too.
TqmQuestionPtr ParseMarkedLine(std::string_view line, bool extended, const TqmLineMarks& marks, TqmTriviaArena* arena,
                               bool slackAfterLine)
{
    const std::size_t pair = FirstPair(marks, 0);
    // No DD leaves the question part empty; no delimiter before it leaves no answer.
    if (pair == NotFound || pair == 0)
        return nullptr;
    const std::size_t questionStart = marks.at[pair] + 2;
    std::string_view questionPart = TrimView(Between(line, questionStart, line.size()));
    std::string_view message;
    std::size_t questionMarksEnd = marks.count;
    if (extended) {
        const std::size_t second = FirstPair(marks, pair + 2);
        if (second != NotFound) {
            questionMarksEnd = second;
            questionPart = TrimView(Between(line, questionStart, marks.at[second]));
            message = TrimView(Between(line, marks.at[second] + 2, line.size()));
        }
    }
    if (questionPart.empty())
        return nullptr;

    // The answers are the pieces between the marks before the DD.
    // Left uninitialised: zeroing room for MaxMarks views on every line
    // costs more than taking the line apart.
    alignas(std::string_view) std::byte room[TqmLineMarks::MaxMarks * sizeof(std::string_view)];
    auto* const answers = reinterpret_cast<std::string_view*>(room);
    std::size_t answerCount = 0;
    for (std::size_t i = 0; i < pair; ++i) {
        const std::size_t from = marks.at[i] + 1;
        const std::string_view answer = TrimView(Between(line, from, marks.at[i + 1]));
        if (!answer.empty())
            std::construct_at(answers + answerCount++, answer);
    }
    const char d = line.front();
    const char lineBreak = extended ? d : '\x7f';
    if (answerCount == 0 || !HasQuestionText(questionPart, lineBreak))
        return nullptr;
    const std::string_view category = TrimView(Between(line, 1, marks.at[0]));
    // In the extended variant the question's line breaks are the marks inside it.
    const bool breaks = !extended || questionMarksEnd > pair + 2;
    return NewRecord(arena, category, questionPart, message, lineBreak, {answers, answerCount}, breaks, slackAfterLine);
}

TqmQuestionPtr ParseLine(std::string_view line, const TqmLineMarks& marks, bool extended, TqmTriviaArena* arena,
                         bool slackAfterLine = false)
{
    if (line.size() < 2)
        return nullptr;
    const char d = line.front();
    if (!IsTrimmed(static_cast<unsigned char>(d)) && marks.complete)
        return ParseMarkedLine(line, extended, marks, arena, slackAfterLine);
    return ParseAnyLine(TrimView(line.substr(1)), d, extended, arena);
}

}  // namespace

TqmQuestionPtr ParseReferenceTriviaLine(std::string_view line, bool extended)
{
    if (line.size() < 2)
        return nullptr;
    return ParseAnyLine(TrimView(line.substr(1)), line.front(), extended, nullptr);
}

namespace {

TqmQuestionPtr ParseLine(std::string_view line, bool extended, TqmTriviaArena* arena)
{
    TqmLineMarks marks;
    if (line.size() >= 2)
        MarkFast<false>(line.data(), line.size(), line.size(), marks);
    return ParseLine(line, marks, extended, arena);
}

}  // namespace

std::size_t FindLineEndMarking(const char* data, std::size_t size, std::size_t readable, TqmLineMarks& marks)
{
    return MarkFast<true>(data, size, readable, marks);
}

TqmLineEndSearch FastestLineEndSearch()
{
    return MarkingBy<true>(FastestMarkingPath());
}

bool HasMarkingPath(TqmMarkingPath path)
{
    switch (path) {
    case TqmMarkingPath::Bytes:
        return true;
    case TqmMarkingPath::Sse2:
#ifdef __SSE2__
        return true;
#else
        return false;
#endif
    case TqmMarkingPath::Avx2:
#ifdef TRIVIA_AVX2_PATH
        return CpuHasAvx2();
#else
        return false;
#endif
    }
    return false;
}

std::size_t FindLineEndMarkingBy(TqmMarkingPath path, const char* data, std::size_t size, std::size_t readable,
                                 TqmLineMarks& marks)
{
    return MarkingBy<true>(path)(data, size, readable, marks);
}

TqmQuestionPtr ParseTriviaLine(std::string_view line, bool extended)
{
    return ParseLine(line, extended, nullptr);
}

TqmQuestionPtr PlaceTriviaLine(std::string_view line, bool extended, TqmTriviaArena& arena)
{
    return ParseLine(line, extended, &arena);
}

TqmQuestionPtr PlaceMarkedTriviaLine(std::string_view line, const TqmLineMarks& marks, bool extended,
                                     TqmTriviaArena& arena, bool slackAfterLine)
{
    return ParseLine(line, marks, extended, &arena, slackAfterLine);
}
