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

inline std::size_t FindByte(std::string_view text, char c)
{
    return text.find(c);
}

// Whether text holds a CR, or an LF where lfAllowed is false.
inline bool HoldsLineBreak(std::string_view text, bool lfAllowed = false)
{
    return FindByte(text, '\r') != NotFound || (!lfAllowed && FindByte(text, '\n') != NotFound);
}

// Copies size bytes in whole blocks of Step bytes, which reads and writes
// up to Step - 1 bytes past both ends: the caller owns them. The texts of a
// set are short, and a call of memcpy costs more than copying them.
template <std::size_t Step>
inline void CopyInBlocks(char* out, const char* from, std::size_t size)
{
    for (std::size_t i = 0; i < size; i += Step)
        std::memcpy(out + i, from + i, Step);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Whether the processor runs the AVX2 searches: AVX2 and the bit
// instructions they count and find marks with. Asked once.
inline bool CpuHasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    }();
    return has;
}
#endif
