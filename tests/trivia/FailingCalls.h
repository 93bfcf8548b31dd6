// Failures on demand for the trivia reader and writer: the Nth allocation or
// the Nth system call of a kind fails, or the process is killed there. A
// program that links FailingCalls.cpp gets these in place of operator new and
// of the library's system calls.
#pragma once

#include <cerrno>
#include <cstddef>

enum class TqmCall { Allocation, Open, Read, Write, Fsync, Fchown, Fchmod, Rename, Linkat };

// Makes the Nth call of one kind fail with error while it lives (counting
// from 1); calls before it and after it are made as usual.
class TqmFailingCall {
public:
    TqmFailingCall(TqmCall kind, long long nth, int error = EIO);
    ~TqmFailingCall();
    TqmFailingCall(const TqmFailingCall&) = delete;
    TqmFailingCall& operator=(const TqmFailingCall&) = delete;

    // Whether the Nth call came, so that the call under test met the failure.
    bool Fired() const;
};

// Kills the process with SIGKILL at its Nth system call of any kind, for a
// child process; the kind of that call is written to reportFd as one byte first.
void KillAtSystemCall(long long nth, int reportFd);

// How the file system behaves while it lives: no unnamed files (O_TMPFILE
// fails with EOPNOTSUPP), no new files at all (creating one fails with
// EACCES), and reads and writes that move at most chunk bytes a call (0: no limit).
struct TqmFileSystemRules {
    bool unnamedFiles = true;
    bool newFiles = true;
    std::size_t chunk = 0;
};

class TqmFileSystemAs {
public:
    explicit TqmFileSystemAs(const TqmFileSystemRules& rules);
    ~TqmFileSystemAs();
    TqmFileSystemAs(const TqmFileSystemAs&) = delete;
    TqmFileSystemAs& operator=(const TqmFileSystemAs&) = delete;
};
