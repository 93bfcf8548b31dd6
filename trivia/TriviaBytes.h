// Byte helpers shared by the line parser and the writer.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t NotFound = std::string_view::npos;

// The bytes the reader trims: the space and every control code below it.
inline bool IsTrimmed(unsigned char c)
{
    return c <= 32;
}

inline std::size_t FindByte(std::string_view text, char c)
{
    return text.find(c);
}
