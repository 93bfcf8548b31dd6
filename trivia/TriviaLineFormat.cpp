// The record line the writer writes and the choice of its delimiter; the
// reader's parser is in TriviaLineParser.cpp.
#include "TriviaLineFormat.h"

#include "TriviaBytes.h"
#include "TriviaText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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
    // Most lines leave one of the first two candidates free; searching the
    // texts for them costs less than marking every byte.
    const std::string_view texts = q.DelimitedBytes();
    for (char c : PunctuationCandidates.substr(0, 2))
        if (FindByte(texts, c) == NotFound)
            return c;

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

// Written through a pointer into room made once: appending piece by piece
// checked the capacity at every byte and was most of the time a save took.
void AppendTriviaLine(std::string& out, const TqmTriviaQuestion& q, char d, bool questionLineFeeds)
{
    const std::string_view category = q.Category();
    const std::string_view message = TrimView(q.Message());
    // Room for the longest line these texts can make: a space for an empty
    // category, a delimiter after each answer and five more; the question
    // may lose line breaks on its way.
    const std::size_t room = 6 + q.DelimitedBytes().size() + static_cast<std::size_t>(q.AnswerCount()) + message.size();
    const std::size_t start = out.size();
    out.resize(start + room);
    char* at = out.data() + start;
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
    out.resize(static_cast<std::size_t>(at - out.data()));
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
