// Small helpers over the POSIX file calls of the trivia reader and writer.
// File names are bytes handed to the system as they are.
#pragma once

#include "TriviaFileStamp.h"

#include <csignal>
#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Owns one open file descriptor and closes it.
class TqmFileDescriptor {
public:
    TqmFileDescriptor() = default;
    explicit TqmFileDescriptor(int fd) : fd_(fd) {}
    ~TqmFileDescriptor();
    TqmFileDescriptor(TqmFileDescriptor&& other) noexcept;
    TqmFileDescriptor& operator=(TqmFileDescriptor&& other) noexcept;
    TqmFileDescriptor(const TqmFileDescriptor&) = delete;
    TqmFileDescriptor& operator=(const TqmFileDescriptor&) = delete;

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now; 0, or the error the close reported (a delayed write error).
    int Close();

private:
    int fd_ = -1;
};

// Ignores a signal while it lives, then puts the old handling back. A write
// past the file size limit then fails with EFBIG instead of ending the process.
class TqmSignalIgnored {
public:
    explicit TqmSignalIgnored(int signal);
    ~TqmSignalIgnored();
    TqmSignalIgnored(const TqmSignalIgnored&) = delete;
    TqmSignalIgnored& operator=(const TqmSignalIgnored&) = delete;

private:
    int signal_;
    struct sigaction old_ {};
    bool restore_ = false;
};

// The system calls that read and write trivia files. They live in a source
// of their own (TriviaSystemCalls.cpp) and nothing else does, so that a test
// program can link its own versions, which fail the Nth call of a kind, in
// place of that source: a seam at link time keeps production code free of
// hooks that could be changed at run time. A replacement defines every one.
int SystemOpen(const char* path, int flags, mode_t mode);
ssize_t SystemRead(int fd, void* buffer, std::size_t size);
ssize_t SystemPread(int fd, void* buffer, std::size_t size, off_t offset);
ssize_t SystemWrite(int fd, const void* data, std::size_t size);
ssize_t SystemPwrite(int fd, const void* data, std::size_t size, off_t offset);
int SystemFsync(int fd);
int SystemFchown(int fd, uid_t owner, gid_t group);
int SystemFchmod(int fd, mode_t mode);
int SystemRename(const char* from, const char* to);
int SystemLinkat(int fromFolder, const char* from, int toFolder, const char* to, int flags);

// The system's words for an error number, e.g. "No space left on device".
std::string ErrnoText(int error);

// A name the system can take as it is: a zero byte would end it early.
bool IsUsableFileName(const std::string& fileName);

// open() that retries when a signal interrupts it; -1 and errno on failure.
int OpenFile(const std::string& fileName, int flags, mode_t mode = 0);

// Makes reads and writes on fd wait again. Files are opened with O_NONBLOCK
// so that a FIFO put in place of a checked file cannot hang the open; once
// fstat shows a regular file, the flag is cleared.
void ClearNonBlocking(int fd);

// The byte count read (0 at the end), or -1 with errno set.
long long ReadSome(int fd, char* buffer, std::size_t size);
// 0, or the error that stopped the writing.
int WriteAll(int fd, const char* data, std::size_t size);
int WriteAllAt(int fd, const char* data, std::size_t size, off_t offset);
int ReadAllAt(int fd, char* data, std::size_t size, off_t offset);

TqmFileStamp StampOf(const struct stat& info);

// The function name exports from one of the program's own libraries, opened
// once for good: at relativePath from the running program's folder (the same
// place in the build as once installed), or, in a program that links the
// library, as it is already loaded. nullptr when neither has it.
void* ProgramLibraryEntry(const char* relativePath, const char* name);
