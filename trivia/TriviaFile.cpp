// The trivia file reader and writer.
#include "qmTrivia.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstring>

namespace {

// Marks a remembered CR or LF position as needing a fresh search.
constexpr std::size_t kNotSearched = std::string_view::npos;
constexpr std::size_t kMaxLine = static_cast<std::size_t>(MaxLineBytes);

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string LocalText(const QString& text) { return text.toLocal8Bit().toStdString(); }

std::string Quoted(const std::string& fileName) { return "\"" + fileName + "\""; }

} // namespace

// The buffer holds at least two longest lines, so after compaction a whole line, the line ends
// before it and its own end fit together.
TqmLineReader::TqmLineReader(ReadFn read, std::size_t blockSize)
    : read_(std::move(read)), buffer_(std::max(blockSize, 2 * kMaxLine))
{
}

// Moves the unread bytes to the front, then reads until more than kMaxLine bytes are held, the
// file ends or a read fails. The remembered positions are cleared because the bytes moved. Returns
// whether unread bytes remain.
bool TqmLineReader::Fill()
{
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        nextCr_ = nextLf_ = kNotSearched;
    }
    // Keep a whole line, its leading bytes and its line end in the buffer.
    while (!eof_ && !failed_ && end_ <= kMaxLine) {
        const long long got = read_(buffer_.data() + end_, static_cast<long long>(buffer_.size() - end_));
        if (got < 0) {
            failed_ = true;
            // Keep the lines already whole; the one the error cut off is lost.
            const char* base = buffer_.data();
            std::size_t keep = end_;
            // For example, "a\r\nbc" keeps 3 bytes, and the cut-off "bc" is dropped.
            while (keep > 0 && !IsLineEnd(base[keep - 1]))
                --keep;
            end_ = keep;
        } else if (got == 0) {
            eof_ = true;
        } else {
            // The min guards against a read that reports more bytes than were asked for.
            end_ += std::min(static_cast<std::size_t>(got), buffer_.size() - end_);
            nextCr_ = nextLf_ = kNotSearched;
        }
    }
    return end_ > pos_;
}

bool TqmLineReader::AtEnd()
{
    // Refills only when the unread part may be shorter than a whole line, so most calls make no
    // read.
    if (end_ - pos_ <= kMaxLine && !eof_ && !failed_)
        Fill();
    return pos_ == end_;
}

bool TqmLineReader::Failed() const { return failed_; }

// Returns the nearest of the next CR, the next LF and to. Each search runs memchr to end_, not to
// to, so a hit past to is reused by later lines. With no LF at all, for example, the buffer is
// scanned for it once per fill.
std::size_t TqmLineReader::FindLineEnd(std::size_t from, std::size_t to)
{
    // Remembering the next CR and the next LF keeps the search linear when
    // one of them never occurs.
    const char* base = buffer_.data();
    auto next = [&](std::size_t& cached, char c) {
        if (cached == kNotSearched || cached < from) {
            const void* hit = std::memchr(base + from, c, end_ - from);
            cached = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : end_;
        }
        return cached;
    };
    return std::min({next(nextCr_, '\r'), next(nextLf_, '\n'), to});
}

// Returns an empty view at the end. A line longer than kMaxLine is cut at kMaxLine, and the rest
// comes back as the next line.
std::string_view TqmLineReader::ReadLine()
{
    if (AtEnd())
        return {};
    const char* base = buffer_.data();
    const std::size_t limit = pos_ + std::min(end_ - pos_, kMaxLine);
    const std::size_t start = pos_;
    std::size_t first = pos_;
    while (first < limit && IsLineEnd(base[first]))
        ++first;
    // If only line ends lie up to limit, they are consumed and returned as the line itself.
    if (first == limit) {
        pos_ = limit;
        return {base + start, limit - start};
    }
    const std::size_t stop = FindLineEnd(first, limit);
    // pos_ moves one past the CR or LF that was found. The LF of a CRLF pair is then skipped as a
    // leading line end by the next call.
    pos_ = stop < limit ? stop + 1 : limit;
    return {base + first, stop - first};
}

namespace {

// Hands out the valid questions of a file in order, after its header test.
class TqmQuestionSource {
public:
    // QFile::read gives -1 on error and 0 at the end, the same signals Fill checks.
    explicit TqmQuestionSource(QFile& file)
        : reader_([&file](char* buffer, long long size) { return file.read(buffer, size); })
    {
    }

    // Only the first line is tested for the header. When it holds one, it is skipped and every
    // later line is parsed as extended. Lines that ParseTriviaLine rejects are passed over.
    std::unique_ptr<TqmTriviaQuestion> Next()
    {
        while (!reader_.AtEnd()) {
            const std::string_view line = reader_.ReadLine();
            if (firstLine_) {
                firstLine_ = false;
                if (HoldsTriviaHeader(line)) {
                    extended_ = true;
                    continue;
                }
            }
            if (auto q = ParseTriviaLine(line, extended_))
                return q;
        }
        return nullptr;
    }

    bool Failed() const { return reader_.Failed(); }

private:
    TqmLineReader reader_;
    bool firstLine_ = true;
    bool extended_ = false;
};

// A folder counts as no file.
bool FileExists(const QString& name)
{
    const QFileInfo info(name);
    return info.exists() && !info.isDir();
}

} // namespace

// A missing file returns with existed false and leaves questions untouched even when append is
// false. A file that exists but cannot be opened has already cleared them when append is false.
// firstNew is the index of the first question this load adds.
TqmLoadResult LoadTrivia(TqmQuestionList& questions, const std::string& fileName, bool append)
{
    TqmLoadResult result;
    const QString name = QFile::decodeName(QByteArray::fromStdString(fileName));
    if (!FileExists(name))
        return result;
    result.existed = true;
    if (!append)
        questions.clear();
    result.firstNew = static_cast<int>(questions.size());

    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        result.complete = false;
        result.problem = "The file cannot be opened: " + LocalText(file.errorString());
        return result;
    }
    TqmQuestionSource source(file);
    while (auto q = source.Next()) {
        // The limit is checked only when one more question has arrived, so a file with exactly
        // MaxTriviaQuestions questions loads as complete. The questions already added stay.
        if (questions.size() >= static_cast<std::size_t>(MaxTriviaQuestions)) {
            // Only a question that would have been kept makes the load cut short.
            result.complete = false;
            result.problem = "A set holds at most " + std::to_string(MaxTriviaQuestions) +
                             " questions; the rest of the file was not read.";
            return result;
        }
        questions.push_back(std::move(q));
    }
    // Questions read before the error are kept.
    if (source.Failed()) {
        result.complete = false;
        result.problem = "A read error stopped the reading: " + LocalText(file.errorString());
    }
    return result;
}

namespace {

[[noreturn]] void ThrowSaveError(const std::string& fileName, const std::string& reason)
{
    throw ETriviaError("Cannot save " + Quoted(fileName) + ": " + reason);
}

// The delimiter of every line, once every line is known to be writable.
std::vector<char> ChooseAllDelimiters(const TqmQuestionList& questions, const std::string& fileName)
{
    std::vector<char> delimiters;
    delimiters.reserve(questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const TqmTriviaQuestion& q = *questions[i];
        const char d = ChooseDelimiter(q);
        if (d == 0)
            ThrowSaveError(fileName, "question " + std::to_string(i + 1) +
                                         " holds every character from 33 to 255, so no delimiter is left for it.");
        const std::size_t length = TriviaLineLength(q);
        if (length > static_cast<std::size_t>(MaxRecordBytes))
            ThrowSaveError(fileName, "question " + std::to_string(i + 1) + " makes a line of " +
                                         std::to_string(length) + " bytes; a line holds at most " +
                                         std::to_string(MaxRecordBytes) + ".");
        delimiters.push_back(d);
    }
    return delimiters;
}

// A short write counts as a failure. cancelWriting makes the later commit fail, so the old file
// stays.
void WriteBlock(QSaveFile& file, const std::string& block, const std::string& fileName)
{
    const qint64 written = file.write(block.data(), static_cast<qint64>(block.size()));
    if (written != static_cast<qint64>(block.size())) {
        const std::string reason = LocalText(file.errorString());
        file.cancelWriting();
        ThrowSaveError(fileName, reason);
    }
}

// The lines go out through one reused block, so saving touches little memory.
void WriteLines(QSaveFile& file, const TqmQuestionList& questions, const std::vector<char>& delimiters,
                int version, const std::string& fileName)
{
    // Blocks are flushed at 1 MiB, and the reserve leaves room past kBlock for one more line and
    // its CRLF.
    constexpr std::size_t kBlock = 1 << 20;
    std::string block;
    block.reserve(kBlock + MaxLineBytes + 2);
    // Version 2 files start with the header line.
    if (version == 2) {
        block += TriviaHeader;
        block += "\r\n";
    }
    for (std::size_t i = 0; i < questions.size(); ++i) {
        AppendTriviaLine(block, *questions[i], delimiters[i]);
        block += "\r\n";
        if (block.size() >= kBlock) {
            WriteBlock(file, block, fileName);
            block.clear();
        }
    }
    // Writes the rest, which may be empty; an empty write returns 0 and passes the check.
    WriteBlock(file, block, fileName);
}

} // namespace

void SaveTrivia(const TqmQuestionList& questions, const std::string& fileName)
{
    const int version = FormatVersion(questions);
    // When FormatVersion gives 0, the save ends with nothing written.
    if (version == 0)
        return;
    const std::vector<char> delimiters = ChooseAllDelimiters(questions, fileName);

    // The old file is replaced only by commit(), once the new one is whole.
    QSaveFile file(QFile::decodeName(QByteArray::fromStdString(fileName)));
    // With this fallback, QSaveFile writes straight into the file when it cannot make a temporary
    // file in the folder, and then the old file is no longer kept whole on failure.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        ThrowSaveError(fileName, LocalText(file.errorString()));
    WriteLines(file, questions, delimiters, version, fileName);
    if (!file.commit())
        ThrowSaveError(fileName, LocalText(file.errorString()));
}
