/*
 * Checks how TqmLineReader turns bytes from a read function into lines, pieces and line numbers.
 * SourceOf serves a fixed string in chunks and AllLines drains a reader until AtEnd. Each case
 * runs at several chunk sizes, so the result must not depend on where reads split the input. The
 * cases pin down several behaviours: blank lines are dropped, lines over 2048 bytes come out in
 * pieces, numbers count as an editor counts them, and a read error keeps only the whole lines
 * before it.
 */
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A source that hands out at most chunk bytes per read, then fails if asked to.
TqmLineReader::ReadFn SourceOf(const std::string& bytes, std::size_t chunk, bool failAtEnd = false)
{
    // The position lives behind a shared_ptr so that copies of the lambda made by ReadFn still
    // advance one shared position across calls.
    auto pos = std::make_shared<std::size_t>(0);
    return [bytes, chunk, failAtEnd, pos](char* buffer, long long size) -> long long {
        // Once every byte is served, 0 signals the end of input and -1 signals a read error.
        if (*pos == bytes.size())
            return failAtEnd ? -1 : 0;
        // n is the smallest of chunk, the bytes left and the buffer size; for example, 7 bytes at
        // position 6 with chunk 2 give 1.
        const std::size_t n = std::min({chunk, bytes.size() - *pos, static_cast<std::size_t>(size)});
        std::memcpy(buffer, bytes.data() + *pos, n);
        *pos += n;
        return static_cast<long long>(n);
    };
}

std::vector<std::string> AllLines(TqmLineReader& reader)
{
    std::vector<std::string> lines;
    while (!reader.AtEnd())
        lines.emplace_back(reader.ReadLine());
    return lines;
}

struct LineCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

std::string Xs(std::size_t n)
{
    return std::string(n, 'x');
}

class LineReaderCases : public testing::TestWithParam<LineCase> {};

TEST_P(LineReaderCases, SameLinesForEveryBlockSize)
{
    // Chunks of 1 and 3 split CR LF pairs across reads, 2049 is one past the 2048-byte limit the
    // cases show, and 1 << 20 hands over the whole input in one read.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{2049}, std::size_t{1} << 20}) {
        TqmLineReader reader(SourceOf(GetParam().input, chunk));
        EXPECT_EQ(AllLines(reader), GetParam().lines) << "chunk " << chunk;
        EXPECT_FALSE(reader.Failed());
    }
}

// Xs(3000) comes out as 2048 then 952 bytes. After a CR LF at the end, the leftover LF is returned
// as a line of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReaderCases,
    testing::Values(LineCase{"Empty", "", {}}, LineCase{"CrLf", "a\r\nb", {"a", "b"}},
                    LineCase{"CrAlone", "a\rb\r", {"a", "b"}}, LineCase{"LfAlone", "a\nb\n", {"a", "b"}},
                    LineCase{"BlankLinesDropped", "\r\n\r\na\r\n\n\rb", {"a", "b"}},
                    LineCase{"LeftoverLfIsALine", "a\r\n", {"a", "\n"}}, LineCase{"OnlyLineEnds", "\r\n\n", {"\r\n\n"}},
                    LineCase{"LongLineAtStart", Xs(3000), {Xs(2048), Xs(952)}},
                    LineCase{"LongLineAfterCrLf", "ab\r\n" + Xs(3000), {"ab", Xs(2047), Xs(953)}},
                    LineCase{"LongestLineWithItsEnd", Xs(2047) + "\r\nb", {Xs(2047), "b"}},
                    LineCase{"FullLineEndReadLater", Xs(2048) + "\r\nb", {Xs(2048), "b"}},
                    LineCase{"LineEndsFillTheLimit", std::string(2049, '\n') + "a", {std::string(2048, '\n'), "a"}}),
    CaseName);

// A piece as the reader hands it out: its text, the line it starts on, and
// whether it is the first piece of a cut line.
struct Piece {
    std::string text;
    std::size_t line;
    bool cut;
    bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& piece, std::ostream* out)
{
    *out << "{" << testing::PrintToString(piece.text.size() > 12 ? piece.text.substr(0, 12) + "..." : piece.text)
         << " line " << piece.line << (piece.cut ? " cut" : "") << "}";
}

struct NumberCase {
    const char* name;
    std::string input;
    std::vector<Piece> pieces;
};

class LineNumberCases : public testing::TestWithParam<NumberCase> {};

TEST_P(LineNumberCases, CountedAsATextEditorCountsForEveryBlockSize)
{
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{2049}, std::size_t{1} << 20}) {
        TqmLineReader reader(SourceOf(GetParam().input, chunk));
        std::vector<Piece> pieces;
        while (!reader.AtEnd()) {
            const std::string text(reader.ReadLine());
            // LineNumber and Cut are read after ReadLine, so they describe the piece just
            // returned.
            pieces.push_back({text, reader.LineNumber(), reader.Cut()});
        }
        EXPECT_EQ(pieces, GetParam().pieces) << "chunk " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineNumberCases,
    testing::Values(
        NumberCase{
            "CrLf", "a\r\nb\r\n\r\nc\r\n", {{"a", 1, false}, {"b", 2, false}, {"c", 4, false}, {"\n", 5, false}}},
        NumberCase{"CrAlone", "a\rb\r\rc", {{"a", 1, false}, {"b", 2, false}, {"c", 4, false}}},
        NumberCase{"LfAlone", "\n\na\nb\n\nc", {{"a", 3, false}, {"b", 4, false}, {"c", 6, false}}},
        NumberCase{"LfCrIsTwoLines", "a\n\rb", {{"a", 1, false}, {"b", 3, false}}},
        NumberCase{"MixedEnds", "a\r\n\rb\n\r\nc", {{"a", 1, false}, {"b", 3, false}, {"c", 5, false}}},
        // A line of exactly 2048 bytes fits; after a CR LF the leftover LF makes it one too many.
        NumberCase{"FullLineIsNotCut", Xs(2048) + "\r\nb", {{Xs(2048), 1, false}, {"b", 2, false}}},
        NumberCase{"LongLineCutOnceWhateverItsPieces",
                   "ab\r\n" + Xs(5000) + "\nc",
                   {{"ab", 1, false}, {Xs(2047), 2, true}, {Xs(2048), 2, false}, {Xs(905), 2, false}, {"c", 3, false}}},
        NumberCase{"LeftoverLfCutsAFullLine",
                   "ab\r\n" + Xs(2048) + "\r\n",
                   {{"ab", 1, false}, {Xs(2047), 2, true}, {"x", 2, false}, {"\n", 3, false}}},
        NumberCase{"CutAtTheVeryEndIsNoCut", Xs(2048), {{Xs(2048), 1, false}}},
        NumberCase{"LineEndsFillingTheLimit",
                   std::string(2049, '\n') + "a",
                   {{std::string(2048, '\n'), 1, false}, {"a", 2050, false}}},
        NumberCase{"CrLfAcrossTheLimit",
                   std::string(2047, '\n') + "\r\na",
                   {{std::string(2047, '\n') + "\r", 1, false}, {"a", 2049, false}}}),
    CaseName);

TEST(LineReader, ReadErrorKeepsTheWholeLinesBeforeIt)
{
    // With chunk 2 and a failing read at the end, "cut" has no line end and is never returned.
    // After the failure, ReadLine yields an empty line.
    TqmLineReader reader(SourceOf("a\nb\ncut", 2, true));
    EXPECT_EQ(AllLines(reader), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.ReadLine(), "");
}

}  // namespace
