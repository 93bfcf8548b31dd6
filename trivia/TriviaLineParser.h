// The two parsers of a trivia line; ParseTriviaLine (TriviaLineFormat.h) is the one
// the reader uses.
#pragma once

#include "TriviaLineFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// Where a line's delimiter, its first byte, occurs again in the line: found
// while the reader looks for the line's end, so that the parser need not go
// over the line once more.
struct TqmLineMarks {
    static constexpr std::size_t MaxMarks = 64;
    // Room past MaxMarks that a search may write over, so that it can store
    // a few marks at a time without counting them first.
    static constexpr std::size_t SpareMarks = 4;
    std::array<std::uint32_t, MaxMarks + SpareMarks> at;  // offsets in the line, from 1 on, in order
    std::size_t count = 0;
    bool complete = false;  // false when the line holds more than MaxMarks of them
};

// The offset of the first CR or LF in data[0, size), or size when there is
// none, marking on the way every byte before it that equals data[0]. Bytes up
// to data[readable] may be loaded, to read whole blocks past size. size > 0.
std::size_t FindLineEndMarking(const char* data, std::size_t size, std::size_t readable, TqmLineMarks& marks);

// FindLineEndMarking's own search, for a caller that searches line after
// line: the choice of the path is made once.
using TqmLineEndSearch = std::size_t (*)(const char* data, std::size_t size, std::size_t readable, TqmLineMarks& marks);
TqmLineEndSearch FastestLineEndSearch();

// The ways that search can go: byte by byte, 32 bytes at a time with SSE2,
// or 64 at a time with AVX2. FindLineEndMarking takes the fastest this
// processor has; they give the same result.
enum class TqmMarkingPath { Bytes, Sse2, Avx2 };
bool HasMarkingPath(TqmMarkingPath path);
// FindLineEndMarking by the path given, which the processor must have.
std::size_t FindLineEndMarkingBy(TqmMarkingPath path, const char* data, std::size_t size, std::size_t readable,
                                 TqmLineMarks& marks);

// ParseTriviaLine for a line whose marks FindLineEndMarking found, with the
// record placed in arena. slackAfterLine: TqmQuestionParts::CopySlack bytes
// past the line's end may be read, as in a line reader's buffer.
TqmQuestionPtr PlaceMarkedTriviaLine(std::string_view line, const TqmLineMarks& marks, bool extended,
                                     TqmTriviaArena& arena, bool slackAfterLine = false);

// The reader's rules applied step by step, for any line; ParseTriviaLine
// gives the same result faster.
TqmQuestionPtr ParseReferenceTriviaLine(std::string_view line, bool extended);
