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
