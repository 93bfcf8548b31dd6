// The reader of trivia files: lines out of a byte stream, the scanner that
// takes a file apart piece by piece, and the load into a question list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TriviaFileName.h"
#include "TriviaFileStamp.h"
#include "TriviaQuestion.h"

struct TqmLineMarks;

// Hands out the lines of a byte stream, read in blocks, by the reader's
// rules: leading CR and LF bytes are dropped, a line ends at CR or LF, and
// one call takes at most MaxLineBytes bytes, the dropped ones included. A call
// that meets nothing but CR and LF returns those bytes.
class TqmLineReader {
public:
    // Fills buffer with up to size bytes; returns the count, 0 at the end, -1 on an error.
    using ReadFn = std::function<long long(char* buffer, long long size)>;
    explicit TqmLineReader(ReadFn read, std::size_t blockSize = 64 * 1024);
    // Bytes past the end of a line handed out that may be read, so that a
    // search or a copy may go in whole blocks.
    static constexpr std::size_t Slack = 64;

    // No line left: the source ended, or it failed and the lines that were
    // whole before the error have been handed out.
    bool AtEnd();
    bool Failed() const;          // the source reported an error
    std::string_view ReadLine();  // valid until the next call
    // The same, with the marks of the line's first byte in it found on the way.
    std::string_view ReadLine(TqmLineMarks& marks);

    // The line of the source, counted from 1 as a text editor counts them
    // (CR LF, CR and LF each end one), on which the last line handed out
    // starts; for a call that met only CR and LF, where those start.
    std::size_t LineNumber() const { return pieceLine_; }
    // The last line handed out stopped at MaxLineBytes with more of the same
    // line after it, and is the first piece of that line.
    bool Cut() const { return cut_; }

private:
    std::string_view ReadLine(TqmLineMarks* marks);
    bool Fill();
    std::size_t Capacity() const;
    std::size_t FindLineEnd(std::size_t from, std::size_t to);
    void CountLineEnd(char c);
    ReadFn read_;
    // FindLineEndMarking's search, chosen once.
    std::size_t (*search_)(const char* data, std::size_t size, std::size_t readable, TqmLineMarks& marks);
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

// How far a load got.
enum class TqmLoadStatus {
    Missing,    // no file of that name; the list is unchanged
    NotOpened,  // the file exists but could not be opened (not a regular file, no permission,
                // ...); nothing was read and the list is unchanged
    Partial,    // opened, but the reading stopped before the end of the file: a read error, too
                // little memory, the question limit or a stop from the caller
    Whole,      // read to the end of the file
};
// The status in a few words ("missing", "not opened", ...), for logs and test output.
std::string_view DescribeLoadStatus(TqmLoadStatus status);

// What LoadTrivia tells its caller.
struct TqmLoadResult {
    TqmLoadStatus status = TqmLoadStatus::Missing;
    int firstNew = 0;     // list position of the first question read
    std::string problem;  // why it is NotOpened or Partial, for a message to the user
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
// which then ends as one cut short (Partial), the questions read so far
// kept.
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
    TqmQuestionPtr question;     // set for TKind::Question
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
    static TqmTriviaArena& Arena(TState& s);
    std::unique_ptr<TState> state_;
};
