// Trivia data: the question record, the text helpers that take lines apart,
// and the reader and writer of trivia files. Texts are bytes throughout.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One trivia question. Answer 0 is the full answer, the others follow in order.
class TqmTriviaQuestion {
public:
    TqmTriviaQuestion() = default;
    virtual ~TqmTriviaQuestion() = default;
    TqmTriviaQuestion(const TqmTriviaQuestion&) = default;
    TqmTriviaQuestion& operator=(const TqmTriviaQuestion&) = default;

    // Empties every text and the answers; Delimiter is kept.
    void Clear();
    // Copies category, question, answers and message; Delimiter is kept.
    // A null source acts as Clear.
    void Assign(const TqmTriviaQuestion* source);
    void AddAnswer(std::string text);
    int AnswerCount() const;
    // The answer at index, or an empty text outside 0 .. AnswerCount() - 1.
    std::string GetAnswer(int index) const;

    std::vector<std::string> Answers;
    std::string Question;  // lines separated by a single LF
    std::string Category;
    char Delimiter = 0;    // the delimiter of the line it was read from, 0 otherwise
    std::string Message;
};

bool IsValidQuestion(const TqmTriviaQuestion& q);
bool NeedsExtendedFormat(const TqmTriviaQuestion& q);
// Within the limits of Jorvex: one line, no message, at most 6 answers.
bool IsCompatibleQuestion(const TqmTriviaQuestion& q);

// Removes every leading and trailing byte with a code of 32 or less.
std::string Trim(std::string_view data);
std::string_view TrimView(std::string_view data);

// Cuts data at the first occurrence of separator. Inputs are taken by value,
// so the same variable may be passed in and out.
void SplitFirst(std::string data, std::string separator, bool trim,
                std::string& head, std::string& rest);
std::string ReplaceAll(std::string data, std::string pattern, std::string replacement);

// Lowercases the letters A to Z only.
constexpr char LowerAsciiChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerAscii(std::string_view data);

// The question list owns its records.
using TqmQuestionList = std::vector<std::unique_ptr<TqmTriviaQuestion>>;

inline constexpr std::string_view TriviaHeader = "quembar trivia";
inline constexpr int MaxTriviaQuestions = 65535;
inline constexpr int MaxLineBytes = 2048;
// The longest record the writer writes: after a CR LF, the LF left over takes
// one byte of the next line's MaxLineBytes.
inline constexpr int MaxRecordBytes = MaxLineBytes - 1;

// The 119 delimiters the writer tries, in order.
const std::array<unsigned char, 119>& DelimiterCandidates();

// Hands out the lines of a byte stream, read in blocks, by the reader's
// rules: leading CR and LF bytes are dropped, a line ends at CR or LF, and
// one call takes at most MaxLineBytes bytes, the dropped ones included. A call
// that meets nothing but CR and LF returns those bytes.
class TqmLineReader {
public:
    // Fills buffer with up to size bytes; returns the count, 0 at the end, -1 on an error.
    using ReadFn = std::function<long long(char* buffer, long long size)>;
    explicit TqmLineReader(ReadFn read, std::size_t blockSize = 64 * 1024);

    // No line left: the source ended, or it failed and the lines that were
    // whole before the error have been handed out.
    bool AtEnd();
    bool Failed() const;          // the source reported an error
    std::string_view ReadLine();  // valid until the next call

private:
    bool Fill();
    std::size_t FindLineEnd(std::size_t from, std::size_t to);
    ReadFn read_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    // Where the next CR and LF at or after pos_ lie; npos when not yet searched.
    std::size_t nextCr_ = std::string_view::npos;
    std::size_t nextLf_ = std::string_view::npos;
};

// What LoadTrivia tells its caller.
struct TqmLoadResult {
    bool existed = false;   // false: no file of that name; the list is unchanged
    int firstNew = 0;       // list position of the first question read
    bool complete = true;   // false: the file was not read to its end
    std::string problem;    // why it was not, for a message to the user
};

// Reads a trivia file into questions (emptied first unless append is set).
// Never throws; lines that make no valid question are dropped.
TqmLoadResult LoadTrivia(TqmQuestionList& questions, const std::string& fileName, bool append);

// Takes one line of a file apart as the reader does. extended tells the
// variant. Returns null when the line makes no valid question.
std::unique_ptr<TqmTriviaQuestion> ParseTriviaLine(std::string_view line, bool extended);

// 0 for an empty list, 2 when the set needs the extended variant, else 1.
// A DEL in a question, or a first record holding TriviaHeader, needs the
// extended variant too: a plain file would not read them back.
int FormatVersion(const TqmQuestionList& questions);

// The first candidate occurring in none of category, question and answers;
// when all 119 occur, the first free byte from 33 to 255 that is no
// candidate; 0 when no byte is free.
char ChooseDelimiter(const TqmTriviaQuestion& q);

// The record line of q with delimiter d, without its CR LF.
std::string FormatTriviaLine(const TqmTriviaQuestion& q, char d);
void AppendTriviaLine(std::string& out, const TqmTriviaQuestion& q, char d);
// The size of that line, whatever the delimiter.
std::size_t TriviaLineLength(const TqmTriviaQuestion& q);

// The reader's header test: TriviaHeader anywhere in line, A to Z lowercased.
bool HoldsTriviaHeader(std::string_view line);

// The error the writer raises; its message is meant for the error box.
class ETriviaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes all questions to fileName, replacing it only once the new content is
// complete. An empty list writes nothing. Throws ETriviaError.
void SaveTrivia(const TqmQuestionList& questions, const std::string& fileName);
