// Byte helpers shared by the line parser and the writer.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

inline constexpr std::size_t NotFound = std::string_view::npos;

// The bytes the reader trims: the space and every control code below it.
inline bool IsTrimmed(unsigned char c)
{
    return c <= 32;
}

inline std::size_t FindByte(std::string_view data, char c)
{
    if (data.empty())
        return NotFound;  // an empty view may hold a null pointer, which memchr must not get
    const void* hit = std::memchr(data.data(), c, data.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data.data()) : NotFound;
}
