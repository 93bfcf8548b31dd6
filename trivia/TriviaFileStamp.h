// A file's place and state on disk.
#pragma once

#include <cstdint>

#include "TriviaFileName.h"

// Where a file stands on disk, so that a window can tell whether another
// program changed it since it last read or wrote it. exists == false for no file.
struct TqmFileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // modification time in nanoseconds
    bool operator==(const TqmFileStamp&) const = default;
};
// The stamp of the file a name leads to (symbolic links followed); a missing
// file gives exists == false.
TqmFileStamp FileStampOf(const TFileName& fileName);
