// The trivia file writer. It is written on POSIX calls rather than on
// QSaveFile: a set's name is bytes that need not be text, the new file must
// keep the old one's owner and group and its set-id bits, and a folder that
// takes no new file needs an overwrite in place that puts the old bytes back
// on failure, where QSaveFile's direct-write fallback does not.
#include "TriviaWrite.h"

#include "TriviaBytes.h"
#include "TriviaLineFormat.h"
#include "TriviaLineRules.h"
#include "TriviaPosix.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <new>
#include <random>
#include <system_error>
#include <thread>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::string Quoted(const std::string& fileName)
{
    return "\"" + fileName + "\"";
}

[[noreturn]] void ThrowSaveError(const std::string& fileName, const std::string& reason)
{
    throw ETriviaError("Cannot save " + Quoted(fileName) + ": " + reason);
}

[[noreturn]] void ThrowErrno(const std::string& fileName, int error)
{
    ThrowSaveError(fileName, ErrnoText(error) + ".");
}

// The field of q that holds a line break it cannot hold, or empty.
std::string FieldWithLineBreak(const TqmTriviaQuestion& q)
{
    if (HoldsLineBreak(q.Category(), false))
        return "category";
    if (HoldsLineBreak(q.Question(), true))
        return "question text (a CR)";
    for (int i = 0; i < q.AnswerCount(); ++i)
        if (HoldsLineBreak(q.Answer(i), false))
            return i == 0 ? "full answer" : "answer " + std::to_string(i + 1);
    if (HoldsLineBreak(q.Message(), false))
        return "message";
    return {};
}

// Why question i cannot be written, or empty.
std::string QuestionRefusal(const TqmTriviaQuestion& q, std::size_t i)
{
    // Named only when refused: the set is checked question by question.
    const auto number = [i] { return "question " + std::to_string(i + 1); };
    if (const std::string field = FieldWithLineBreak(q); !field.empty())
        return number() + " holds a line break in its " + field + ", which would end its line in the file.";
    if (ChooseDelimiter(q) == 0)
        return number() + " holds every character from 33 to 255, so no delimiter is left for it.";
    const std::size_t length = TriviaLineLength(q);
    if (length > static_cast<std::size_t>(MaxRecordBytes))
        return number() + " makes a line of " + std::to_string(length) + " bytes; a line holds at most " +
               std::to_string(MaxRecordBytes) + ".";
    return {};
}

// What one pass over q's texts tells: the delimiter, whether the question
// holds an LF, and whether it may be refused. Only a question that may be
// refused is checked in full (QuestionRefusal); one that passes makes a line
// of at most MaxRecordBytes bytes.
struct TqmQuickCheck {
    char delimiter = 0;
    bool questionLineFeeds = false;
    bool mayBeRefused = false;
};

TqmQuickCheck QuickCheck(const TqmTriviaQuestion& q)
{
    const std::string_view texts = q.DelimitedBytes();
    const std::string_view message = q.Message();
    // An LF is a line break in the question and no byte any other text may hold.
    const std::size_t questionStart = q.Category().size();
    const TqmWriterBytes bytes = FindWriterBytes(texts, questionStart, questionStart + q.Question().size());
    const TqmWriterBytes inMessage = FindWriterBytes(message);
    const char d = ChooseDelimiter(q, bytes);
    const std::size_t lengthBound =
        TriviaLineBound(texts.size() + message.size(), static_cast<std::size_t>(q.AnswerCount()));
    const bool strayLineBreak = bytes.cr || bytes.strayLf || inMessage.cr || inMessage.strayLf;
    return {d, bytes.lf, d == 0 || lengthBound > static_cast<std::size_t>(MaxRecordBytes) || strayLineBreak};
}

// QuestionRefusal, for a question that may be refused only.
std::string CheckedRefusal(const TqmTriviaQuestion& q, std::size_t i)
{
    return QuickCheck(q).mayBeRefused ? QuestionRefusal(q, i) : std::string();
}

std::string CountRefusal(const TqmQuestionList& questions)
{
    if (questions.size() <= static_cast<std::size_t>(MaxTriviaQuestions))
        return {};
    return "the set holds " + std::to_string(questions.size()) + " questions; a file holds at most " +
           std::to_string(MaxTriviaQuestions) + ".";
}

std::size_t HeaderBytes(TqmFormatVersion version)
{
    return version == TqmFormatVersion::Extended ? TriviaHeader.size() + 2 : 0;
}

// What checking every question came to.
struct TqmCheckOutcome {
    std::string refusal;        // why the questions cannot be written, or empty
    std::size_t refused = 0;    // the index of the question refused, or the count when no one question is
    std::size_t lineBytes = 0;  // the bytes of every line with its CR LF, when none is refused
};

TqmCheckOutcome CheckQuestions(const TqmQuestionList& questions)
{
    TqmCheckOutcome outcome;
    outcome.refused = questions.size();
    outcome.refusal = CountRefusal(questions);
    for (std::size_t i = 0; i < questions.size() && outcome.refusal.empty(); ++i) {
        outcome.refusal = CheckedRefusal(*questions[i], i);
        if (!outcome.refusal.empty())
            outcome.refused = i;
        else
            outcome.lineBytes += TriviaLineLength(*questions[i]) + 2;
    }
    return outcome;
}

// The refusal of the questions when there is one, for it comes before
// anything about the file; reason otherwise.
[[noreturn]] void ThrowFileError(const TqmQuestionList& questions, const std::string& fileName,
                                 const std::string& reason)
{
    if (const std::string refusal = CheckQuestions(questions).refusal; !refusal.empty())
        ThrowSaveError(fileName, refusal);
    ThrowSaveError(fileName, reason);
}

// Writes q's line and its CR LF from at on when it can be written, and
// moves at past them; the reason why not (QuestionRefusal's) otherwise. A
// line that passes takes at most MaxRecordBytes + 2 bytes.
std::string WriteCheckedLine(char*& at, const TqmTriviaQuestion& q, std::size_t i)
{
    char* end = WriteCommonTriviaLine(at, q);
    if (!end) {
        const TqmQuickCheck check = QuickCheck(q);
        if (check.mayBeRefused)
            if (std::string reason = QuestionRefusal(q, i); !reason.empty())
                return reason;
        // No LF in the question spares the line maker its search of it.
        end = WriteTriviaLine(at, q, check.delimiter, check.questionLineFeeds);
    }
    at = end;
    *at++ = '\r';
    *at++ = '\n';
    return {};
}

// The questions whose records are read ahead together (FetchAhead).
constexpr std::size_t FetchedAhead = 64;

// Reads the records of the questions from first on in a short loop of their
// own and asks for the rest of their texts, so that the processor waits on
// these scattered reads together rather than one question at a time, which
// was most of the time a large set took to write.
void FetchAhead(const TqmQuestionList& questions, std::size_t first)
{
    const std::size_t end = std::min(first + FetchedAhead, questions.size());
    // The records of the questions after these, so that the next such loop
    // waits on their texts alone.
    for (std::size_t i = end; i < std::min(end + FetchedAhead, questions.size()); ++i)
        __builtin_prefetch(questions[i].get());
    for (std::size_t i = first; i < end; ++i) {
        const TqmTriviaQuestion& q = *questions[i];
        const std::string_view texts = q.DelimitedBytes();
        for (std::size_t at = 64; at < texts.size() && at <= 128; at += 64)
            __builtin_prefetch(texts.data() + at);
        __builtin_prefetch(q.Message().data());
    }
}

// What writing the questions came to: why a question cannot be written, or
// the error that stopped the writing.
struct TqmWriteOutcome {
    std::string refusal;
    int error = 0;
};

constexpr std::size_t BlockBytes = 1 << 20;

// The writing of the questions' lines to fd, share by share in order of the
// questions, by one or two threads. A share's lines are written only once
// every share before it was: its maker waits for its turn, and a line that
// cannot be written or a failed write stops every maker.
class TqmShareWriter {
public:
    TqmShareWriter(int fd, const TqmQuestionList& questions, TqmFormatVersion version)
        : fd_(fd), questions_(questions), version_(version),
          shares_((questions.size() + WriterShareQuestions - 1) / WriterShareQuestions)
    {}

    std::size_t Shares() const { return shares_; }

    // Makes and writes through block the next share no thread took, until
    // none is left; a thread that falls behind leaves more to the other.
    // Throws nothing: what went wrong stops the writing and is kept for
    // Outcome.
    void MakeShares(char* block) noexcept
    {
        for (std::size_t share = next_++; share < shares_; share = next_++) {
            try {
                if (!MakeShare(block, share))
                    return;
            } catch (...) {
                // Kept only when nothing before this share stopped the writing.
                if (WaitTurn(share))
                    Stop({}, std::current_exception());
                return;
            }
        }
    }

    // What came of it; rethrows what a maker raised.
    TqmWriteOutcome Outcome()
    {
        if (failure_)
            std::rethrow_exception(failure_);
        return std::move(outcome_);
    }

private:
    // Makes one share's lines and writes them in its turn; false when the
    // writing stopped.
    bool MakeShare(char* block, std::size_t share)
    {
        const std::size_t first = share * WriterShareQuestions;
        const std::size_t end = std::min(first + WriterShareQuestions, questions_.size());
        char* at = block;
        if (share == 0 && version_ == TqmFormatVersion::Extended) {
            std::memcpy(at, TriviaHeader.data(), TriviaHeader.size());
            at += TriviaHeader.size();
            *at++ = '\r';
            *at++ = '\n';
        }
        // A full block waits for the turn, which is then held to the share's end.
        bool holding = false;
        for (std::size_t i = first; i < end; ++i) {
            if ((i - first) % FetchedAhead == 0)
                FetchAhead(questions_, i);
            if (std::string reason = WriteCheckedLine(at, *questions_[i], i); !reason.empty()) {
                if (holding || WaitTurn(share))
                    Stop({std::move(reason), 0});
                return false;
            }
            if (static_cast<std::size_t>(at - block) >= BlockBytes) {
                if (!holding && !WaitTurn(share))
                    return false;
                holding = true;
                if (!Flush(block, at))
                    return false;
                at = block;
            }
        }
        if (!holding && !WaitTurn(share))
            return false;
        if (!Flush(block, at))
            return false;
        PassTurn(share + 1);
        return true;
    }

    // Waits until every share before share is written; false when the
    // writing stopped instead.
    bool WaitTurn(std::size_t share)
    {
        std::unique_lock lock(mutex_);
        turned_.wait(lock, [&] { return stopped_ || turn_ == share; });
        return !stopped_;
    }

    void PassTurn(std::size_t share)
    {
        {
            const std::lock_guard lock(mutex_);
            turn_ = share;
        }
        turned_.notify_all();
    }

    void Stop(TqmWriteOutcome outcome, std::exception_ptr failure = nullptr)
    {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
            outcome_ = std::move(outcome);
            failure_ = std::move(failure);
        }
        turned_.notify_all();
    }

    // Writes the bytes from block to end, in the turn; false when that failed.
    bool Flush(const char* block, const char* end)
    {
        const std::size_t size = static_cast<std::size_t>(end - block);
        if (const int error = WriteAll(fd_, block, size)) {
            Stop({{}, error});
            return false;
        }
        // Starts the disk on this block while the next one is made. Only a
        // hint, so its result is not looked at: the sync at the end still
        // waits for every byte and reports what went wrong.
        ::sync_file_range(fd_, written_, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
        written_ += static_cast<off_t>(size);
        return true;
    }

    const int fd_;
    const TqmQuestionList& questions_;
    const TqmFormatVersion version_;
    const std::size_t shares_;
    // Taken in order, one at a time, so that every share before one a
    // thread waits on is made by a thread that waits on none after it.
    std::atomic<std::size_t> next_ = 0;
    off_t written_ = 0;  // by the maker whose turn it is
    std::mutex mutex_;
    std::condition_variable turned_;
    std::size_t turn_ = 0;  // the share written now
    bool stopped_ = false;
    TqmWriteOutcome outcome_;
    std::exception_ptr failure_;
};

// A second thread that makes shares beside this one, or none when the
// system has no thread to give; joined when it goes.
std::optional<std::jthread> StartHelper(TqmShareWriter& writer, char* block)
{
    try {
        return std::jthread([&writer, block] { writer.MakeShares(block); });
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// Makes the file's bytes and writes them from the descriptor's position on,
// through one buffer a thread, so that saving touches little memory. Each
// question is checked as its line is made: a refused one stops the writing.
// sizeBound, at least the size of the file, keeps the buffer of a small set
// small; the buffers are taken before the writing starts, and no line that
// passes the checks outgrows them.
TqmWriteOutcome WriteQuestions(int fd, const TqmQuestionList& questions, TqmFormatVersion version,
                               std::size_t sizeBound)
{
    if (std::string reason = CountRefusal(questions); !reason.empty())
        return {std::move(reason), 0};
    TqmShareWriter writer(fd, questions, version);
    // Left unset: the lines are written over them, and the zeroing would
    // touch every byte once more. Before each line fewer than BlockBytes are
    // held, or fewer than sizeBound in all: a line that passes fits in the
    // room after them.
    const std::size_t capacity = std::min(BlockBytes, sizeBound) + MaxLineBytes + 2;
    const std::unique_ptr<char[]> block = std::make_unique_for_overwrite<char[]>(capacity);
    std::unique_ptr<char[]> helperBlock;
    if (writer.Shares() > 1)
        helperBlock = std::make_unique_for_overwrite<char[]>(capacity);
    {
        std::optional<std::jthread> helper;
        if (helperBlock)
            helper = StartHelper(writer, helperBlock.get());
        writer.MakeShares(block.get());
    }
    return writer.Outcome();
}

// The folder part of a name; empty for a name in the current folder.
std::filesystem::path FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path();
}

// The file a chain of symbolic links leads to, so that the link stays a link
// and its target gets the new content. A dangling link leads to the file it names.
std::string FollowLinks(const std::string& fileName)
{
    std::string path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size())
            return path;
        target.resize(static_cast<std::size_t>(length));
        // An absolute target replaces the folder.
        path = (FolderOf(path) / target).string();
    }
    return path;  // the system reports the loop when the name is used
}

// The file that takes the new content beside the target. Where the file
// system has unnamed files it is one, given a name only just before the
// rename, so that a process killed while writing leaves nothing behind;
// elsewhere it is created under a fresh hidden name. A name it was given is
// removed again unless the file is kept; every name is made before the file
// exists, so that running out of memory cannot leave it behind.
class TqmNewFile {
public:
    explicit TqmNewFile(const std::string& target)
        : folder_(FolderOf(target).string()),
          // A shortened base keeps the name within the system's limit of 255 bytes.
          base_(std::filesystem::path(target).filename().string().substr(0, 200)), random_(std::random_device()())
    {}
    ~TqmNewFile()
    {
        if (named_ && !kept_)
            ::unlink(name_.c_str());
    }
    TqmNewFile(const TqmNewFile&) = delete;
    TqmNewFile& operator=(const TqmNewFile&) = delete;

    // Opens an unnamed file with the mode a new file gets (0666 less the
    // umask); 0 or the error. It leaves no trace when it is not kept.
    int CreateUnnamed()
    {
        const std::string folder = folder_.empty() ? "." : folder_;
        fd_ = TqmFileDescriptor(OpenFile(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        return fd_ ? 0 : errno;
    }

    // The same under a fresh hidden name, where there are no unnamed files
    // (EOPNOTSUPP, EISDIR, EINVAL and the like); it reports whatever error
    // really stands in the way. 0 or the error.
    int CreateNamed()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = FreshName();
            fd_ = TqmFileDescriptor(OpenFile(name_, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
            if (fd_) {
                named_ = true;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    // Gives an unnamed file its hidden name; 0 or the error.
    int GiveName()
    {
        if (named_)
            return 0;
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = FreshName();
            int result = SystemLinkat(AT_FDCWD, self.c_str(), AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW);
            // Without /proc, the same through the descriptor, where the system permits it.
            if (result != 0 && errno == ENOENT)
                result = SystemLinkat(fd_.Get(), "", AT_FDCWD, name_.c_str(), AT_EMPTY_PATH);
            if (result == 0) {
                named_ = true;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int Fd() const { return fd_.Get(); }
    const std::string& Name() const { return name_; }
    // Closes the file; 0, or the error the close reported.
    int Close() { return fd_.Close(); }
    void Keep() { kept_ = true; }

private:
    std::string FreshName()
    {
        constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
        std::string hidden = "." + base_ + ".";
        for (int i = 0; i < 6; ++i)
            hidden += Letters[pick(random_)];
        return (std::filesystem::path(folder_) / hidden).string();
    }

    std::string folder_;
    std::string base_;
    std::mt19937 random_;
    TqmFileDescriptor fd_;
    std::string name_;
    bool named_ = false;  // name_ is a name of the file
    bool kept_ = false;
};

// Gives the new file the old one's owner and group where the system permits,
// then its mode. The set-user-ID and set-group-ID bits stay only with the
// owner and group they were set for.
int KeepOwnerAndMode(int fd, const struct stat& old)
{
    if (SystemFchown(fd, old.st_uid, old.st_gid) != 0)
        SystemFchown(fd, static_cast<uid_t>(-1), old.st_gid);
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return errno;
    mode_t mode = old.st_mode & 07777;
    if (now.st_uid != old.st_uid)
        mode &= ~S_ISUID;
    if (now.st_gid != old.st_gid)
        mode &= ~S_ISGID;
    // After fchown, which clears the set-ID bits.
    return SystemFchmod(fd, mode) == 0 ? 0 : errno;
}

// The folder of path, opened to be synced; an empty descriptor when it
// cannot be read, for then it cannot be synced either.
TqmFileDescriptor OpenFolderOf(const std::string& path)
{
    const std::filesystem::path folder = FolderOf(path);
    return TqmFileDescriptor(OpenFile(folder.empty() ? "." : folder.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Whether the file system can hold size bytes in the file: space is reserved
// where the file system can, and estimated where it cannot. 0 or the error.
int MakeRoomFor(int fd, off_t size, const struct stat& info)
{
    if (size == 0)
        return 0;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    struct statvfs fs {};
    if (::fstatvfs(fd, &fs) != 0)
        return 0;
    const unsigned long long held = static_cast<unsigned long long>(info.st_blocks) * 512;
    const unsigned long long wanted = static_cast<unsigned long long>(size);
    const unsigned long long free =
        static_cast<unsigned long long>(::geteuid() == 0 ? fs.f_bfree : fs.f_bavail) * fs.f_frsize;
    return wanted > held && wanted - held > free ? ENOSPC : 0;
}

int FileSizeLimitFor(off_t size)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<unsigned long long>(size) > limit.rlim_cur)
        return EFBIG;
    return 0;
}

// Puts the old bytes back after a failed overwrite; whether that worked.
bool PutBack(int fd, const std::string& old)
{
    const off_t size = static_cast<off_t>(old.size());
    return WriteAllAt(fd, old.data(), old.size(), 0) == 0 && ::ftruncate(fd, size) == 0 && SystemFsync(fd) == 0;
}

// Overwrites the file itself, for a folder that takes no new file. Nothing
// is written until the size limit and the free space allow the whole; the
// old bytes are kept and put back on any failure. Only a process killed in
// the middle of the writing can leave the file damaged.
TqmFileStamp SaveInPlace(const std::string& fileName, const std::string& target, const TqmQuestionList& questions,
                         TqmFormatVersion version, std::size_t size)
{
    // Read and write: the old bytes are read first.
    TqmFileDescriptor fd(OpenFile(target, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        ThrowErrno(fileName, errno);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        ThrowErrno(fileName, errno);
    if (!S_ISREG(info.st_mode))
        ThrowSaveError(fileName, "it is not a regular file.");
    ClearNonBlocking(fd.Get());
    const off_t newSize = static_cast<off_t>(size);
    if (const int error = FileSizeLimitFor(newSize))
        ThrowErrno(fileName, error);
    if (const int error = MakeRoomFor(fd.Get(), newSize, info))
        ThrowErrno(fileName, error);
    // All of it: once the file is shortened, its tail is gone too.
    std::string old(static_cast<std::size_t>(info.st_size), '\0');
    if (const int error = ReadAllAt(fd.Get(), old.data(), old.size(), 0))
        ThrowErrno(fileName, error);

    // The save is whole only once the shortened file is synced: any failure
    // before that puts the old bytes back.
    // The questions were checked: none is refused on the way.
    int error = WriteQuestions(fd.Get(), questions, version, size).error;
    if (!error && newSize < info.st_size && ::ftruncate(fd.Get(), newSize) != 0)
        error = errno;
    if (!error && (SystemFsync(fd.Get()) != 0 || ::fstat(fd.Get(), &info) != 0))
        error = errno;
    if (error) {
        const bool restored = PutBack(fd.Get(), old);
        ThrowSaveError(fileName, ErrnoText(error) + (restored ? "." : "; the file could not be put back as it was."));
    }
    return StampOf(info);
}

// Writes a new file beside the target and renames it over the target once
// it is whole and synced. A refused question ends the save before the file
// is named.
TqmFileStamp SaveByRename(const std::string& fileName, const std::string& target, TqmNewFile& file,
                          const struct stat* old, const TqmQuestionList& questions, TqmFormatVersion version)
{
    const std::size_t sizeBound = HeaderBytes(version) + questions.size() * (MaxRecordBytes + 2);
    const TqmWriteOutcome outcome = WriteQuestions(file.Fd(), questions, version, sizeBound);
    if (!outcome.refusal.empty())
        ThrowSaveError(fileName, outcome.refusal);
    if (outcome.error)
        ThrowFileError(questions, fileName, ErrnoText(outcome.error) + ".");
    if (old) {
        if (const int error = KeepOwnerAndMode(file.Fd(), *old))
            ThrowErrno(fileName, error);
    }
    struct stat info {};
    if (SystemFsync(file.Fd()) != 0 || ::fstat(file.Fd(), &info) != 0)
        ThrowErrno(fileName, errno);
    // Opened before the naming, so that little lies between the naming and
    // the rename, and nothing after the rename can run out of memory.
    const TqmFileDescriptor folder = OpenFolderOf(target);
    if (const int error = file.GiveName())
        ThrowErrno(fileName, error);
    if (const int error = file.Close())
        ThrowErrno(fileName, error);
    if (SystemRename(file.Name().c_str(), target.c_str()) != 0)
        ThrowErrno(fileName, errno);
    file.Keep();
    // The new content is whole under the target's name now, and a failure
    // reported from here on would say the old file is still there. A folder
    // that cannot be synced leaves the rename to the file system's own time.
    if (folder)
        SystemFsync(folder.Get());
    return StampOf(info);
}

}  // namespace

TqmFormatVersion FormatVersion(const TqmQuestionList& questions)
{
    if (questions.empty())
        return TqmFormatVersion::Empty;
    for (const auto& q : questions) {
        if (NeedsExtendedFormat(*q))
            return TqmFormatVersion::Extended;
        // A plain file reads DEL in a question as a line break.
        if (FindByte(q->Question(), '\x7f') != NotFound)
            return TqmFormatVersion::Extended;
    }
    // A plain file whose first record holds the header would be read as
    // extended and lose that record; the header line keeps it.
    const TqmTriviaQuestion& first = *questions.front();
    const char d = ChooseDelimiter(first);
    if (d != 0 && HoldsTriviaHeader(FormatTriviaLine(first, d)))
        return TqmFormatVersion::Extended;
    return TqmFormatVersion::Plain;
}

std::string TriviaSaveRefusal(const TqmQuestionList& questions, std::size_t* question)
{
    TqmCheckOutcome outcome = CheckQuestions(questions);
    if (question)
        *question = outcome.refused;
    return std::move(outcome.refusal);
}

std::string TriviaQuestionRefusal(const TqmTriviaQuestion& q, std::size_t index)
{
    return CheckedRefusal(q, index);
}

namespace {

TqmFileStamp WriteTrivia(const TqmQuestionList& questions, const TFileName& name)
{
    const TqmFormatVersion version = FormatVersion(questions);
    if (version == TqmFormatVersion::Empty)
        return FileStampOf(name);
    const std::string& fileName = name.Bytes();
    if (!IsUsableFileName(fileName))
        ThrowFileError(questions, fileName, "a file name cannot hold a zero byte.");

    const std::string target = FollowLinks(fileName);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        ThrowFileError(questions, fileName, ErrnoText(errno) + ".");
    if (exists && !S_ISREG(old.st_mode))
        ThrowFileError(questions, fileName, "it is not a regular file.");

    // A write past the file size limit must fail with EFBIG, not end the program.
    const TqmSignalIgnored ignoreSizeSignal(SIGXFSZ);
    TqmNewFile file(target);
    // An unnamed file shows nowhere, so the questions are checked as they are
    // written, in one pass over the set; a named one or the old file is
    // written only once every question passed.
    if (file.CreateUnnamed() != 0) {
        const TqmCheckOutcome check = CheckQuestions(questions);
        if (!check.refusal.empty())
            ThrowSaveError(fileName, check.refusal);
        if (const int error = file.CreateNamed()) {
            if (exists && (error == EACCES || error == EPERM))
                return SaveInPlace(fileName, target, questions, version, HeaderBytes(version) + check.lineBytes);
            ThrowErrno(fileName, error);
        }
    }
    return SaveByRename(fileName, target, file, exists ? &old : nullptr, questions, version);
}

}  // namespace

TqmFileStamp SaveTrivia(const TqmQuestionList& questions, const TFileName& fileName)
{
    try {
        return WriteTrivia(questions, fileName);
    } catch (const std::bad_alloc&) {
        // No file is left damaged: the buffers are taken before the writing
        // starts, and an unfinished new file is removed.
        ThrowSaveError(fileName.Bytes(), "there is not enough memory to save it.");
    }
}
