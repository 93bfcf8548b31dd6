// Writing a file of bytes as a set is saved: a new file beside the old one,
// synced, then renamed over it.
#pragma once

#include <string_view>

#include "TriviaFileName.h"
#include "TriviaWrite.h"  // ETriviaError

// Writes bytes to fileName through a new file in the same folder, which
// takes the old file's mode and replaces it only once it is whole and
// synced; a symbolic link is kept and its target replaced. Throws
// ETriviaError, whose message names the file and the reason.
void WriteFileDurably(const TFileName& fileName, std::string_view bytes);
