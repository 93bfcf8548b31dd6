// The line reader and the line parser on any bytes: the fast parser, the
// reference parser and the rules spelt out with the public helpers agree;
// parsed questions must be valid and, when their lines are clean, survive the
// writer's own line.
#include "FuzzCheck.h"
#include "TriviaArena.h"
#include "TriviaLineParser.h"

#include <algorithm>
#include <cstring>

namespace {

// Every search the processor has finds in the line alone what the reader
// found with the line's end.
void CheckEveryMarkingPath(std::string_view line, const TqmLineMarks& marks)
{
    for (const TqmMarkingPath path : {TqmMarkingPath::Bytes, TqmMarkingPath::Sse2, TqmMarkingPath::Avx2}) {
        if (!HasMarkingPath(path))
            continue;
        TqmLineMarks again;
        FUZZ_CHECK(FindLineEndMarkingBy(path, line.data(), line.size(), line.size(), again) == line.size());
        FUZZ_CHECK(again.count == marks.count && again.complete == marks.complete);
        FUZZ_CHECK(std::equal(again.at.begin(), again.at.begin() + static_cast<std::ptrdiff_t>(again.count),
                              marks.at.begin()));
    }
}

// The reader's steps spelt out with the public helpers, to hold the fast
// parser to them.
TqmQuestionPtr ParseStepByStep(std::string_view view, bool extended)
{
    std::string line(view);
    if (line.size() < 2)
        return nullptr;
    char d = line[0];
    line.erase(0, 1);
    const std::string dd(2, d);
    std::string head;
    std::string questionPart;
    SplitFirst(line, dd, true, head, questionPart);
    std::string message;
    if (extended)
        SplitFirst(questionPart, dd, true, questionPart, message);
    std::string category;
    std::string rest;
    SplitFirst(head, std::string(1, d), true, category, rest);
    std::vector<std::string> answers;
    while (!rest.empty()) {
        std::string answer;
        SplitFirst(rest, std::string(1, d), true, answer, rest);
        if (!answer.empty())
            answers.push_back(answer);
    }
    if (!extended)
        d = '\x7f';
    if (answers.empty() || questionPart.empty())
        return nullptr;
    auto q = std::make_unique<TqmTriviaQuestion>();
    q->Delimiter = d;
    q->SetCategory(category);
    q->SetQuestion(ReplaceAll(questionPart, std::string(1, d), "\n"));
    for (std::string& answer : answers)
        q->AddAnswer(std::move(answer));
    q->SetMessage(message);
    if (!IsValidQuestion(*q))
        return nullptr;
    return q;
}

void CheckQuestion(const TqmTriviaQuestion& q, std::string_view line, bool extended)
{
    FUZZ_CHECK(IsValidQuestion(q));
    FUZZ_CHECK(q.Delimiter == (extended ? line.front() : '\x7f'));
    FUZZ_CHECK(extended || q.Message().empty());
    for (const std::string_view answer : q.Answers())
        FUZZ_CHECK(!answer.empty() && TrimView(answer) == answer);
    FUZZ_CHECK(TrimView(q.Category()) == q.Category() && TrimView(q.Message()) == q.Message());

    const char d = ChooseDelimiter(q);
    if (d == 0)
        return;
    FUZZ_CHECK(static_cast<unsigned char>(d) > 32);
    const std::string written = FormatTriviaLine(q, d);
    FUZZ_CHECK(written.size() == TriviaLineLength(q));
    const auto again = ParseTriviaLine(written, true);
    // Whatever the question holds, the line written reads back as a question.
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->Category() == q.Category() && std::ranges::equal(again->Answers(), q.Answers()) &&
               again->Message() == q.Message());
    if (ReadsBackAsWritten(q))
        FUZZ_CHECK(SameTexts(*again, AsWritten(q)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the variant and how many bytes each read hands out.
    const bool extended = data[0] & 1;
    const std::size_t chunk = 1 + (data[0] >> 1) * 37;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::size_t pos = 0;
    TqmLineReader reader([&](char* buffer, long long room) -> long long {
        const std::size_t n = std::min({chunk, bytes.size() - pos, static_cast<std::size_t>(room)});
        std::memcpy(buffer, bytes.data() + pos, n);
        pos += n;
        return static_cast<long long>(n);
    });
    // The reader's own path: the marks found with the line end, the record in an arena.
    const TqmTriviaArena::TOwner arena = TqmTriviaArena::Create(bytes.size());
    TqmLineMarks marks;
    std::size_t taken = 0;
    std::size_t lineNumber = 1;
    std::size_t after = 0;  // where the last piece ended in bytes
    while (!reader.AtEnd()) {
        const std::string_view line = reader.ReadLine(marks);
        // Line numbers never go back.
        FUZZ_CHECK(reader.LineNumber() >= lineNumber);
        lineNumber = reader.LineNumber();
        FUZZ_CHECK(!line.empty() && line.size() <= static_cast<std::size_t>(MaxLineBytes));
        const bool onlyLineEnds = line.find_first_not_of("\r\n") == std::string_view::npos;
        FUZZ_CHECK(onlyLineEnds || line.find_first_of("\r\n") == std::string_view::npos);
        if (!onlyLineEnds) {
            // The pieces are the bytes in order, apart only by line ends.
            const std::size_t start = bytes.find_first_not_of("\r\n", after);
            FUZZ_CHECK(start != std::string_view::npos && bytes.substr(start, line.size()) == line);
            after = start + line.size();
            // A cut piece took the whole limit: its bytes and the line ends
            // dropped before it, which are some of those that precede it.
            std::size_t lineEndsBefore = 0;
            while (lineEndsBefore < start &&
                   (bytes[start - lineEndsBefore - 1] == '\r' || bytes[start - lineEndsBefore - 1] == '\n'))
                ++lineEndsBefore;
            FUZZ_CHECK(!reader.Cut() || lineEndsBefore + line.size() >= static_cast<std::size_t>(MaxLineBytes));
            CheckEveryMarkingPath(line, marks);
        }
        taken += line.size();
        const auto q = ParseTriviaLine(line, extended);
        const auto reference = ParseReferenceTriviaLine(line, extended);
        const auto expected = ParseStepByStep(line, extended);
        const auto placed = PlaceMarkedTriviaLine(line, marks, extended, *arena, true);
        FUZZ_CHECK((q == nullptr) == (expected == nullptr) && (reference == nullptr) == (expected == nullptr));
        FUZZ_CHECK((placed == nullptr) == (expected == nullptr));
        if (q) {
            FUZZ_CHECK(SameTexts(*placed, *expected) && placed->Delimiter == expected->Delimiter);
            FUZZ_CHECK(SameTexts(*q, *expected) && q->Delimiter == expected->Delimiter);
            FUZZ_CHECK(SameTexts(*reference, *expected) && reference->Delimiter == expected->Delimiter);
            CheckQuestion(*q, line, extended);
        }
    }
    FUZZ_CHECK(!reader.Failed() && taken <= bytes.size());
    return 0;
}
