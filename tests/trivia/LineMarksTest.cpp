#include "TriviaLineParser.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The search's result as the tests compare it.
struct Found {
    std::size_t end = 0;
    std::vector<std::uint32_t> marks;
    bool complete = false;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& found)
{
    out << "end " << found.end << (found.complete ? ", complete," : ", cut short,") << " marks";
    for (const std::uint32_t at : found.marks)
        out << ' ' << at;
    return out;
}

// The rule spelt out: the first CR or LF after the first byte ends the line,
// and every byte before it equal to the first is a mark, the first MaxMarks kept.
Found Expected(const std::string& line)
{
    Found found;
    found.end = line.size();
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '\r' || line[i] == '\n') {
            found.end = i;
            break;
        }
    }
    for (std::size_t i = 1; i < found.end; ++i)
        if (line[i] == line[0])
            found.marks.push_back(static_cast<std::uint32_t>(i));
    found.complete = found.marks.size() <= TqmLineMarks::MaxMarks;
    if (!found.complete)
        found.marks.resize(TqmLineMarks::MaxMarks);
    return found;
}

// The line at the start of a buffer with slack bytes after it that the
// search may read, filled with bytes that would change its result.
Found Search(TqmMarkingPath path, const std::string& line, std::size_t slack)
{
    std::vector<char> buffer(line.size() + slack, '/');
    for (std::size_t i = line.size(); i < buffer.size(); i += 3)
        buffer[i] = '\n';
    std::memcpy(buffer.data(), line.data(), line.size());
    TqmLineMarks marks;
    Found found;
    found.end = FindLineEndMarkingBy(path, buffer.data(), line.size(), buffer.size(), marks);
    found.marks.assign(marks.at.begin(), marks.at.begin() + static_cast<std::ptrdiff_t>(marks.count));
    found.complete = marks.complete;
    return found;
}

std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct MarksCase {
    const char* name;
    std::string line;
};

class LineMarksCases : public testing::TestWithParam<MarksCase> {};

TEST_P(LineMarksCases, EveryPathFindsTheSameEndAndMarks)
{
    const std::string& line = GetParam().line;
    const Found expected = Expected(line);
    for (const TqmMarkingPath path : {TqmMarkingPath::Bytes, TqmMarkingPath::Sse2, TqmMarkingPath::Avx2}) {
        if (!HasMarkingPath(path))
            continue;
        for (const std::size_t slack : {std::size_t{0}, std::size_t{17}, std::size_t{64}})
            EXPECT_EQ(Search(path, line, slack), expected) << "path " << static_cast<int>(path) << ", slack " << slack;
    }
}

// Lines about the edges of the blocks of 32 and 64 bytes, and about MaxMarks marks.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, LineMarksCases,
    testing::Values(
        MarksCase{"DelimiterOnly", "/"},
        MarksCase{"FirstByteAfterIsLineEnd", "/\r/"},
        MarksCase{"ShortLine", "/c/a//q\r\n"},
        MarksCase{"NoLineEnd", "/c/a/b//q"},
        MarksCase{"LfBeforeCr", "~c~a~~q\n\r~"},
        MarksCase{"EndAt31", "/c/a//" + std::string(25, 'q') + "\n/x"},
        MarksCase{"EndAt32", "/c/a//" + std::string(26, 'q') + "\r/x"},
        MarksCase{"EndAt63", "/c/a//" + std::string(57, 'q') + "\n/x"},
        MarksCase{"EndAt64", "/c/a//" + std::string(58, 'q') + "\n/x"},
        MarksCase{"EndAt65", "/c/a//" + std::string(59, 'q') + "\n/x"},
        MarksCase{"MarkAt63And64", std::string(63, 'x').replace(0, 1, "/") + "//x\n"},
        MarksCase{"Size64NoEnd", "/" + std::string(62, 'x') + "/"},
        MarksCase{"Size65NoEnd", "/" + std::string(63, 'x') + "/"},
        MarksCase{"LongLineWithEndLate", "/c/a//" + std::string(300, 'q') + "/r\r\n"},
        MarksCase{"ExactlyMaxMarks", "/" + Repeat("a/", 64) + "\r\n"},
        MarksCase{"OneMarkTooMany", "/" + Repeat("a/", 65) + "\r\n"},
        MarksCase{"MaxMarksInARow", std::string(65, '/') + "\n"},
        MarksCase{"MarksInARowCutShort", std::string(130, '/') + "q\n"},
        MarksCase{"MarksPastALineEnd", "/a/b\n" + Repeat("/", 100)},
        MarksCase{"ManyMarksNoEnd", "~" + Repeat("a~", 40) + Repeat("b~", 40)},
        MarksCase{"HighBytes", "\xff" "c\xff\xfe\xff\xff" + std::string(70, '\x80') + "\xff\r"}),
    CaseName);
// clang-format on

}  // namespace
