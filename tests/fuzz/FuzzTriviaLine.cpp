// The line reader and the line parser on any bytes; parsed questions must be
// valid and, when their lines are clean, survive the writer's own line.
#include "FuzzCheck.h"

#include <algorithm>
#include <cstring>

namespace {

void CheckQuestion(const TqmTriviaQuestion& q, std::string_view line, bool extended)
{
    FUZZ_CHECK(IsValidQuestion(q));
    FUZZ_CHECK(q.Delimiter == (extended ? line.front() : '\x7f'));
    FUZZ_CHECK(extended || q.Message.empty());
    for (const std::string& answer : q.Answers)
        FUZZ_CHECK(!answer.empty() && TrimView(answer) == answer);
    FUZZ_CHECK(TrimView(q.Category) == q.Category && TrimView(q.Message) == q.Message);

    const char d = ChooseDelimiter(q);
    if (d == 0 || !HasCleanLines(q))
        return;
    FUZZ_CHECK(static_cast<unsigned char>(d) > 32);
    const auto again = ParseTriviaLine(FormatTriviaLine(q, d), true);
    FUZZ_CHECK(again && SameTexts(*again, q));
}

} // namespace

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
    std::size_t taken = 0;
    while (!reader.AtEnd()) {
        const std::string_view line = reader.ReadLine();
        FUZZ_CHECK(!line.empty() && line.size() <= static_cast<std::size_t>(MaxLineBytes));
        const bool onlyLineEnds = line.find_first_not_of("\r\n") == std::string_view::npos;
        FUZZ_CHECK(onlyLineEnds || line.find_first_of("\r\n") == std::string_view::npos);
        taken += line.size();
        if (auto q = ParseTriviaLine(line, extended))
            CheckQuestion(*q, line, extended);
    }
    FUZZ_CHECK(!reader.Failed() && taken <= bytes.size());
    return 0;
}
