/*
 * Replaces the global allocation operators and routes the program's POSIX calls through one shared
 * fault state, so tests can make a chosen call fail. Arming TqmFailingCall makes the nth call of
 * one kind fail with a given errno, and Fired tells whether it happened. KillAtSystemCall instead
 * kills the process at the nth call of any kind but allocation, after writing that call's kind to
 * a descriptor. TqmFileSystemAs sets rules that refuse unnamed or new files and cap each read or
 * write at a chunk size.
 */
#include "FailingCalls.h"

#include "TriviaPosix.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// seen counts matching calls since arming and is compared with nth after the increment, so nth
// counts from 1. fired stays true until the next arming.
struct TFaultState {
    bool armed = false;
    bool killing = false;  // the Nth system call of any kind kills the process
    int reportFd = -1;
    TqmCall kind = TqmCall::Allocation;
    long long nth = 0;
    long long seen = 0;
    int error = EIO;
    bool fired = false;
    TqmFileSystemRules rules;
};

TFaultState gState;

// Whether this call is the one to fail; errno is set when it is.
bool Fails(TqmCall kind)
{
    // When killing, every kind but allocation counts; otherwise only the armed kind does.
    if (!gState.armed || (gState.killing ? kind == TqmCall::Allocation : kind != gState.kind))
        return false;
    if (++gState.seen != gState.nth)
        return false;
    gState.fired = true;
    if (gState.killing) {
        // The kind goes out as one byte before SIGKILL, so a watching process learns which call
        // ended the run; if that write fails, _exit(3) ends it anyway.
        const char what = static_cast<char>(kind);
        if (::write(gState.reportFd, &what, 1) == 1)
            ::raise(SIGKILL);
        ::_exit(3);
    }
    errno = gState.error;
    return true;
}

std::size_t Chunk(std::size_t size)
{
    // A chunk of 0 means no cap; with a chunk of 3, a 10-byte read or write moves 3 bytes, so
    // callers must handle short transfers.
    return gState.rules.chunk == 0 ? size : std::min(size, gState.rules.chunk);
}

bool IsUnnamed(int flags)
{
    // O_TMPFILE carries the O_DIRECTORY bit with it, so all of its bits must match, or a plain
    // directory open would count as an unnamed file.
    return (flags & O_TMPFILE) == O_TMPFILE;
}

void* Allocate(std::size_t size)
{
    if (Fails(TqmCall::Allocation))
        throw std::bad_alloc();
    // malloc may return null for size 0, which would read as running out of memory, so at least
    // one byte is asked for.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

}  // namespace

TqmFailingCall::TqmFailingCall(TqmCall kind, long long nth, int error)
{
    gState.kind = kind;
    gState.nth = nth;
    gState.seen = 0;
    gState.error = error;
    gState.fired = false;
    gState.armed = true;
}

TqmFailingCall::~TqmFailingCall()
{
    gState.armed = false;
}

bool TqmFailingCall::Fired() const
{
    return gState.fired;
}

void KillAtSystemCall(long long nth, int reportFd)
{
    gState.killing = true;
    gState.reportFd = reportFd;
    gState.nth = nth;
    gState.seen = 0;
    gState.armed = true;
}

TqmFileSystemAs::TqmFileSystemAs(const TqmFileSystemRules& rules)
{
    gState.rules = rules;
}

TqmFileSystemAs::~TqmFileSystemAs()
{
    gState.rules = {};
}

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

int SystemOpen(const char* path, int flags, mode_t mode)
{
    // The rule checks come before Fails, so a refusal by the rules never counts towards nth. An
    // unnamed open without support gets EOPNOTSUPP before the new-file rule can give EACCES.
    if (IsUnnamed(flags) && !gState.rules.unnamedFiles) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if ((IsUnnamed(flags) || (flags & O_CREAT)) && !gState.rules.newFiles) {
        errno = EACCES;
        return -1;
    }
    return Fails(TqmCall::Open) ? -1 : ::open(path, flags, mode);
}

ssize_t SystemRead(int fd, void* buffer, std::size_t size)
{
    return Fails(TqmCall::Read) ? -1 : ::read(fd, buffer, Chunk(size));
}

ssize_t SystemPread(int fd, void* buffer, std::size_t size, off_t offset)
{
    return Fails(TqmCall::Read) ? -1 : ::pread(fd, buffer, Chunk(size), offset);
}

ssize_t SystemWrite(int fd, const void* data, std::size_t size)
{
    return Fails(TqmCall::Write) ? -1 : ::write(fd, data, Chunk(size));
}

ssize_t SystemPwrite(int fd, const void* data, std::size_t size, off_t offset)
{
    return Fails(TqmCall::Write) ? -1 : ::pwrite(fd, data, Chunk(size), offset);
}

int SystemFsync(int fd)
{
    return Fails(TqmCall::Fsync) ? -1 : ::fsync(fd);
}

int SystemFchown(int fd, uid_t owner, gid_t group)
{
    return Fails(TqmCall::Fchown) ? -1 : ::fchown(fd, owner, group);
}

int SystemFchmod(int fd, mode_t mode)
{
    return Fails(TqmCall::Fchmod) ? -1 : ::fchmod(fd, mode);
}

int SystemRename(const char* from, const char* to)
{
    return Fails(TqmCall::Rename) ? -1 : ::rename(from, to);
}

int SystemLinkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    return Fails(TqmCall::Linkat) ? -1 : ::linkat(fromFolder, from, toFolder, to, flags);
}
