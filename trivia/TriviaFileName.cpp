/*
 * Splits and resolves file names through std::filesystem, working on the raw bytes and never
 * decoding them.
 */
#include "TriviaFileName.h"

#include <filesystem>
#include <system_error>

TFileName TFileName::NamePart() const
{
    return TFileName(std::filesystem::path(bytes_).filename().string());
}

TFileName TFileName::Absolute() const
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(bytes_, error);
    // On error the name is returned unchanged.
    return error ? *this : TFileName(absolute.string());
}
