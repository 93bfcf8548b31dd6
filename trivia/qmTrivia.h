// Trivia data: the question record, the text helpers that take lines apart,
// and the reader and writer of trivia files. Texts are bytes throughout;
// file names are TFileName.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TriviaFileName.h"

// The texts of one question as views, for building a record in one go.
// Every byte of question equal to lineBreak becomes an LF.
struct TqmQuestionParts {
    std::string_view category;
    std::string_view question;
    std::span<const std::string_view> answers;
    std::string_view message;
    char lineBreak = '\n';
};

// One trivia question. Answer 0 is the full answer, the others follow in order.
// The texts live in one block: the ends of the texts, then their bytes
// (message, category, question, the answers), so that a question costs one
// allocation beside its object. Views handed out stay valid until the record
// changes.
class TqmTriviaQuestion {
public:
    TqmTriviaQuestion() = default;
    explicit TqmTriviaQuestion(const TqmQuestionParts& parts);
    TqmTriviaQuestion(const TqmTriviaQuestion& other);
    TqmTriviaQuestion& operator=(const TqmTriviaQuestion& other);
    TqmTriviaQuestion(TqmTriviaQuestion&& other) noexcept;
    TqmTriviaQuestion& operator=(TqmTriviaQuestion&& other) noexcept;
    ~TqmTriviaQuestion() = default;

    // Empties every text and the answers; Delimiter is kept.
    void Clear();
    // Copies category, question, answers and message; Delimiter is kept.
    // A null source acts as Clear.
    void Assign(const TqmTriviaQuestion* source);
    // Replaces every text at once; Delimiter is kept. The parts may point
    // into this record.
    void Assign(const TqmQuestionParts& parts);
    // Exchanges the texts, not the delimiters; never allocates.
    void SwapTexts(TqmTriviaQuestion& other) noexcept;

    // Room grows geometrically, so that adding answer after answer stays linear.
    void AddAnswer(std::string_view text);
    int AnswerCount() const { return static_cast<int>(answerCount_); }
    // The answer at index, or an empty text outside 0 .. AnswerCount() - 1.
    std::string GetAnswer(int index) const { return std::string(Answer(index)); }
    std::string_view Answer(int index) const;

    std::string_view Category() const { return Text(kCategory); }
    std::string_view Question() const { return Text(kQuestion); }  // lines separated by a single LF
    std::string_view Message() const { return Text(kMessage); }
    void SetCategory(std::string_view text) { ReplaceText(kCategory, text); }
    void SetQuestion(std::string_view text) { ReplaceText(kQuestion, text); }
    void SetMessage(std::string_view text) { ReplaceText(kMessage, text); }

    // The answers in order, as views.
    class TAnswers {
    public:
        class TIterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = std::string_view;
            TIterator() = default;
            TIterator(const std::uint32_t* end, const char* bytes) : end_(end), bytes_(bytes) {}
            std::string_view operator*() const { return {bytes_ + end_[-1], end_[0] - end_[-1]}; }
            TIterator& operator++()
            {
                ++end_;
                return *this;
            }
            TIterator operator++(int)
            {
                TIterator before = *this;
                ++end_;
                return before;
            }
            bool operator==(const TIterator& other) const { return end_ == other.end_; }

        private:
            const std::uint32_t* end_ = nullptr;  // at the end of the answer
            const char* bytes_ = nullptr;
        };
        TAnswers(TIterator begin, TIterator end) : begin_(begin), end_(end) {}
        TIterator begin() const { return begin_; }
        TIterator end() const { return end_; }

    private:
        TIterator begin_;
        TIterator end_;
    };
    TAnswers Answers() const;
    // Category, question and answers back to back: the bytes in which a
    // line's delimiter must not occur.
    std::string_view DelimitedBytes() const;

private:
    // Text numbers: the message comes first, so that the texts a delimiter
    // separates lie back to back.
    static constexpr std::uint32_t kMessage = 0;
    static constexpr std::uint32_t kCategory = 1;
    static constexpr std::uint32_t kQuestion = 2;
    static constexpr std::uint32_t kFirstAnswer = 3;

    std::string_view Text(std::uint32_t text) const;
    const char* Bytes() const;
    std::uint32_t ByteCount() const;
    void ReplaceText(std::uint32_t text, std::string_view replacement);
    void AppendAnswer(std::string_view text);  // into room there is
    template <typename TextAt>
    void Build(std::size_t answers, std::size_t answerRoom, std::size_t byteRoom, TextAt&& textAt, char lineBreak);

    // The end of each text, kFirstAnswer + answerRoom_ of them, then byteRoom_
    // bytes; null while every text is empty and there is no answer.
    std::unique_ptr<std::uint32_t[]> block_;
    std::uint32_t answerCount_ = 0;
    std::uint32_t answerRoom_ = 0;
    std::uint32_t byteRoom_ = 0;

public:
    char Delimiter = 0;  // the delimiter of the line it was read from, 0 otherwise
};

bool IsValidQuestion(const TqmTriviaQuestion& q);
// A message, or a line break left in the question as the writer writes it
// (WrittenQuestion): what only the extended variant holds. FormatVersion
// also asks for that variant where a plain file would read a set back
// otherwise (a DEL, the header in the first record).
bool NeedsExtendedFormat(const TqmTriviaQuestion& q);

// Jorvex takes at most this many answers.
inline constexpr int MaxJorvexAnswers = 6;
// Within the limits of Jorvex: one line, no message, at most MaxJorvexAnswers
// answers. TqmJorvexReasons (TriviaAnalysis.h) states the rule; this is its
// Compatible() for one question.
bool IsCompatibleQuestion(const TqmTriviaQuestion& q);

// Removes every leading and trailing byte with a code of 32 or less.
std::string Trim(std::string_view data);
// Inline: the reader trims every piece of every line.
inline std::string_view TrimView(std::string_view data)
{
    std::size_t first = 0;
    std::size_t last = data.size();
    while (first < last && static_cast<unsigned char>(data[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(data[last - 1]) <= 32)
        --last;
    return data.substr(first, last - first);
}

// Cuts data at the first occurrence of separator. Inputs are taken by value,
// so the same variable may be passed in and out.
void SplitFirst(std::string data, std::string separator, bool trim, std::string& head, std::string& rest);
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

    // The line of the source, counted from 1 as a text editor counts them
    // (CR LF, CR and LF each end one), on which the last line handed out
    // starts; for a call that met only CR and LF, where those start.
    std::size_t LineNumber() const { return pieceLine_; }
    // The last line handed out stopped at MaxLineBytes with more of the same
    // line after it, and is the first piece of that line.
    bool Cut() const { return cut_; }

private:
    bool Fill();
    std::size_t FindLineEnd(std::size_t from, std::size_t to);
    void CountLineEnd(char c);
    ReadFn read_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    // Line counting: the line of the next byte, whether the byte before it
    // was a CR (so that an LF after it ends no further line), and whether the
    // last piece stopped in the middle of a line.
    std::size_t line_ = 1;
    std::size_t pieceLine_ = 0;
    bool afterCr_ = false;
    bool midLine_ = false;
    bool cut_ = false;
};

// Where a file stands on disk, so that a window can tell whether another
// program changed it since it last read or wrote it. exists == false for no file.
struct TqmFileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // modification time in nanoseconds
    bool operator==(const TqmFileStamp&) const = default;
};
// The stamp of the file a name leads to (symbolic links followed); a missing
// file gives exists == false.
TqmFileStamp FileStampOf(const TFileName& fileName);

// How many line numbers a load reports of each kind of line it could not take whole.
inline constexpr std::size_t MaxReportedLines = 10;

// The lines of one kind: how many, and the first MaxReportedLines of them in
// file order. The pieces of a cut line share its number, so a repeat of the
// last line added is not counted again: the line counts once. The load and
// the checker both count with it.
class TqmLineSample {
public:
    void Add(std::size_t line);

    std::size_t count = 0;
    std::vector<std::size_t> lines;

private:
    std::size_t last_ = 0;  // line numbers start at 1
};

// What LoadTrivia tells its caller.
struct TqmLoadResult {
    bool existed = false;  // false: no file of that name; the list is unchanged
    int firstNew = 0;      // list position of the first question read
    bool opened = false;   // the file was opened for reading; existed && !opened: nothing was read
                           // and the list is unchanged (not a regular file, no permission, ...)
    bool complete = true;  // false: the file was not read to its end (or not at all)
    std::string problem;   // why, for a message to the user
    // Lines longer than MaxLineBytes, which the reader cut: how many, and the
    // first few line numbers (1-based lines of the file as a text editor counts them).
    std::size_t cutLineCount = 0;
    std::vector<std::size_t> cutLines;  // at most the first MaxReportedLines
    // Non-empty lines that made no question (the header line not counted): how many and the first few.
    std::size_t skippedLineCount = 0;
    std::vector<std::size_t> skippedLines;  // at most the first MaxReportedLines
    TqmFileStamp stamp;                     // the file as it was read
};

// Told after each block a load reads: the bytes read so far and the file's
// size (never less than the bytes read). Returning false stops the load,
// which then ends as one cut short: complete == false, the questions read
// so far kept.
using TqmLoadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Reads a trivia file into questions (emptied first unless append is set,
// and only once the file is open). Reads regular files only (symbolic links
// to them included) and never blocks on opening. Never throws; lines that
// make no valid question are left out and reported.
TqmLoadResult LoadTrivia(TqmQuestionList& questions, const TFileName& fileName, bool append,
                         const TqmLoadProgress& progress = {});

// One piece of a file as the reader takes it apart.
struct TqmScannedLine {
    enum class TKind { Header, Empty, Question, NotQuestion };
    TKind kind = TKind::Empty;
    std::size_t lineNumber = 0;  // 1-based line of the file (as a text editor counts) where the piece starts
    bool cut = false;            // true for the first piece of a line longer than MaxLineBytes
    std::unique_ptr<TqmTriviaQuestion> question;  // set for TKind::Question
};

// Reads a trivia file piece by piece by the reader's rules. LoadTrivia is built on it.
class TqmTriviaScanner {
public:
    explicit TqmTriviaScanner(const TFileName& fileName);  // opens (regular files only, never blocks)
    ~TqmTriviaScanner();
    TqmTriviaScanner(const TqmTriviaScanner&) = delete;
    TqmTriviaScanner& operator=(const TqmTriviaScanner&) = delete;

    bool Exists() const;  // a file of that name exists
    bool Opened() const;
    bool Extended() const;            // known after the first piece
    bool Next(TqmScannedLine& line);  // false at the end of the file or on a read error
    bool Failed() const;              // a read error (or out of memory) stopped it
    // Why a file that exists could not be opened, or why the reading stopped,
    // for the user; never empty in either case.
    const std::string& Problem() const;
    TqmFileStamp Stamp() const;
    // The bytes read from the file so far.
    std::uint64_t BytesRead() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

// Takes one line of a file apart as the reader does. extended tells the
// variant. Returns null when the line makes no valid question.
std::unique_ptr<TqmTriviaQuestion> ParseTriviaLine(std::string_view line, bool extended);

// The variant a set is written in, numbered as the file format numbers them;
// Empty is an empty list, for which nothing is written.
enum class TqmFormatVersion { Empty = 0, Plain = 1, Extended = 2 };

// Extended when the set needs the extended variant, else Plain (Empty for an
// empty list). A line break counts as the writer writes the question
// (WrittenQuestion), so a break at either end alone does not need it. A DEL
// in a question, or a first record holding TriviaHeader, needs the extended
// variant too: a plain file would not read them back.
TqmFormatVersion FormatVersion(const TqmQuestionList& questions);

// The first candidate occurring in none of category, question and answers;
// when all 119 occur, the first free byte from 33 to 255 that is no
// candidate; 0 when no byte is free.
char ChooseDelimiter(const TqmTriviaQuestion& q);

// The question text as the writer writes it: empty lines and line breaks at
// either end left out, since two delimiters in a row would end the question.
std::string WrittenQuestion(std::string_view question);
// The lines of a question text as the writer writes them, the empty ones
// left out: the lines the editor's question field shows.
std::vector<std::string> QuestionLines(std::string_view question);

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

// Why SaveTrivia would refuse these questions before touching any file (no
// free delimiter, an overlong record, CR or LF in a one-line field, more than
// MaxTriviaQuestions questions), or an empty text. SaveTrivia's message is
// "Cannot save \"<name>\": " followed by this reason. question, when given,
// gets the index of the question refused, or questions.size() when no one
// question is.
std::string TriviaSaveRefusal(const TqmQuestionList& questions, std::size_t* question = nullptr);

// Writes all questions to fileName and returns the stamp of the file written.
// The new content goes to a new file beside the old one, which replaces it
// only once it is complete and synced, keeping its owner, group and mode; a
// symbolic link is followed. When the folder takes no new file but the file
// itself is writable, the file is overwritten in place, and a failure puts
// its old bytes back. A target that is not a regular file is refused. An
// empty list writes nothing (the stamp is that of the file as it is).
// Throws ETriviaError, whose message is meant for the error box.
TqmFileStamp SaveTrivia(const TqmQuestionList& questions, const TFileName& fileName);
