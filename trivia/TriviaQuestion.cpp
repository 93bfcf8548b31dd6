// The question record, the text helpers and the record lines the writer
// writes; the reader's line parser is in TriviaLineParser.cpp.
#include "qmTrivia.h"
#include "TriviaBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// The first delimiter candidates; every byte from 160 to 255 follows them.
constexpr std::string_view kPunctuationCandidates = "/\\|~!@$%^&*:;,?{}[]_=-+";

// The cut of SplitFirst on views; all outputs point into data.
void SplitFirstView(std::string_view data, std::string_view separator, bool trim, std::string_view& head,
                    std::string_view& rest)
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

void AppendReplaced(std::string& out, std::string_view data, std::string_view pattern, std::string_view replacement)
{
    if (pattern.empty()) {
        out.append(data);
        return;
    }
    std::size_t from = 0;
    for (std::size_t at = data.find(pattern); at != std::string_view::npos; at = data.find(pattern, from)) {
        out.append(data.substr(from, at - from));
        out.append(replacement);
        from = at + pattern.size();
    }
    out.append(data.substr(from));
}

bool HasNonBlank(std::string_view text)
{
    return !TrimView(text).empty();
}

void ReplaceByte(char* from, char* end, char byte, char replacement)
{
    while ((from = static_cast<char*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)))))
        *from++ = replacement;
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

}  // namespace

TqmTriviaQuestion::TqmTriviaQuestion(const TqmQuestionParts& parts)
{
    Assign(parts);
}

TqmTriviaQuestion::TqmTriviaQuestion(const TqmTriviaQuestion& other) : Delimiter(other.Delimiter)
{
    Assign(&other);
}

TqmTriviaQuestion& TqmTriviaQuestion::operator=(const TqmTriviaQuestion& other)
{
    Assign(&other);
    Delimiter = other.Delimiter;
    return *this;
}

TqmTriviaQuestion::TqmTriviaQuestion(TqmTriviaQuestion&& other) noexcept : Delimiter(other.Delimiter)
{
    SwapTexts(other);
}

TqmTriviaQuestion& TqmTriviaQuestion::operator=(TqmTriviaQuestion&& other) noexcept
{
    if (this != &other) {
        Clear();
        SwapTexts(other);
        Delimiter = other.Delimiter;
    }
    return *this;
}

void TqmTriviaQuestion::Clear()
{
    block_.reset();
    answerCount_ = answerRoom_ = byteRoom_ = 0;
}

void TqmTriviaQuestion::Assign(const TqmTriviaQuestion* source)
{
    if (!source) {
        Clear();
        return;
    }
    if (source == this)
        return;
    Build(
        source->answerCount_, 0, 0, [source](std::uint32_t text) { return source->Text(text); }, '\n');
}

void TqmTriviaQuestion::Assign(const TqmQuestionParts& parts)
{
    const auto textAt = [&parts](std::uint32_t text) {
        switch (text) {
        case kCategory:
            return parts.category;
        case kQuestion:
            return parts.question;
        case kMessage:
            return parts.message;
        default:
            return parts.answers[text - kFirstAnswer];
        }
    };
    Build(parts.answers.size(), 0, 0, textAt, parts.lineBreak);
}

void TqmTriviaQuestion::SwapTexts(TqmTriviaQuestion& other) noexcept
{
    block_.swap(other.block_);
    std::swap(answerCount_, other.answerCount_);
    std::swap(answerRoom_, other.answerRoom_);
    std::swap(byteRoom_, other.byteRoom_);
}

const char* TqmTriviaQuestion::Bytes() const
{
    return reinterpret_cast<const char*>(block_.get() + kFirstAnswer + answerRoom_);
}

std::uint32_t TqmTriviaQuestion::ByteCount() const
{
    return block_ ? block_[kFirstAnswer + answerCount_ - 1] : 0;
}

std::string_view TqmTriviaQuestion::Text(std::uint32_t text) const
{
    if (!block_)
        return {};
    const std::uint32_t from = text == 0 ? 0 : block_[text - 1];
    return {Bytes() + from, block_[text] - from};
}

std::string_view TqmTriviaQuestion::Answer(int index) const
{
    if (index < 0 || index >= AnswerCount())
        return {};
    return Text(kFirstAnswer + static_cast<std::uint32_t>(index));
}

std::string_view TqmTriviaQuestion::DelimitedBytes() const
{
    if (!block_)
        return {};
    return {Bytes() + block_[kCategory - 1], ByteCount() - block_[kCategory - 1]};
}

TqmTriviaQuestion::TAnswers TqmTriviaQuestion::Answers() const
{
    if (!block_)
        return {{}, {}};
    const std::uint32_t* first = block_.get() + kFirstAnswer;
    return {{first, Bytes()}, {first + answerCount_, Bytes()}};
}

// The one place a record's block is made: every text copied once, at its
// final place. textAt may read this record's old block, which lives until
// the new one is complete.
template <typename TextAt>
void TqmTriviaQuestion::Build(std::size_t answers, std::size_t answerRoom, std::size_t byteRoom, TextAt&& textAt,
                              char lineBreak)
{
    const std::size_t texts = kFirstAnswer + answers;
    std::size_t total = 0;
    for (std::uint32_t text = 0; text < texts; ++text)
        total += textAt(text).size();
    answerRoom = std::max(answerRoom, answers);
    if (total == 0 && answerRoom == 0) {
        Clear();
        return;
    }
    byteRoom = (std::max(byteRoom, total) + 3) / 4 * 4;
    constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max() / 2;
    if (byteRoom > kLimit || answerRoom > kLimit)
        throw std::length_error("a question's texts are too long");
    std::unique_ptr<std::uint32_t[]> block(new std::uint32_t[kFirstAnswer + answerRoom + byteRoom / 4]);
    char* const bytes = reinterpret_cast<char*>(block.get() + kFirstAnswer + answerRoom);
    std::uint32_t at = 0;
    for (std::uint32_t text = 0; text < texts; ++text) {
        const std::string_view piece = textAt(text);
        if (!piece.empty())
            std::memcpy(bytes + at, piece.data(), piece.size());
        at += static_cast<std::uint32_t>(piece.size());
        block[text] = at;
    }
    if (lineBreak != '\n')
        ReplaceByte(bytes + block[kQuestion - 1], bytes + block[kQuestion], lineBreak, '\n');
    block_ = std::move(block);
    answerCount_ = static_cast<std::uint32_t>(answers);
    answerRoom_ = static_cast<std::uint32_t>(answerRoom);
    byteRoom_ = static_cast<std::uint32_t>(byteRoom);
}

void TqmTriviaQuestion::ReplaceText(std::uint32_t text, std::string_view replacement)
{
    Build(
        answerCount_, 0, 0, [&](std::uint32_t at) { return at == text ? replacement : Text(at); }, '\n');
}

void TqmTriviaQuestion::AddAnswer(std::string_view text)
{
    const std::size_t bytes = ByteCount() + text.size();
    if (block_ && answerCount_ < answerRoom_ && bytes <= byteRoom_) {
        AppendAnswer(text);
        return;
    }
    // Built aside, so that text may be one of this record's own answers.
    TqmTriviaQuestion grown;
    grown.Build(
        answerCount_, std::max<std::size_t>(answerCount_ + 1, 2 * std::size_t{answerRoom_}),
        std::max(bytes, 2 * std::size_t{byteRoom_}), [this](std::uint32_t at) { return Text(at); }, '\n');
    grown.AppendAnswer(text);
    SwapTexts(grown);
}

void TqmTriviaQuestion::AppendAnswer(std::string_view text)
{
    const std::uint32_t used = ByteCount();
    if (!text.empty())
        std::memcpy(reinterpret_cast<char*>(block_.get() + kFirstAnswer + answerRoom_) + used, text.data(),
                    text.size());
    block_[kFirstAnswer + answerCount_] = used + static_cast<std::uint32_t>(text.size());
    ++answerCount_;
}

bool IsValidQuestion(const TqmTriviaQuestion& q)
{
    return q.AnswerCount() >= 1 && HasNonBlank(q.Question());
}

bool NeedsExtendedFormat(const TqmTriviaQuestion& q)
{
    return HasNonBlank(q.Message()) || KeepsLineBreak(q.Question());
}

std::string Trim(std::string_view data)
{
    return std::string(TrimView(data));
}

void SplitFirst(std::string data, std::string separator, bool trim, std::string& head, std::string& rest)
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

bool OccursIn(const TqmTriviaQuestion& q, char c)
{
    return FindByte(q.DelimitedBytes(), c) != kNotFound;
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

}  // namespace

char ChooseDelimiter(const TqmTriviaQuestion& q)
{
    // Most lines leave one of the first two candidates free; searching the
    // texts for them costs less than marking every byte.
    for (char c : kPunctuationCandidates.substr(0, 2))
        if (!OccursIn(q, c))
            return c;

    // One pass over the texts marks every byte present; then pick.
    TqmByteMarks present{};
    MarkBytes(present, q.DelimitedBytes());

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

void AppendTriviaLine(std::string& out, const TqmTriviaQuestion& q, char d)
{
    out += d;
    if (q.Category().empty())
        out += ' ';
    else
        out += q.Category();
    out += d;
    for (const std::string_view answer : q.Answers()) {
        if (answer.empty())
            continue;
        out += answer;
        out += d;
    }
    out += d;
    // Each line break written as D; an empty line would write DD, which the
    // reader takes for the end of the question.
    AppendWrittenQuestion(out, q.Question(), d);
    const std::string_view message = TrimView(q.Message());
    if (!message.empty()) {
        out += d;
        out += d;
        out += message;
    }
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

TqmFormatVersion FormatVersion(const TqmQuestionList& questions)
{
    if (questions.empty())
        return TqmFormatVersion::Empty;
    for (const auto& q : questions) {
        if (NeedsExtendedFormat(*q))
            return TqmFormatVersion::Extended;
        // A plain file reads DEL in a question as a line break.
        if (FindByte(q->Question(), '\x7f') != kNotFound)
            return TqmFormatVersion::Extended;
    }
    // A plain file whose first record holds the header would be read as
    // extended and lose that record; the header line keeps it.
    const TqmTriviaQuestion& first = *questions.front();
    const char d = ChooseDelimiter(first);
    if (d != 0 && HoldsTriviaHeader(FormatTriviaLine(first, d)))
        return TqmFormatVersion::Extended;
    return TqmFormatVersion::Plain;
}
