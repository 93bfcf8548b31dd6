// The question record and the text helpers that take lines apart.
#include "qmTrivia.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The first delimiter candidates; every byte from 160 to 255 follows them.
constexpr std::string_view kPunctuationCandidates = "/\\|~!@$%^&*:;,?{}[]_=-+";

bool IsTrimmed(unsigned char c) { return c <= 32; }

// The cut of SplitFirst on views; all outputs point into data.
void SplitFirstView(std::string_view data, std::string_view separator, bool trim,
                    std::string_view& head, std::string_view& rest)
{
    if (trim)
        data = TrimView(data);
    head = data;
    rest = {};
    if (separator.empty())
        return;
    const std::size_t at = data.find(separator);
    if (at == std::string_view::npos)
        return;
    head = data.substr(0, at);
    rest = data.substr(at + separator.size());
    if (trim) {
        head = TrimView(head);
        rest = TrimView(rest);
    }
}

constexpr std::size_t kNotFound = std::string_view::npos;

std::size_t FindByte(std::string_view data, char c)
{
    const void* hit = std::memchr(data.data(), c, data.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data.data()) : kNotFound;
}

// The first place where c occurs twice in a row.
std::size_t FindPair(std::string_view data, char c)
{
    for (std::size_t from = 0; from + 1 < data.size();) {
        const std::size_t at = FindByte(data.substr(from, data.size() - from - 1), c);
        if (at == kNotFound)
            break;
        if (data[from + at + 1] == c)
            return from + at;
        from += at + 1;
    }
    return kNotFound;
}

// SplitFirst with trimming, for trimmed data whose separator lies at at.
void CutTrimmed(std::string_view data, std::size_t at, std::size_t length,
                std::string_view& head, std::string_view& rest)
{
    if (at == kNotFound) {
        head = data;
        rest = {};
        return;
    }
    const std::string_view after = data.substr(at + length);
    head = TrimView(data.substr(0, at));
    rest = TrimView(after);
}

void AppendReplaced(std::string& out, std::string_view data, std::string_view pattern,
                    std::string_view replacement)
{
    if (pattern.empty()) {
        out.append(data);
        return;
    }
    std::size_t from = 0;
    for (std::size_t at = data.find(pattern); at != std::string_view::npos;
         at = data.find(pattern, from)) {
        out.append(data.substr(from, at - from));
        out.append(replacement);
        from = at + pattern.size();
    }
    out.append(data.substr(from));
}

bool HasNonBlank(std::string_view text) { return !TrimView(text).empty(); }

} // namespace

void TqmTriviaQuestion::Clear()
{
    Answers.clear();
    Question.clear();
    Category.clear();
    Message.clear();
}

void TqmTriviaQuestion::Assign(const TqmTriviaQuestion* source)
{
    if (!source) {
        Clear();
        return;
    }
    if (source == this)
        return;
    Category = source->Category;
    Question = source->Question;
    Answers = source->Answers;
    Message = source->Message;
}

void TqmTriviaQuestion::AddAnswer(std::string text) { Answers.push_back(std::move(text)); }

int TqmTriviaQuestion::AnswerCount() const { return static_cast<int>(Answers.size()); }

std::string TqmTriviaQuestion::GetAnswer(int index) const
{
    if (index < 0 || index >= AnswerCount())
        return {};
    return Answers[static_cast<std::size_t>(index)];
}

bool IsValidQuestion(const TqmTriviaQuestion& q)
{
    return q.AnswerCount() >= 1 && HasNonBlank(q.Question);
}

bool NeedsExtendedFormat(const TqmTriviaQuestion& q)
{
    return q.Question.find('\n') != std::string::npos || HasNonBlank(q.Message);
}

bool IsCompatibleQuestion(const TqmTriviaQuestion& q)
{
    return !NeedsExtendedFormat(q) && q.AnswerCount() <= 6;
}

std::string_view TrimView(std::string_view data)
{
    std::size_t first = 0;
    std::size_t last = data.size();
    while (first < last && IsTrimmed(static_cast<unsigned char>(data[first])))
        ++first;
    while (last > first && IsTrimmed(static_cast<unsigned char>(data[last - 1])))
        --last;
    return data.substr(first, last - first);
}

std::string Trim(std::string_view data) { return std::string(TrimView(data)); }

void SplitFirst(std::string data, std::string separator, bool trim,
                std::string& head, std::string& rest)
{
    // data and separator are copies, so head or rest may alias the caller's input.
    std::string_view headView;
    std::string_view restView;
    SplitFirstView(data, separator, trim, headView, restView);
    head.assign(headView);
    rest.assign(restView);
}

std::string ReplaceAll(std::string data, std::string pattern, std::string replacement)
{
    if (pattern.empty() || data.find(pattern) == std::string::npos)
        return data;
    std::string out;
    out.reserve(data.size());
    AppendReplaced(out, data, pattern, replacement);
    return out;
}

std::string LowerAscii(std::string_view data)
{
    std::string out(data);
    for (char& c : out)
        c = LowerAsciiChar(c);
    return out;
}

const std::array<unsigned char, 119>& DelimiterCandidates()
{
    static const std::array<unsigned char, 119> candidates = [] {
        std::array<unsigned char, 119> list{};
        std::size_t n = 0;
        for (char c : kPunctuationCandidates)
            list[n++] = static_cast<unsigned char>(c);
        for (int code = 160; code <= 255; ++code)
            list[n++] = static_cast<unsigned char>(code);
        return list;
    }();
    return candidates;
}

namespace {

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
        if (at == kNotFound)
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

// Builds the record once every test has passed, each text once at its final
// size: loading is bound by allocations and by the memory they touch.
template <typename ForEach>
std::unique_ptr<TqmTriviaQuestion> NewRecord(std::string_view category, std::string_view question,
                                             std::string_view message, char lineBreak,
                                             std::size_t answerCount, ForEach&& forEachAnswer)
{
    // Default- rather than value-initialised: the members set themselves, and
    // zeroing the whole record first costs time on every line.
    std::unique_ptr<TqmTriviaQuestion> q(new TqmTriviaQuestion);
    q->Answers.reserve(answerCount);
    forEachAnswer([&q](std::string_view answer) { q->Answers.emplace_back(answer); });
    q->Delimiter = lineBreak;
    q->Category.assign(category);
    // One byte for one byte: the same as ReplaceAll of the delimiter by LF.
    q->Question.assign(question);
    char* const end = q->Question.data() + q->Question.size();
    for (char* at = q->Question.data(); (at = static_cast<char*>(std::memchr(at, lineBreak, end - at))); ++at)
        *at = '\n';
    q->Message.assign(message);
    return q;
}

// The steps of SplitFirst with trimming, on views, for any delimiter.
std::unique_ptr<TqmTriviaQuestion> ParseAnyLine(std::string_view body, char d, bool extended)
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

    std::size_t answers = 0;
    ForEachAnswer(rest, d, [&answers](std::string_view) { ++answers; });
    const char lineBreak = extended ? d : '\x7f';
    if (answers == 0 || !HasQuestionText(questionPart, lineBreak))
        return nullptr;
    return NewRecord(category, questionPart, message, lineBreak, answers,
                     [rest, d](auto&& add) { ForEachAnswer(rest, d, add); });
}

// Where the delimiters of a line lie, when there are few enough to hold.
constexpr std::size_t kMaxMarks = 64;
struct TqmDelimiterMarks {
    std::array<std::size_t, kMaxMarks> at;
    std::size_t count = 0;
};

bool AddMark(TqmDelimiterMarks& marks, std::size_t at)
{
    if (marks.count == kMaxMarks)
        return false;
    marks.at[marks.count++] = at;
    return true;
}

// One pass over the line; a call of memchr per delimiter costs more than the
// search itself on lines this short.
bool MarkDelimiters(std::string_view body, char d, TqmDelimiterMarks& marks)
{
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(d);
    for (; i + 16 <= body.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(body.data() + i));
        for (unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))); hits != 0;
             hits &= hits - 1)
            if (!AddMark(marks, i + static_cast<std::size_t>(__builtin_ctz(hits))))
                return false;
    }
#endif
    for (; i < body.size(); ++i)
        if (body[i] == d && !AddMark(marks, i))
            return false;
    return true;
}

// The first of two delimiters in a row among the marks from index first on.
std::size_t FirstPair(const TqmDelimiterMarks& marks, std::size_t first)
{
    for (std::size_t i = first; i + 1 < marks.count; ++i)
        if (marks.at[i + 1] == marks.at[i] + 1)
            return i;
    return kNotFound;
}

// The same steps from one search of the line: with a delimiter above the
// space, trimming never removes a delimiter, so every cut lies on a mark.
std::unique_ptr<TqmTriviaQuestion> ParseMarkedLine(std::string_view body, char d, bool extended,
                                                   const TqmDelimiterMarks& marks)
{
    const std::size_t pair = FirstPair(marks, 0);
    // No DD leaves the question part empty; no delimiter before it leaves no answer.
    if (pair == kNotFound || pair == 0)
        return nullptr;
    const std::size_t questionStart = marks.at[pair] + 2;
    std::string_view questionPart = TrimView(body.substr(questionStart));
    std::string_view message;
    if (extended) {
        const std::size_t second = FirstPair(marks, pair + 2);
        if (second != kNotFound) {
            questionPart = TrimView(body.substr(questionStart, marks.at[second] - questionStart));
            message = TrimView(body.substr(marks.at[second] + 2));
        }
    }
    if (questionPart.empty())
        return nullptr;

    // The answers are the pieces between the marks before the DD.
    const auto forEachAnswer = [&](auto&& visit) {
        for (std::size_t i = 0; i < pair; ++i) {
            const std::size_t from = marks.at[i] + 1;
            const std::string_view answer = TrimView(body.substr(from, marks.at[i + 1] - from));
            if (!answer.empty())
                visit(answer);
        }
    };
    std::size_t answerCount = 0;
    forEachAnswer([&answerCount](std::string_view) { ++answerCount; });
    const char lineBreak = extended ? d : '\x7f';
    if (answerCount == 0 || !HasQuestionText(questionPart, lineBreak))
        return nullptr;
    const std::string_view category = TrimView(body.substr(0, marks.at[0]));
    return NewRecord(category, questionPart, message, lineBreak, answerCount, forEachAnswer);
}

} // namespace

std::unique_ptr<TqmTriviaQuestion> ParseTriviaLine(std::string_view line, bool extended)
{
    if (line.size() < 2)
        return nullptr;
    const char d = line.front();
    const std::string_view body = TrimView(line.substr(1));
    TqmDelimiterMarks marks;
    if (!IsTrimmed(static_cast<unsigned char>(d)) && MarkDelimiters(body, d, marks))
        return ParseMarkedLine(body, d, extended, marks);
    return ParseAnyLine(body, d, extended);
}

namespace {

bool OccursIn(const TqmTriviaQuestion& q, char c)
{
    const auto in = [c](const std::string& text) { return text.find(c) != std::string::npos; };
    return in(q.Category) || in(q.Question) || std::any_of(q.Answers.begin(), q.Answers.end(), in);
}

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
void MarkBytes(TqmByteMarks& present, const std::string& text)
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
    constexpr std::uint64_t kAllMarked = 0x0101010101010101ULL;
    for (int code = 160; code <= 255; code += 8) {
        std::uint64_t word;
        std::memcpy(&word, present.data() + code, sizeof word);
        if (word == kAllMarked)
            continue;
        while (present[code])
            ++code;
        return static_cast<unsigned char>(code);
    }
    return 0;
}

} // namespace

char ChooseDelimiter(const TqmTriviaQuestion& q)
{
    // Most lines leave one of the first two candidates free; searching the
    // texts for them costs less than marking every byte.
    for (char c : kPunctuationCandidates.substr(0, 2))
        if (!OccursIn(q, c))
            return c;

    // One pass over the texts marks every byte present; then pick.
    TqmByteMarks present{};
    MarkBytes(present, q.Category);
    MarkBytes(present, q.Question);
    for (const std::string& answer : q.Answers)
        MarkBytes(present, answer);

    // The candidates are the punctuation marks, then every byte from 160 up.
    for (char c : kPunctuationCandidates)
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
        const std::string_view line = question.substr(0, at);
        if (!line.empty())
            visit(line);
        if (at == kNotFound)
            break;
        question.remove_prefix(at + 1);
    }
}

// Whether a line break is left between two lines once the empty ones are out.
bool KeepsLineBreak(std::string_view question)
{
    const std::size_t first = question.find_first_not_of('\n');
    if (first == kNotFound)
        return false;
    const std::size_t last = question.find_last_not_of('\n');
    return FindByte(question.substr(first, last - first), '\n') != kNotFound;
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

} // namespace

std::string WrittenQuestion(std::string_view question)
{
    std::string text;
    text.reserve(question.size());
    AppendWrittenQuestion(text, question, '\n');
    return text;
}

void AppendTriviaLine(std::string& out, const TqmTriviaQuestion& q, char d)
{
    out += d;
    if (q.Category.empty())
        out += ' ';
    else
        out += q.Category;
    out += d;
    for (const std::string& answer : q.Answers) {
        if (answer.empty())
            continue;
        out += answer;
        out += d;
    }
    out += d;
    // Each line break written as D; an empty line would write DD, which the
    // reader takes for the end of the question.
    AppendWrittenQuestion(out, q.Question, d);
    const std::string_view message = TrimView(q.Message);
    if (!message.empty()) {
        out += d;
        out += d;
        out += message;
    }
}

std::size_t TriviaLineLength(const TqmTriviaQuestion& q)
{
    std::size_t length = 3 + std::max<std::size_t>(q.Category.size(), 1) + WrittenQuestionLength(q.Question);
    for (const std::string& answer : q.Answers)
        if (!answer.empty())
            length += answer.size() + 1;
    const std::size_t message = TrimView(q.Message).size();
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

int FormatVersion(const TqmQuestionList& questions)
{
    if (questions.empty())
        return 0;
    for (const auto& q : questions) {
        if (HasNonBlank(q->Message) || KeepsLineBreak(q->Question))
            return 2;
        // A plain file reads DEL in a question as a line break.
        if (q->Question.find('\x7f') != std::string::npos)
            return 2;
    }
    // A plain file whose first record holds the header would be read as
    // extended and lose that record; the header line keeps it.
    const TqmTriviaQuestion& first = *questions.front();
    const char d = ChooseDelimiter(first);
    if (d != 0 && HoldsTriviaHeader(FormatTriviaLine(first, d)))
        return 2;
    return 1;
}
