// One line of a trivia file in both directions: the limits, the delimiters,
// the record line the writer writes and the reader's parser.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TriviaQuestion.h"

inline constexpr std::string_view TriviaHeader = "quembar trivia";
inline constexpr int MaxTriviaQuestions = 65535;
inline constexpr int MaxLineBytes = 2048;
// The longest record the writer writes: after a CR LF, the LF left over takes
// one byte of the next line's MaxLineBytes.
inline constexpr int MaxRecordBytes = MaxLineBytes - 1;

// The 119 delimiters the writer tries, in order.
const std::array<unsigned char, 119>& DelimiterCandidates();

// Takes one line of a file apart as the reader does. extended tells the
// variant. Returns null when the line makes no valid question.
TqmQuestionPtr ParseTriviaLine(std::string_view line, bool extended);
// The same, with the record placed in arena.
TqmQuestionPtr PlaceTriviaLine(std::string_view line, bool extended, TqmTriviaArena& arena);

// The first candidate occurring in none of category, question and answers;
// when all 119 occur, the first free byte from 33 to 255 that is no
// candidate; 0 when no byte is free.
char ChooseDelimiter(const TqmTriviaQuestion& q);

// The bytes of a text that saving asks about, found in one pass rather than
// one search each. An LF counts as lf inside [linesFrom, linesTo), where
// the text holds lines, and as strayLf elsewhere.
struct TqmWriterBytes {
    bool slash = false;      // the first delimiter candidate
    bool backslash = false;  // the second
    bool cr = false;
    bool lf = false;
    bool strayLf = false;
};
TqmWriterBytes FindWriterBytes(std::string_view text, std::size_t linesFrom = 0, std::size_t linesTo = 0);
// ChooseDelimiter for a question whose delimited texts (DelimitedBytes) hold bytes.
char ChooseDelimiter(const TqmTriviaQuestion& q, const TqmWriterBytes& bytes);

// The question text as the writer writes it: empty lines and line breaks at
// either end left out, since two delimiters in a row would end the question.
std::string WrittenQuestion(std::string_view question);
// The lines of a question text as the writer writes them, the empty ones
// left out: the lines the editor's question field shows.
std::vector<std::string> QuestionLines(std::string_view question);

// The record line of q with delimiter d, without its CR LF.
std::string FormatTriviaLine(const TqmTriviaQuestion& q, char d);
// questionLineFeeds false tells that the question holds no LF, which spares
// the search for its line breaks.
void AppendTriviaLine(std::string& out, const TqmTriviaQuestion& q, char d, bool questionLineFeeds = true);
// The same line written from at on, into room for at least
// TriviaLineRoom(q) bytes; returns the end of what it wrote.
char* WriteTriviaLine(char* at, const TqmTriviaQuestion& q, char d, bool questionLineFeeds = true);
std::size_t TriviaLineRoom(const TqmTriviaQuestion& q);
// The line of the common question, made without a search before it: no
// CR or LF in any text, one of the first two delimiter candidates free, and
// no more than MaxRecordBytes bytes at most. Writes that line with the
// delimiter ChooseDelimiter picks from at on, into room for MaxRecordBytes
// bytes, and returns its end; returns null for any other question, having
// written nothing that counts.
char* WriteCommonTriviaLine(char* at, const TqmTriviaQuestion& q);
// The size of that line, whatever the delimiter.
std::size_t TriviaLineLength(const TqmTriviaQuestion& q);

// The reader's header test: TriviaHeader anywhere in line, A to Z lowercased.
bool HoldsTriviaHeader(std::string_view line);
