// The question record and the text helpers that take lines apart.
#include "qmTrivia.h"

#include <algorithm>
#include <cstring>

namespace {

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
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

const std::array<unsigned char, 119>& DelimiterCandidates()
{
    static const std::array<unsigned char, 119> candidates = [] {
        std::array<unsigned char, 119> list{};
        const std::string_view punctuation = "/\\|~!@$%^&*:;,?{}[]_=-+";
        std::size_t n = 0;
        for (char c : punctuation)
            list[n++] = static_cast<unsigned char>(c);
        for (int code = 160; code <= 255; ++code)
            list[n++] = static_cast<unsigned char>(code);
        return list;
    }();
    return candidates;
}

std::unique_ptr<TqmTriviaQuestion> ParseTriviaLine(std::string_view line, bool extended)
{
    // The steps of SplitFirst with trimming, on views and with searches made
    // for one delimiter byte: loading is bound by this and by allocations.
    if (line.size() < 2)
        return nullptr;
    char d = line.front();
    line.remove_prefix(1);

    std::string_view head;
    std::string_view questionPart;
    const std::string_view body = TrimView(line);
    CutTrimmed(body, FindPair(body, d), 2, head, questionPart);
    std::string_view message;
    if (extended)
        CutTrimmed(questionPart, FindPair(questionPart, d), 2, questionPart, message);
    std::string_view category;
    std::string_view rest;
    CutTrimmed(head, FindByte(head, d), 1, category, rest);
    if (rest.empty() || questionPart.empty())
        return nullptr;

    auto q = std::make_unique<TqmTriviaQuestion>();
    q->Answers.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), d)) + 1);
    while (!rest.empty()) {
        std::string_view answer;
        CutTrimmed(rest, FindByte(rest, d), 1, answer, rest);
        if (!answer.empty())
            q->Answers.emplace_back(answer);
    }
    if (!extended)
        d = '\x7f';
    if (q->Answers.empty())
        return nullptr;

    q->Delimiter = d;
    q->Category.assign(category);
    // One byte for one byte: the same as ReplaceAll of D by LF.
    q->Question.assign(questionPart);
    char* const end = q->Question.data() + q->Question.size();
    for (char* at = q->Question.data(); (at = static_cast<char*>(std::memchr(at, d, end - at))); ++at)
        *at = '\n';
    q->Message.assign(message);
    if (!IsValidQuestion(*q))
        return nullptr;
    return q;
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

} // namespace

char ChooseDelimiter(const TqmTriviaQuestion& q)
{
    const unsigned char first = DelimiterCandidates().front();
    if (!OccursIn(q, static_cast<char>(first)))
        return static_cast<char>(first);

    // One pass over the texts marks every byte present; then pick.
    std::array<bool, 256> present{};
    const auto mark = [&present](const std::string& text) {
        for (unsigned char c : text)
            present[c] = true;
    };
    mark(q.Category);
    mark(q.Question);
    for (const std::string& answer : q.Answers)
        mark(answer);

    for (unsigned char c : DelimiterCandidates())
        if (!present[c])
            return static_cast<char>(c);
    // Every candidate is taken: any other free byte above the space still
    // reads back, since the reader takes whatever the line starts with.
    const std::array<bool, 256>& isCandidate = CandidateTable();
    for (int code = 33; code <= 255; ++code)
        if (!isCandidate[code] && !present[code])
            return static_cast<char>(code);
    return 0;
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
    // One byte for one byte: the same as ReplaceAll of LF by D.
    const std::size_t questionStart = out.size();
    out += q.Question;
    char* const end = out.data() + out.size();
    for (char* at = out.data() + questionStart; (at = static_cast<char*>(std::memchr(at, '\n', end - at))); ++at)
        *at = d;
    const std::string_view message = TrimView(q.Message);
    if (!message.empty()) {
        out += d;
        out += d;
        out += message;
    }
}

std::size_t TriviaLineLength(const TqmTriviaQuestion& q)
{
    std::size_t length = 3 + std::max<std::size_t>(q.Category.size(), 1) + q.Question.size();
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
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    const auto hit = std::search(line.begin(), line.end(), TriviaHeader.begin(), TriviaHeader.end(),
                                 [&](char a, char b) { return lower(a) == b; });
    return hit != line.end();
}

int FormatVersion(const TqmQuestionList& questions)
{
    if (questions.empty())
        return 0;
    for (const auto& q : questions) {
        if (NeedsExtendedFormat(*q))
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
