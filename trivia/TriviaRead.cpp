// The trivia file reader.
#include "TriviaRead.h"

#include "TriviaArena.h"
#include "TriviaLineFormat.h"
#include "TriviaLineParser.h"
#include "TriviaPosix.h"
#include "TriviaText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t MaxLine = static_cast<std::size_t>(MaxLineBytes);
constexpr std::size_t Slack = TqmLineReader::Slack;
static_assert(Slack >= TqmQuestionParts::CopySlack);

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

TqmLineReader::TqmLineReader(ReadFn read, std::size_t blockSize)
    : read_(std::move(read)), search_(FastestLineEndSearch()), buffer_(std::max(blockSize, 2 * MaxLine) + Slack)
{}

std::size_t TqmLineReader::Capacity() const
{
    return buffer_.size() - Slack;
}

bool TqmLineReader::Fill()
{
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    // Keep a whole line, its leading bytes and its line end in the buffer.
    while (!eof_ && !failed_ && end_ <= MaxLine) {
        const long long got = read_(buffer_.data() + end_, static_cast<long long>(Capacity() - end_));
        if (got < 0) {
            failed_ = true;
            // Keep the lines already whole; the one the error cut off is lost.
            const char* base = buffer_.data();
            std::size_t keep = end_;
            while (keep > 0 && !IsLineEnd(base[keep - 1]))
                --keep;
            end_ = keep;
        } else if (got == 0) {
            eof_ = true;
        } else {
            end_ += std::min(static_cast<std::size_t>(got), Capacity() - end_);
        }
    }
    return end_ > pos_;
}

bool TqmLineReader::AtEnd()
{
    if (end_ - pos_ <= MaxLine && !eof_ && !failed_)
        Fill();
    return pos_ == end_;
}

bool TqmLineReader::Failed() const
{
    return failed_;
}

std::size_t TqmLineReader::FindLineEnd(std::size_t from, std::size_t to)
{
    // Written out rather than two memchr calls: one pass finds either line
    // end, and it stops at to, so that every byte is looked at once.
    const char* base = buffer_.data();
    std::size_t at = from;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; at + 16 <= to; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (hits != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
    }
#endif
    for (; at < to; ++at)
        if (IsLineEnd(base[at]))
            return at;
    return to;
}

void TqmLineReader::CountLineEnd(char c)
{
    // The LF of a CR LF ends no further line.
    if (c == '\r' || !afterCr_)
        ++line_;
    afterCr_ = c == '\r';
}

std::string_view TqmLineReader::ReadLine()
{
    return ReadLine(nullptr);
}

std::string_view TqmLineReader::ReadLine(TqmLineMarks& marks)
{
    return ReadLine(&marks);
}

std::string_view TqmLineReader::ReadLine(TqmLineMarks* marks)
{
    cut_ = false;
    if (marks) {
        marks->count = 0;
        marks->complete = false;
    }
    if (AtEnd())
        return {};
    const char* base = buffer_.data();
    const std::size_t limit = pos_ + std::min(end_ - pos_, MaxLine);
    const std::size_t start = pos_;
    std::size_t first = pos_;
    pieceLine_ = line_;
    for (; first < limit && IsLineEnd(base[first]); ++first)
        CountLineEnd(base[first]);
    if (first == limit) {
        pos_ = limit;
        midLine_ = false;
        return {base + start, limit - start};
    }
    pieceLine_ = line_;
    afterCr_ = false;
    const std::size_t stop = marks ? first + search_(base + first, limit - first, buffer_.size() - first, *marks)
                                   : FindLineEnd(first, limit);
    if (stop < limit) {
        CountLineEnd(base[stop]);
        pos_ = stop + 1;
        midLine_ = false;
    } else {
        // Stopped by the byte limit: the line goes on when a byte other than
        // a line end follows. The buffer holds that byte unless the source ended.
        pos_ = limit;
        const bool goesOn = limit < end_ && !IsLineEnd(base[limit]);
        cut_ = goesOn && !midLine_;
        midLine_ = goesOn;
    }
    return {base + first, stop - first};
}

namespace {

constexpr char NotRegularText[] = "It is not a regular file.";
constexpr char OutOfMemoryText[] = "There was not enough memory to read the whole file.";
constexpr char CancelledText[] = "The load was cancelled; the rest of the file was not read.";

}  // namespace

struct TqmTriviaScanner::TState {
    bool exists = false;
    bool failed = false;
    bool firstPiece = true;
    bool extended = false;
    int readError = 0;
    std::uint64_t bytesRead = 0;
    std::string problem;
    TqmFileStamp stamp;
    TqmFileDescriptor file;
    std::unique_ptr<TqmLineReader> reader;
    TqmLineMarks marks;  // of the last line read
    // The memory of the records read; made with the first of them.
    TqmTriviaArena::TOwner arena;

    void Open(const std::string& fileName);
    void Fail(std::string why)
    {
        failed = true;
        problem = std::move(why);
    }
};

void TqmTriviaScanner::TState::Open(const std::string& fileName)
{
    if (!IsUsableFileName(fileName))
        return;
    // Looking before opening: opening a device may act on it, and opening a
    // FIFO for reading waits for a writer.
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) {
        exists = errno != ENOENT && errno != ENOTDIR;
        if (exists)
            problem = "The file cannot be opened: " + ErrnoText(errno) + ".";
        return;
    }
    exists = true;
    if (!S_ISREG(info.st_mode)) {
        problem = NotRegularText;
        return;
    }
    // O_NONBLOCK still guards the open against a FIFO put in its place meanwhile.
    TqmFileDescriptor fd(OpenFile(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        problem = "The file cannot be opened: " + ErrnoText(errno) + ".";
        return;
    }
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = NotRegularText;
        return;
    }
    ClearNonBlocking(fd.Get());
    stamp = StampOf(info);
    file = std::move(fd);
    const int handle = file.Get();
    reader = std::make_unique<TqmLineReader>([this, handle](char* buffer, long long size) {
        const long long got = ReadSome(handle, buffer, static_cast<std::size_t>(size));
        if (got < 0)
            readError = errno;
        else
            bytesRead += static_cast<std::uint64_t>(got);
        return got;
    });
}

TqmTriviaScanner::TqmTriviaScanner(const TFileName& fileName) : state_(std::make_unique<TState>())
{
    try {
        state_->Open(fileName.Bytes());
    } catch (const std::bad_alloc&) {
        state_->reader.reset();
        state_->problem = OutOfMemoryText;
    }
}

TqmTriviaScanner::~TqmTriviaScanner() = default;

bool TqmTriviaScanner::Exists() const
{
    return state_->exists;
}

bool TqmTriviaScanner::Opened() const
{
    return state_->reader != nullptr;
}

bool TqmTriviaScanner::Extended() const
{
    return state_->extended;
}

bool TqmTriviaScanner::Failed() const
{
    return state_->failed;
}

const std::string& TqmTriviaScanner::Problem() const
{
    return state_->problem;
}

TqmFileStamp TqmTriviaScanner::Stamp() const
{
    return state_->stamp;
}

std::uint64_t TqmTriviaScanner::BytesRead() const
{
    return state_->bytesRead;
}

// Made late, so that a file without a question takes no arena.
TqmTriviaArena& TqmTriviaScanner::Arena(TState& s)
{
    if (!s.arena)
        s.arena = TqmTriviaArena::Create(static_cast<std::uint64_t>(std::max<std::int64_t>(s.stamp.size, 0)));
    return *s.arena;
}

bool TqmTriviaScanner::Next(TqmScannedLine& line)
{
    TState& s = *state_;
    line.question.reset();
    if (!s.reader || s.failed)
        return false;
    try {
        TqmLineReader& reader = *s.reader;
        if (reader.AtEnd()) {
            if (reader.Failed())
                s.Fail("A read error stopped the reading: " + ErrnoText(s.readError) + ".");
            return false;
        }
        const std::string_view text = reader.ReadLine(s.marks);
        line.lineNumber = reader.LineNumber();
        line.cut = reader.Cut();
        if (std::exchange(s.firstPiece, false) && HoldsTriviaHeader(text)) {
            s.extended = true;
            line.kind = TqmScannedLine::TKind::Header;
        } else if ((line.question = PlaceMarkedTriviaLine(text, s.marks, s.extended, Arena(s), true))) {
            line.kind = TqmScannedLine::TKind::Question;
        } else {
            // Blank by the reader's own trimming: line ends, spaces and control bytes only.
            line.kind = TrimView(text).empty() ? TqmScannedLine::TKind::Empty : TqmScannedLine::TKind::NotQuestion;
        }
        return true;
    } catch (const std::bad_alloc&) {
        s.Fail(OutOfMemoryText);
        return false;
    }
}

void TqmLineSample::Add(std::size_t line)
{
    if (std::exchange(last_, line) == line)
        return;
    ++count;
    if (lines.size() < MaxReportedLines)
        lines.push_back(line);
}

namespace {

void ReadQuestions(TqmTriviaScanner& scanner, TqmQuestionList& questions, TqmLoadResult& result, TqmLineSample& cut,
                   TqmLineSample& skipped, const TqmLoadProgress& progress)
{
    TqmScannedLine line;
    const std::uint64_t size = static_cast<std::uint64_t>(std::max<std::int64_t>(result.stamp.size, 0));
    std::uint64_t reported = 0;
    while (scanner.Next(line)) {
        // Once per block read, not per line.
        if (progress && scanner.BytesRead() != reported) {
            reported = scanner.BytesRead();
            if (!progress(reported, std::max(size, reported))) {
                result.status = TqmLoadStatus::Partial;
                result.problem = CancelledText;
                return;
            }
        }
        if (line.cut)
            cut.Add(line.lineNumber);
        if (line.kind == TqmScannedLine::TKind::NotQuestion)
            skipped.Add(line.lineNumber);
        if (line.kind != TqmScannedLine::TKind::Question)
            continue;
        if (questions.size() >= static_cast<std::size_t>(MaxTriviaQuestions)) {
            // Only a question that would have been kept makes the load cut short.
            result.status = TqmLoadStatus::Partial;
            result.problem = "A set holds at most " + std::to_string(MaxTriviaQuestions) +
                             " questions; the rest of the file was not read.";
            return;
        }
        questions.push_back(std::move(line.question));
    }
    if (scanner.Failed()) {
        result.status = TqmLoadStatus::Partial;
        result.problem = scanner.Problem();
    }
}

// Room for the questions a file of that size holds when its lines are
// short, up to the limit: growing the list step by step would copy it and
// fault in its pages again at every step.
void ReserveForFile(TqmQuestionList& questions, std::int64_t fileSize)
{
    constexpr std::int64_t ShortLine = 64;
    const std::int64_t expected = std::clamp<std::int64_t>(fileSize / ShortLine, 0, MaxTriviaQuestions);
    questions.reserve(questions.size() + static_cast<std::size_t>(expected));
}

}  // namespace

std::string_view DescribeLoadStatus(TqmLoadStatus status)
{
    switch (status) {
    case TqmLoadStatus::Missing:
        return "missing";
    case TqmLoadStatus::NotOpened:
        return "not opened";
    case TqmLoadStatus::Partial:
        return "read in part";
    case TqmLoadStatus::Whole:
        return "read whole";
    }
    return "unknown";
}

TqmLoadResult LoadTrivia(TqmQuestionList& questions, const TFileName& fileName, bool append,
                         const TqmLoadProgress& progress)
{
    TqmLoadResult result;
    // Outside the try, so that a load cut short by memory still reports the lines met.
    TqmLineSample cut;
    TqmLineSample skipped;
    try {
        TqmTriviaScanner scanner(fileName);
        if (!scanner.Opened()) {
            result.status = scanner.Exists() ? TqmLoadStatus::NotOpened : TqmLoadStatus::Missing;
            result.problem = scanner.Problem();
            return result;
        }
        result.status = TqmLoadStatus::Whole;
        result.stamp = scanner.Stamp();
        if (!append)
            questions.clear();
        result.firstNew = static_cast<int>(questions.size());
        ReserveForFile(questions, result.stamp.size);
        ReadQuestions(scanner, questions, result, cut, skipped, progress);
        if (questions.capacity() > 2 * questions.size())
            questions.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        // The questions read so far stay, as after any load cut short; the
        // scanner's memory is free again by now.
        const bool opened = result.status == TqmLoadStatus::Whole || result.status == TqmLoadStatus::Partial;
        result.status = opened ? TqmLoadStatus::Partial : TqmLoadStatus::NotOpened;
        result.problem = OutOfMemoryText;
    }
    result.cutLineCount = cut.count;
    result.cutLines = std::move(cut.lines);
    result.skippedLineCount = skipped.count;
    result.skippedLines = std::move(skipped.lines);
    return result;
}
