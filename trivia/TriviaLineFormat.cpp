// The record line the writer writes and the choice of its delimiter; the
// reader's parser is in TriviaLineParser.cpp.
#include "TriviaLineFormat.h"

#include "TriviaBytes.h"
#include "TriviaLineRules.h"
#include "TriviaText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The first delimiter candidates; every byte from 160 to 255 follows them.
constexpr std::string_view PunctuationCandidates = "/\\|~!@$%^&*:;,?{}[]_=-+";

}  // namespace

const std::array<unsigned char, 119>& DelimiterCandidates()
{
    static const std::array<unsigned char, 119> candidates = [] {
        std::array<unsigned char, 119> list{};
        std::size_t n = 0;
        for (char c : PunctuationCandidates)
            list[n++] = static_cast<unsigned char>(c);
        for (int code = 160; code <= 255; ++code)
            list[n++] = static_cast<unsigned char>(code);
        return list;
    }();
    return candidates;
}

namespace {

const std::array<bool, 256>& CandidateTable()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> marks{};
        for (unsigned char c : DelimiterCandidates())
            marks[c] = true;
        return marks;
    }();
    return table;
}

using TqmByteMarks = std::array<unsigned char, 256>;

// Marks every byte of text; four at a time, since this loop is where a
// crowded line spends its time.
void MarkBytes(TqmByteMarks& present, std::string_view text)
{
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = at + text.size();
    for (; end - at >= 4; at += 4) {
        present[at[0]] = 1;
        present[at[1]] = 1;
        present[at[2]] = 1;
        present[at[3]] = 1;
    }
    for (; at < end; ++at)
        present[*at] = 1;
}

// The first byte from 160 to 255 not marked, or 0; eight bytes to a step.
unsigned char FirstFreeHighByte(const TqmByteMarks& present)
{
    constexpr std::uint64_t AllMarked = 0x0101010101010101ULL;
    for (int code = 160; code <= 255; code += 8) {
        std::uint64_t word;
        std::memcpy(&word, present.data() + code, sizeof word);
        if (word == AllMarked)
            continue;
        while (present[code])
            ++code;
        return static_cast<unsigned char>(code);
    }
    return 0;
}

}  // namespace

char ChooseDelimiter(const TqmTriviaQuestion& q)
{
    return ChooseDelimiter(q, FindWriterBytes(q.DelimitedBytes()));
}

namespace {

// The bytes FindWriterBytes looks for, one bit each; an LF it places apart.
constexpr unsigned SlashBit = 1;
constexpr unsigned BackslashBit = 2;
constexpr unsigned CrBit = 4;

constexpr std::array<unsigned char, 256> WriterByteBits = [] {
    std::array<unsigned char, 256> bits{};
    bits['/'] = SlashBit;
    bits['\\'] = BackslashBit;
    bits['\r'] = CrBit;
    return bits;
}();

void PlaceLineFeed(std::size_t at, std::size_t linesFrom, std::size_t linesTo, TqmWriterBytes& found)
{
    if (at >= linesFrom && at < linesTo)
        found.lf = true;
    else
        found.strayLf = true;
}

}  // namespace

TqmWriterBytes FindWriterBytes(std::string_view text, std::size_t linesFrom, std::size_t linesTo)
{
    const char* const data = text.data();
    const std::size_t size = text.size();
    TqmWriterBytes found;
    unsigned bits = 0;
#ifdef __SSE2__
    if (size >= 16) {
        const __m128i slash = _mm_set1_epi8('/');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        __m128i slashes = _mm_setzero_si128();
        __m128i backslashes = _mm_setzero_si128();
        __m128i crs = _mm_setzero_si128();
        const auto take = [&](std::size_t from) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
            slashes = _mm_or_si128(slashes, _mm_cmpeq_epi8(block, slash));
            backslashes = _mm_or_si128(backslashes, _mm_cmpeq_epi8(block, backslash));
            crs = _mm_or_si128(crs, _mm_cmpeq_epi8(block, cr));
            // Line feeds are few: each is placed on its own.
            for (auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf))); lfs != 0;
                 lfs &= lfs - 1)
                PlaceLineFeed(from + static_cast<std::size_t>(__builtin_ctz(lfs)), linesFrom, linesTo, found);
        };
        std::size_t i = 0;
        for (; i + 16 <= size; i += 16)
            take(i);
        // The last bytes in a block that ends with them: looking at some twice is harmless.
        if (i < size)
            take(size - 16);
        found.slash = _mm_movemask_epi8(slashes) != 0;
        found.backslash = _mm_movemask_epi8(backslashes) != 0;
        found.cr = _mm_movemask_epi8(crs) != 0;
        return found;
    }
#endif
    for (std::size_t i = 0; i < size; ++i) {
        bits |= WriterByteBits[static_cast<unsigned char>(data[i])];
        if (data[i] == '\n')
            PlaceLineFeed(i, linesFrom, linesTo, found);
    }
    found.slash = (bits & SlashBit) != 0;
    found.backslash = (bits & BackslashBit) != 0;
    found.cr = (bits & CrBit) != 0;
    return found;
}

char ChooseDelimiter(const TqmTriviaQuestion& q, const TqmWriterBytes& bytes)
{
    // Most lines leave one of the first two candidates free; searching the
    // texts for them costs less than marking every byte.
    static_assert(PunctuationCandidates[0] == TriviaFirstDelimiter &&
                  PunctuationCandidates[1] == TriviaSecondDelimiter);
    if (!bytes.slash)
        return PunctuationCandidates[0];
    if (!bytes.backslash)
        return PunctuationCandidates[1];
    const std::string_view texts = q.DelimitedBytes();

    // One pass over the texts marks every byte present; then pick.
    TqmByteMarks present{};
    MarkBytes(present, texts);

    // The candidates are the punctuation marks, then every byte from 160 up.
    for (char c : PunctuationCandidates)
        if (!present[static_cast<unsigned char>(c)])
            return c;
    if (const unsigned char high = FirstFreeHighByte(present))
        return static_cast<char>(high);
    // Every candidate is taken: any other free byte above the space still
    // reads back, since the reader takes whatever the line starts with.
    const std::array<bool, 256>& isCandidate = CandidateTable();
    for (int code = 33; code <= 255; ++code)
        if (!isCandidate[code] && !present[code])
            return static_cast<char>(code);
    return 0;
}

namespace {

// Visits the non-empty lines of a question text in order: the lines the
// writer writes, and the lines the editor's question field shows.
template <typename Visit>
void ForEachWrittenLine(std::string_view question, Visit&& visit)
{
    while (!question.empty()) {
        const std::size_t at = FindByte(question, '\n');
        const std::size_t end = at == NotFound ? question.size() : at;
        if (end != 0)
            visit(question.substr(0, end));
        if (at == NotFound)
            break;
        question.remove_prefix(at + 1);
    }
}

std::size_t WrittenQuestionLength(std::string_view question)
{
    std::size_t length = 0;
    std::size_t lines = 0;
    ForEachWrittenLine(question, [&](std::string_view line) {
        length += line.size();
        ++lines;
    });
    return lines == 0 ? 0 : length + lines - 1;
}

void AppendWrittenQuestion(std::string& out, std::string_view question, char lineBreak)
{
    bool first = true;
    ForEachWrittenLine(question, [&](std::string_view line) {
        if (!first)
            out += lineBreak;
        out.append(line);
        first = false;
    });
}

}  // namespace

std::string WrittenQuestion(std::string_view question)
{
    std::string text;
    text.reserve(question.size());
    AppendWrittenQuestion(text, question, '\n');
    return text;
}

std::vector<std::string> QuestionLines(std::string_view question)
{
    std::vector<std::string> lines;
    ForEachWrittenLine(question, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

namespace {

char* Put(char* at, std::string_view text)
{
    return std::copy(text.begin(), text.end(), at);
}

}  // namespace

std::size_t TriviaLineRoom(const TqmTriviaQuestion& q)
{
    // A space for an empty category, a delimiter after each answer and five
    // more; the question may lose line breaks on its way.
    return 6 + q.DelimitedBytes().size() + static_cast<std::size_t>(q.AnswerCount()) + TrimView(q.Message()).size();
}

// Written through a pointer into room made once: appending piece by piece
// checked the capacity at every byte and was most of the time a save took.
char* WriteTriviaLine(char* at, const TqmTriviaQuestion& q, char d, bool questionLineFeeds)
{
    const std::string_view category = q.Category();
    const std::string_view message = TrimView(q.Message());
    *at++ = d;
    at = category.empty() ? Put(at, " ") : Put(at, category);
    *at++ = d;
    for (const std::string_view answer : q.Answers()) {
        if (answer.empty())
            continue;
        at = Put(at, answer);
        *at++ = d;
    }
    *at++ = d;
    // Each line break written as D; an empty line would write DD, which the
    // reader takes for the end of the question.
    if (!questionLineFeeds) {
        at = Put(at, q.Question());
    } else {
        bool first = true;
        ForEachWrittenLine(q.Question(), [&](std::string_view line) {
            if (!first)
                *at++ = d;
            at = Put(at, line);
            first = false;
        });
    }
    if (!message.empty()) {
        *at++ = d;
        *at++ = d;
        at = Put(at, message);
    }
    return at;
}

namespace {

// Copies a text of a line without calling memcpy, whose call costs more than
// the copy of the few bytes most texts hold: pieces of constant size, the
// last one overlapping the one before.
char* PutText(char* to, std::string_view text)
{
    const char* const from = text.data();
    const std::size_t size = text.size();
    if (size >= 16) {
        std::size_t i = 0;
        for (; i + 16 <= size; i += 16)
            std::memcpy(to + i, from + i, 16);
        if (i < size)
            std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size > 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
    return to + size;
}

}  // namespace

char* WriteCommonTriviaLine(char* at, const TqmTriviaQuestion& q)
{
    const std::string_view texts = q.DelimitedBytes();
    const std::string_view message = q.Message();
    // At least the length of the line, as the writer's check counts it.
    if (TriviaLineBound(texts.size() + message.size(), static_cast<std::size_t>(q.AnswerCount())) >
        static_cast<std::size_t>(MaxRecordBytes))
        return nullptr;
    // No line is given: every LF counts as stray.
    const TqmWriterBytes bytes = FindWriterBytes(texts);
    if (bytes.cr || bytes.strayLf || (bytes.slash && bytes.backslash) || HoldsLineBreak(message))
        return nullptr;
    // ChooseDelimiter's choice when one of the first two is free.
    const char d = bytes.slash ? TriviaSecondDelimiter : TriviaFirstDelimiter;
    const std::string_view category = q.Category();
    const std::string_view question = q.Question();
    *at++ = d;
    at = category.empty() ? Put(at, " ") : PutText(at, category);
    *at++ = d;
    for (const std::string_view answer : q.Answers()) {
        if (answer.empty())
            continue;
        at = PutText(at, answer);
        *at++ = d;
    }
    *at++ = d;
    at = PutText(at, question);
    if (const std::string_view trimmed = TrimView(message); !trimmed.empty()) {
        *at++ = d;
        *at++ = d;
        at = PutText(at, trimmed);
    }
    return at;
}

void AppendTriviaLine(std::string& out, const TqmTriviaQuestion& q, char d, bool questionLineFeeds)
{
    const std::size_t start = out.size();
    out.resize(start + TriviaLineRoom(q));
    char* const end = WriteTriviaLine(out.data() + start, q, d, questionLineFeeds);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::size_t TriviaLineLength(const TqmTriviaQuestion& q)
{
    std::size_t length = 3 + std::max<std::size_t>(q.Category().size(), 1) + WrittenQuestionLength(q.Question());
    for (const std::string_view answer : q.Answers())
        if (!answer.empty())
            length += answer.size() + 1;
    const std::size_t message = TrimView(q.Message()).size();
    return message == 0 ? length : length + 2 + message;
}

std::string FormatTriviaLine(const TqmTriviaQuestion& q, char d)
{
    std::string line;
    AppendTriviaLine(line, q, d);
    return line;
}

bool HoldsTriviaHeader(std::string_view line)
{
    const auto hit = std::search(line.begin(), line.end(), TriviaHeader.begin(), TriviaHeader.end(),
                                 [](char a, char b) { return LowerAsciiChar(a) == b; });
    return hit != line.end();
}
