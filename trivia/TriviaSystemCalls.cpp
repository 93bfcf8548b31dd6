// The system calls of the trivia reader and writer, as the system makes them.
#include "TriviaPosix.h"

#include <fcntl.h>
#include <unistd.h>

// Each wrapper passes its arguments to the system call of the same name and returns its result
// unchanged, with errno as that call left it. The reader and writer call these names rather than
// the system's.
int SystemOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t SystemRead(int fd, void* buffer, std::size_t size)
{
    return ::read(fd, buffer, size);
}

ssize_t SystemPread(int fd, void* buffer, std::size_t size, off_t offset)
{
    return ::pread(fd, buffer, size, offset);
}

ssize_t SystemWrite(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

ssize_t SystemPwrite(int fd, const void* data, std::size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

int SystemFsync(int fd)
{
    return ::fsync(fd);
}

int SystemFchown(int fd, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group);
}

int SystemFchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int SystemRename(const char* from, const char* to)
{
    return ::rename(from, to);
}

// GiveName calls this twice: once on the /proc name of its descriptor, then with AT_EMPTY_PATH on
// the descriptor itself.
int SystemLinkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    return ::linkat(fromFolder, from, toFolder, to, flags);
}
