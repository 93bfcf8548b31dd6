// What the readers and writers of the formats share: a question read in
// UTF-8 made into one the set holds, and texts out of the set as UTF-8.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "ConvertFormat.h"
#include "TriviaEncoding.h"
#include "TriviaLineRules.h"

// A question as a format's reader found it, its texts UTF-8.
struct TConvertDraft {
    std::size_t line = 0;
    std::string category;
    std::string question;
    std::vector<std::string> answers;
    std::string message;
};

// Adds draft to set as the trivia format can hold it, noting each change:
// line breaks in a one-line field become spaces, characters set.encoding
// has no byte for are left out, empty answers are dropped, and a question
// with no question text, no answer or one the trivia writer would refuse is
// left out.
void AddDraft(TConvertDraft draft, TConvertSet& set, TConvertReport& report);

// The bytes of an input a reader stops at, and those that tell how a text
// taken from it is held (above ASCII, the trivia writer's first two
// delimiters), one bit a byte, found in one pass over a window of the
// input: a reader steps from stop to stop, moving the window on, and a text
// in the window is looked up rather than searched again. The window is small enough to stay in the cache
// beside the bytes it marks.
class TConvertByteMarks {
public:
    // With checkUtf8, the input is checked to be UTF-8 on the way, each
    // window as it is marked, so that the check costs no pass of its own.
    TConvertByteMarks(std::string_view input, const std::array<char, 4>& stops, bool checkUtf8 = false)
        : input_(input), stops_(stops), checking_(checkUtf8)
    {}

    // The first stop from at on, or the input's size; moves the window on to it.
    std::size_t NextStop(std::size_t at)
    {
        for (;;) {
            if (at >= input_.size())
                return input_.size();
            if (at < from_ || at >= to_)
                Mark(at);
            if (const std::size_t found = Next(&TWord::stops, at, to_); found < to_)
                return found;
            at = to_;
        }
    }
    // Whether the input checked so far is UTF-8, without a further look.
    bool Utf8SoFar() const { return utf8_; }
    // Whether the whole input is UTF-8: the check finished over the bytes
    // not marked yet.
    bool Utf8()
    {
        CheckUtf8To(input_.size());
        return utf8_;
    }
    // Whether text is a piece of the input, which the questions below ask of it.
    bool Holds(std::string_view text) const { return HoldsWithRoomAfter(text, 0); }
    // Whether text is a piece of the input followed there by at least after
    // more bytes, which a copy in whole blocks may read.
    bool HoldsWithRoomAfter(std::string_view text, std::size_t after) const
    {
        const auto begin = reinterpret_cast<std::uintptr_t>(input_.data());
        const auto at = reinterpret_cast<std::uintptr_t>(text.data());
        return at >= begin && at - begin <= input_.size() && text.size() + after <= input_.size() - (at - begin);
    }
    // The place in text of its first byte above ASCII, or its size.
    std::size_t FirstHigh(std::string_view text) const
    {
        if (!InWindow(text))
            return AsciiRun(text);
        const std::size_t from = From(text);
        return Next(&TWord::high, from, from + text.size()) - from;
    }
    bool AnyHigh(std::string_view text) const { return FirstHigh(text) < text.size(); }
    bool AnyFirstDelimiter(std::string_view text) const
    {
        return Any(&TWord::firstDelimiters, text, TriviaFirstDelimiter);
    }
    bool AnySecondDelimiter(std::string_view text) const
    {
        return Any(&TWord::secondDelimiters, text, TriviaSecondDelimiter);
    }

    // The marks of 64 bytes, one bit a byte.
    struct TWord {
        std::uint64_t stops;
        std::uint64_t high;
        std::uint64_t firstDelimiters;
        std::uint64_t secondDelimiters;
        // For the check of UTF-8: 0x80 to 0xBF, and the leads of two bytes.
        std::uint64_t continuations;
        std::uint64_t twoByteLeads;
    };

private:
    using TKind = std::uint64_t TWord::*;
    static constexpr std::size_t WindowWords = 256;

    // Marks the window of bytes from at, rounded down to a word, on.
    void Mark(std::size_t at);
    // Checks the characters that start before end, from where the check stopped.
    void CheckUtf8To(std::size_t end);
    // Checks the window at once when the check stopped at its start and every
    // byte of it above ASCII belongs to a character of two bytes, as most do;
    // false when the window needs CheckUtf8To.
    bool CheckTwoByteWindow();
    std::size_t From(std::string_view text) const { return static_cast<std::size_t>(text.data() - input_.data()); }
    bool InWindow(std::string_view text) const
    {
        const std::size_t from = From(text);
        return from >= from_ && from + text.size() <= to_;
    }
    // The first byte of kind in [at, end), all in the window, or end.
    std::size_t Next(TKind kind, std::size_t at, std::size_t end) const
    {
        if (at >= end)
            return end;
        std::size_t word = (at - from_) / 64;
        std::uint64_t bits = words_[word].*kind & (~std::uint64_t{0} << (at % 64));
        for (const std::size_t lastWord = (end - 1 - from_) / 64; bits == 0;) {
            if (word == lastWord)
                return end;
            bits = words_[++word].*kind;
        }
        return std::min(end, from_ + word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    }
    bool Any(TKind kind, std::string_view text, char byte) const
    {
        if (!InWindow(text))
            return text.find(byte) != std::string_view::npos;
        const std::size_t from = From(text);
        return Next(kind, from, from + text.size()) < from + text.size();
    }

    std::string_view input_;
    std::array<char, 4> stops_;
    std::size_t from_ = 0;  // the window, from_ a multiple of 64
    std::size_t to_ = 0;
    std::array<TWord, WindowWords> words_;
    bool checking_ = false;
    bool utf8_ = true;
    std::size_t checked_ = 0;  // the bytes before it are whole UTF-8 characters
};

// A draft whose texts a reader still holds, for readers that find most
// texts as they stand in their input.
struct TConvertDraftView {
    std::size_t line = 0;
    std::string_view category;
    std::string_view question;
    std::span<const std::string_view> answers;
    std::string_view message;
    // The reader knows that no line break needs a change: no CR in any
    // text, and no LF but in the question.
    bool lineBreaksChecked = false;
    // The marks of the reader's input, when it made them, and the piece of
    // the input the texts were read from, which holds every byte they hold:
    // texts that are pieces of the input are looked up there.
    const TConvertByteMarks* marks = nullptr;
    std::string_view source{};
    // A reader without marks that knows whether its texts hold the trivia
    // writer's first two delimiters says so here.
    bool delimitersKnown = false;
    bool firstDelimiter = false;
    bool secondDelimiter = false;
};
// The same as AddDraft, without copying the texts that need no change.
void AddDraft(const TConvertDraftView& draft, TConvertSet& set, TConvertReport& report);

// A text of the set as UTF-8.
std::string AsUtf8(std::string_view text, const TConvertSet& set);
// The same without a copy when the text needs no transcoding: the text
// itself, or its UTF-8 made in buffer's room, which buffer keeps to be
// reused (a view of the start of buffer, not the whole of it).
std::string_view Utf8View(std::string_view text, const TConvertSet& set, std::string& buffer);
// Appends a text of the set to out as UTF-8, each quote doubled when asked.
void AppendAsUtf8(std::string& out, std::string_view text, const TConvertSet& set, bool doubleQuotes);
// Bytes read as UTF-8 when they are (a byte-order mark dropped), else as
// Windows-1252 made UTF-8 where that is allowed; otherwise throws
// EConvertError naming the line of the first byte that is no UTF-8.
// The text is bytes itself, or made in buffer.
std::string_view DecodeInput(std::string_view bytes, bool windows1252Allowed, std::string& buffer);

namespace ConvertDetail {

// The bytes of word equal to byte, each marked by its high bit.
inline std::uint64_t BytesEqual(std::uint64_t word, char byte)
{
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t v = word ^ (0x0101010101010101u * static_cast<unsigned char>(byte));
    // No carry crosses a byte: each mark is exact.
    return ~(((v & Low7) + Low7) | v | Low7);
}

inline std::uint64_t WordAt(std::string_view text, std::size_t at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

}  // namespace ConvertDetail

// The first place from start on of a byte of text equal to one of bytes,
// or the end of text. Looked at many bytes at a time, the last of them taken
// whole as well: the texts searched are long, their cells short. Written
// here because the standard searches look for one byte, or byte by byte.
template <typename... Bytes>
std::size_t FindAnyOf(std::string_view text, std::size_t start, Bytes... bytes)
{
    using namespace ConvertDetail;
    static_assert(std::endian::native == std::endian::little);
    std::size_t at = std::min(start, text.size());
#ifdef __SSE2__
    // Sixteen bytes at a time where the processor compares them at once.
    if (text.size() >= 16) {
        const auto marks = [&text, bytes...](std::size_t from) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
            const __m128i equal = (_mm_cmpeq_epi8(block, _mm_set1_epi8(bytes)) | ...);
            return static_cast<unsigned>(_mm_movemask_epi8(equal));
        };
        for (; at + 16 <= text.size(); at += 16)
            if (const unsigned found = marks(at); found != 0)
                return at + static_cast<std::size_t>(std::countr_zero(found));
        if (at == text.size())
            return at;
        const std::size_t last = text.size() - 16;
        const unsigned found = marks(last) & (~0u << (at - last));
        return found != 0 ? last + static_cast<std::size_t>(std::countr_zero(found)) : text.size();
    }
#endif
    const auto marks = [bytes...](std::uint64_t word) { return (BytesEqual(word, bytes) | ...); };
    constexpr std::size_t Word = sizeof(std::uint64_t);
    for (; at + Word <= text.size(); at += Word)
        if (const std::uint64_t found = marks(WordAt(text, at)); found != 0)
            return at + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    if (at == text.size())
        return at;
    if (text.size() >= Word) {
        const std::size_t last = text.size() - Word;
        const std::uint64_t found = marks(WordAt(text, last)) & (~std::uint64_t{0} << ((at - last) * 8));
        return found != 0 ? last + static_cast<std::size_t>(std::countr_zero(found)) / 8 : text.size();
    }
    while (at < text.size() && ((text[at] != bytes) && ...))
        ++at;
    return at;
}

// Calls visit(line, number) for each line of text, the lines ended by CR,
// LF or CR LF and numbered from 1; a text that ends with a line end has an
// empty last line.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit)
{
    std::size_t number = 1;
    for (std::size_t start = 0; start <= text.size(); ++number) {
        std::size_t end = FindAnyOf(text, start, '\r', '\n');
        visit(text.substr(start, end - start), number);
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

// Quotes for a text in a report.
std::string Quoted(std::string_view text);
