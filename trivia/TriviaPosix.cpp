#include "TriviaPosix.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

TqmFileDescriptor::~TqmFileDescriptor()
{
    Close();
}

TqmFileDescriptor::TqmFileDescriptor(TqmFileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TqmFileDescriptor& TqmFileDescriptor::operator=(TqmFileDescriptor&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int TqmFileDescriptor::Close()
{
    if (fd_ < 0)
        return 0;
    // Linux frees the descriptor even when close reports an error, so it is never retried.
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 || errno == EINTR ? 0 : errno;
}

TqmSignalIgnored::TqmSignalIgnored(int signal) : signal_(signal)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    restore_ = ::sigaction(signal_, &ignore, &old_) == 0;
}

TqmSignalIgnored::~TqmSignalIgnored()
{
    if (restore_)
        ::sigaction(signal_, &old_, nullptr);
}

std::string ErrnoText(int error)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not lie in buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

bool IsUsableFileName(const std::string& fileName)
{
    return fileName.find('\0') == std::string::npos;
}

int OpenFile(const std::string& fileName, int flags, mode_t mode)
{
    int fd;
    do
        fd = SystemOpen(fileName.c_str(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void ClearNonBlocking(int fd)
{
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

long long ReadSome(int fd, char* buffer, std::size_t size)
{
    ssize_t got;
    do
        got = SystemRead(fd, buffer, size);
    while (got < 0 && errno == EINTR);
    return got;
}

namespace {

// Moves the whole range in as many steps as it takes, a step being
// step(at, left, done) with done the bytes moved so far; a step cut by a
// signal is made again, one that moves nothing ends it with EIO.
template <typename TByte, typename TStep>
int WholeRange(TByte* data, std::size_t size, TStep step)
{
    off_t done = 0;
    while (size > 0) {
        const ssize_t moved = step(data, size, done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return moved < 0 ? errno : EIO;
        data += moved;
        size -= static_cast<std::size_t>(moved);
        done += moved;
    }
    return 0;
}

}  // namespace

int WriteAll(int fd, const char* data, std::size_t size)
{
    return WholeRange(data, size, [fd](const char* at, std::size_t left, off_t) { return SystemWrite(fd, at, left); });
}

int WriteAllAt(int fd, const char* data, std::size_t size, off_t offset)
{
    return WholeRange(data, size, [fd, offset](const char* at, std::size_t left, off_t done) {
        return SystemPwrite(fd, at, left, offset + done);
    });
}

// EIO here means the file shrank under us.
int ReadAllAt(int fd, char* data, std::size_t size, off_t offset)
{
    return WholeRange(data, size, [fd, offset](char* at, std::size_t left, off_t done) {
        return SystemPread(fd, at, left, offset + done);
    });
}

TqmFileStamp StampOf(const struct stat& info)
{
    TqmFileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

TqmFileStamp FileStampOf(const TFileName& fileName)
{
    const std::string& bytes = fileName.Bytes();
    struct stat info {};
    if (!IsUsableFileName(bytes) || ::stat(bytes.c_str(), &info) != 0)
        return {};
    return StampOf(info);
}

namespace {

void* OpenBesideProgram(const std::string& relativePath)
{
    std::string program(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= program.size())
        return nullptr;
    program.resize(static_cast<std::size_t>(length));
    const std::string path = program.substr(0, program.rfind('/') + 1) + relativePath;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

// dlopen rather than QLibrary, which cannot ask for a library only when it is
// already loaded.
void* ProgramLibraryEntry(const char* relativePath, const char* name)
{
    const std::string path = relativePath;
    void* library = OpenBesideProgram(path);
    if (!library)
        library = dlopen(path.substr(path.rfind('/') + 1).c_str(), RTLD_NOW | RTLD_NOLOAD);
    return library ? dlsym(library, name) : nullptr;
}
