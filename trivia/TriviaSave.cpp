// The trivia file writer.
#include "TriviaPosix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <new>
#include <random>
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

bool HoldsLineBreak(std::string_view text, bool lfAllowed)
{
    return text.find('\r') != std::string_view::npos || (!lfAllowed && text.find('\n') != std::string_view::npos);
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

// Why question i cannot be written, or empty; its delimiter goes to d.
std::string QuestionRefusal(const TqmTriviaQuestion& q, std::size_t i, char& d)
{
    const std::string number = "question " + std::to_string(i + 1);
    if (const std::string field = FieldWithLineBreak(q); !field.empty())
        return number + " holds a line break in its " + field + ", which would end its line in the file.";
    d = ChooseDelimiter(q);
    if (d == 0)
        return number + " holds every character from 33 to 255, so no delimiter is left for it.";
    const std::size_t length = TriviaLineLength(q);
    if (length > static_cast<std::size_t>(MaxRecordBytes))
        return number + " makes a line of " + std::to_string(length) + " bytes; a line holds at most " +
               std::to_string(MaxRecordBytes) + ".";
    return {};
}

// Why the questions cannot be written, or empty; the delimiter of every line
// goes to delimiters, and the index of a question refused to refused, when given.
std::string CheckQuestions(const TqmQuestionList& questions, std::vector<char>* delimiters, std::size_t* refused)
{
    if (refused)
        *refused = questions.size();
    if (questions.size() > static_cast<std::size_t>(MaxTriviaQuestions))
        return "the set holds " + std::to_string(questions.size()) + " questions; a file holds at most " +
               std::to_string(MaxTriviaQuestions) + ".";
    if (delimiters)
        delimiters->reserve(questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
        char d = 0;
        if (std::string reason = QuestionRefusal(*questions[i], i, d); !reason.empty()) {
            if (refused)
                *refused = i;
            return reason;
        }
        if (delimiters)
            delimiters->push_back(d);
    }
    return {};
}

// The bytes of the file, made block by block through one reused buffer, so
// that saving touches little memory.
class TqmTriviaContent {
public:
    TqmTriviaContent(const TqmQuestionList& questions, const std::vector<char>& delimiters, TqmFormatVersion version)
        : questions_(questions), delimiters_(delimiters), header_(version == TqmFormatVersion::Extended)
    {}

    std::size_t Size() const
    {
        std::size_t size = header_ ? TriviaHeader.size() + 2 : 0;
        for (const auto& q : questions_)
            size += TriviaLineLength(*q) + 2;
        return size;
    }

    // Writes everything from the descriptor's position on; 0 or the error.
    int WriteTo(int fd) const
    {
        constexpr std::size_t kBlock = 1 << 20;
        std::string block;
        // A small set takes no more than it needs: a large reservation for
        // every save is a fresh mapping of memory each time.
        block.reserve(std::min(kBlock, Size()) + MaxLineBytes + 2);
        if (header_) {
            block += TriviaHeader;
            block += "\r\n";
        }
        for (std::size_t i = 0; i < questions_.size(); ++i) {
            AppendTriviaLine(block, *questions_[i], delimiters_[i]);
            block += "\r\n";
            if (block.size() >= kBlock) {
                if (const int error = WriteAll(fd, block.data(), block.size()))
                    return error;
                block.clear();
            }
        }
        return WriteAll(fd, block.data(), block.size());
    }

private:
    const TqmQuestionList& questions_;
    const std::vector<char>& delimiters_;
    bool header_;  // the extended variant starts with the header line
};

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

    // Opens the file with the mode a new file gets (0666 less the umask). 0 or the error.
    int Create()
    {
        const std::string folder = folder_.empty() ? "." : folder_;
        fd_ = TqmFileDescriptor(OpenFile(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (fd_)
            return 0;
        // No unnamed files here (EOPNOTSUPP, EISDIR, EINVAL and the like): a
        // named one reports whatever error really stands in the way.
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
        constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
        std::string hidden = "." + base_ + ".";
        for (int i = 0; i < 6; ++i)
            hidden += kLetters[pick(random_)];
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
TqmFileStamp SaveInPlace(const std::string& fileName, const std::string& target, const TqmTriviaContent& content)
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
    const off_t newSize = static_cast<off_t>(content.Size());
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
    int error = content.WriteTo(fd.Get());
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
// it is whole and synced.
TqmFileStamp SaveByRename(const std::string& fileName, const std::string& target, TqmNewFile& file,
                          const struct stat* old, const TqmTriviaContent& content)
{
    if (const int error = content.WriteTo(file.Fd()))
        ThrowErrno(fileName, error);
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

std::string TriviaSaveRefusal(const TqmQuestionList& questions, std::size_t* question)
{
    return CheckQuestions(questions, nullptr, question);
}

namespace {

TqmFileStamp WriteTrivia(const TqmQuestionList& questions, const TFileName& name)
{
    const TqmFormatVersion version = FormatVersion(questions);
    if (version == TqmFormatVersion::Empty)
        return FileStampOf(name);
    const std::string& fileName = name.Bytes();
    std::vector<char> delimiters;
    if (const std::string reason = CheckQuestions(questions, &delimiters, nullptr); !reason.empty())
        ThrowSaveError(fileName, reason);
    if (!IsUsableFileName(fileName))
        ThrowSaveError(fileName, "a file name cannot hold a zero byte.");

    const std::string target = FollowLinks(fileName);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        ThrowErrno(fileName, errno);
    if (exists && !S_ISREG(old.st_mode))
        ThrowSaveError(fileName, "it is not a regular file.");

    const TqmTriviaContent content(questions, delimiters, version);
    // A write past the file size limit must fail with EFBIG, not end the program.
    const TqmSignalIgnored ignoreSizeSignal(SIGXFSZ);
    TqmNewFile file(target);
    if (const int error = file.Create()) {
        if (exists && (error == EACCES || error == EPERM))
            return SaveInPlace(fileName, target, content);
        ThrowErrno(fileName, error);
    }
    return SaveByRename(fileName, target, file, exists ? &old : nullptr, content);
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
