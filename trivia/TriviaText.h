// Helpers on texts as bytes: trimming, cutting and replacing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Removes every leading and trailing byte with a code of 32 or less.
std::string Trim(std::string_view data);
// Inline: the reader trims every piece of every line.
inline std::string_view TrimView(std::string_view data)
{
    std::size_t first = 0;
    std::size_t last = data.size();
    while (first < last && static_cast<unsigned char>(data[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(data[last - 1]) <= 32)
        --last;
    return data.substr(first, last - first);
}

// Cuts data at the first occurrence of separator. Inputs are taken by value,
// so the same variable may be passed in and out.
void SplitFirst(std::string data, std::string separator, bool trim, std::string& head, std::string& rest);
std::string ReplaceAll(std::string data, std::string pattern, std::string replacement);

// Lowercases the letters A to Z only.
constexpr char LowerAsciiChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerAscii(std::string_view data);
