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
    if (line.size() < 2)
        return nullptr;
    char d = line.front();
    line.remove_prefix(1);
    const char pair[2] = {d, d};
    const std::string_view dd(pair, 2);

    std::string_view head;
    std::string_view questionPart;
    SplitFirstView(line, dd, true, head, questionPart);
    std::string_view message;
    if (extended)
        SplitFirstView(questionPart, dd, true, questionPart, message);
    std::string_view category;
    std::string_view rest;
    SplitFirstView(head, std::string_view(&d, 1), true, category, rest);

    auto q = std::make_unique<TqmTriviaQuestion>();
    while (!rest.empty()) {
        std::string_view answer;
        SplitFirstView(rest, std::string_view(&d, 1), true, answer, rest);
        if (!answer.empty())
            q->Answers.emplace_back(answer);
    }
    if (!extended)
        d = '\x7f';
    if (q->Answers.empty() || questionPart.empty())
        return nullptr;

    q->Delimiter = d;
    q->Category.assign(category);
    AppendReplaced(q->Question, questionPart, std::string_view(&d, 1), "\n");
    q->Message.assign(message);
    if (!IsValidQuestion(*q))
        return nullptr;
    return q;
}

char ChooseDelimiter(const TqmTriviaQuestion& q)
{
    // One pass over the texts marks every byte present; then pick.
    std::array<bool, 256> present{};
    auto mark = [&present](const std::string& text) {
        for (char c : text)
            present[static_cast<unsigned char>(c)] = true;
    };
    mark(q.Category);
    mark(q.Question);
    for (const std::string& answer : q.Answers)
        mark(answer);

    std::array<bool, 256> isCandidate{};
    for (unsigned char c : DelimiterCandidates()) {
        if (!present[c])
            return static_cast<char>(c);
        isCandidate[c] = true;
    }
    // Every candidate is taken: any other free byte above the space still
    // reads back, since the reader takes whatever the line starts with.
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
    const char lf = '\n';
    AppendReplaced(out, q.Question, std::string_view(&lf, 1), std::string_view(&d, 1));
    const std::string_view message = TrimView(q.Message);
    if (!message.empty()) {
        out += d;
        out += d;
        out += message;
    }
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
