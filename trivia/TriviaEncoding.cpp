/*
 * Converts texts between Windows-1252 and UTF-8 by way of code points: each byte or sequence is
 * decoded to a char32_t and then encoded for the target. AsciiRun skips ASCII bytes in blocks, and
 * IsValidUtf8 alternates it with Utf8Length. DetectEncoding combines validity with whether any
 * byte is above 127. TranscodeQuestion converts a question's texts into owned strings and puts
 * them back with a single Assign.
 */
#include "TriviaEncoding.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The caller makes sure eight bytes follow at. memcpy reads them unaligned into one word.
std::uint64_t WordAt(std::string_view text, std::size_t at)
{
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

// 0x80 to 0x9F; zero marks the five unassigned bytes.
constexpr std::array<char16_t, 32> HighControls = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// AsciiRun stops at the first byte of 0x80 or more, so a run shorter than the text means such a
// byte exists.
bool HasHighByte(std::string_view bytes)
{
    return AsciiRun(bytes) != bytes.size();
}

bool HasHighByte(const TqmTriviaQuestion& q)
{
    bool high = false;
    // Once high is true, the || skips scanning the remaining texts, though ForEachText still
    // visits them.
    ForEachText(q, [&](std::string_view text) { high = high || HasHighByte(text); });
    return high;
}

// UTF-8 takes any code point. For Windows-1252, a character without a byte is dropped from out and
// recorded in refused when refused is given.
void EncodeChar(std::string& out, char32_t c, TTextEncoding to, std::u32string* refused)
{
    if (to == TTextEncoding::Utf8) {
        AppendUtf8(out, c);
        return;
    }
    const int byte = CharToWindows1252(c);
    if (byte >= 0)
        out += static_cast<char>(byte);
    else if (refused)
        *refused += c;
}

}  // namespace

// For example, U+00E9 becomes 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// at must be below bytes.size(). The lead bytes 0xC0 and 0xC1 fall through to 0 because they could
// only start overlong forms, and bytes from 0xF5 on because they would start values above
// U+10FFFF.
std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, char32_t& c)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of bytes counts as invalid.
    if (bytes.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // For example, E0 80 80 decodes to 0, below the minimum 0x800, and F4 90 80 80 decodes to
    // 0x110000; both give 0.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

// Bytes below 0x80 and from 0xA0 on stand for the code point of the same number. 0x80 maps through
// the table to U+20AC.
char32_t Windows1252ToChar(unsigned char byte)
{
    if (byte < 0x80 || byte > 0x9F)
        return byte;
    const char16_t mapped = HighControls[byte - 0x80];
    return mapped ? mapped : byte;
}

// The search covers all 32 slots. An empty slot matches the code point equal to its own byte, for
// example U+0081 gives 0x81, mirroring Windows1252ToChar; U+0100 gives -1.
int CharToWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        const char16_t mapped = HighControls[i];
        if (mapped ? mapped == c : c == 0x80 + i)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

std::size_t AsciiRun(std::string_view text)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080u;
    constexpr std::size_t Word = sizeof(std::uint64_t);
    std::size_t at = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time, their high bits taken at once.
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        if (const auto high = static_cast<unsigned>(_mm_movemask_epi8(block)); high != 0)
            return at + static_cast<std::size_t>(std::countr_zero(high));
    }
#endif
    for (; at + Word <= text.size(); at += Word)
        if (const std::uint64_t high = WordAt(text, at) & HighBits; high != 0)
            return at + static_cast<std::size_t>(std::countr_zero(high)) / 8;
    if (at == text.size())
        return at;
    // For example, with 13 bytes no 16-byte block fits, the word loop checks bytes 0 to 7 and
    // leaves at at 8, and last is 5. Shifting by (8 - 5) * 8 = 24 bits masks out bytes 5 to 7
    // before bytes 5 to 12 are tested.
    if (text.size() >= Word) {
        // The last eight bytes whole, those looked at already masked out.
        const std::size_t last = text.size() - Word;
        const std::uint64_t high = WordAt(text, last) & HighBits & (~std::uint64_t{0} << ((at - last) * 8));
        return high != 0 ? last + static_cast<std::size_t>(std::countr_zero(high)) / 8 : text.size();
    }
    // This is reached only for texts shorter than eight bytes, which are checked one byte at a
    // time.
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
        ++at;
    return at;
}

bool IsValidUtf8(std::string_view bytes)
{
    // AsciiRun on the substring gives a length relative to at, so adding it moves at to the next
    // high byte. An empty or all-ASCII text is valid.
    for (std::size_t at = AsciiRun(bytes); at < bytes.size(); at += AsciiRun(bytes.substr(at))) {
        const std::size_t length = Utf8Length(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool IsValidUtf8(const TqmTriviaQuestion& q)
{
    bool valid = true;
    ForEachText(q, [&](std::string_view text) { valid = valid && IsValidUtf8(text); });
    return valid;
}

// -1 also for an empty list.
int FirstNonUtf8Question(const TqmQuestionList& questions)
{
    for (std::size_t i = 0; i < questions.size(); ++i)
        if (!IsValidUtf8(*questions[i]))
            return static_cast<int>(i);
    return -1;
}

// The first question that is not valid UTF-8 decides the answer without looking further.
TTextEncoding DetectEncoding(const TqmQuestionList& questions)
{
    bool high = false;
    for (const auto& q : questions) {
        if (!IsValidUtf8(*q))
            return TTextEncoding::Windows1252;
        high = high || HasHighByte(*q);
    }
    return high ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
}

std::string Transcode(std::string_view bytes, TTextEncoding from, TTextEncoding to, std::u32string* refused)
{
    // Pure ASCII reads the same in both encodings, so it is copied unchanged.
    if (from == to || !HasHighByte(bytes))
        return std::string(bytes);
    std::string out;
    // The reserve is only a hint. A Windows-1252 byte can grow to three UTF-8 bytes, for example
    // 0x80 becomes the three bytes of U+20AC.
    out.reserve(bytes.size() * (to == TTextEncoding::Utf8 ? 2 : 1));
    std::size_t at = 0;
    while (at < bytes.size()) {
        char32_t c = 0;
        std::size_t length = 1;
        if (from == TTextEncoding::Windows1252) {
            c = Windows1252ToChar(static_cast<unsigned char>(bytes[at]));
        } else {
            length = DecodeUtf8(bytes, at, c);
            if (length == 0) {
                // Only one byte is consumed, so decoding picks up again at the very next byte.
                out += bytes[at++];  // not a character: kept as it stands
                continue;
            }
        }
        EncodeChar(out, c, to, refused);
        at += length;
    }
    return out;
}

// Each text goes into a string owned here before Assign, so q is rebuilt from parts that do not
// point into it.
void TranscodeQuestion(TqmTriviaQuestion& q, TTextEncoding from, TTextEncoding to, std::u32string* refused)
{
    const std::string category = Transcode(q.Category(), from, to, refused);
    const std::string question = Transcode(q.Question(), from, to, refused);
    std::vector<std::string> answers;
    answers.reserve(static_cast<std::size_t>(q.AnswerCount()));
    for (const std::string_view answer : q.Answers())
        answers.push_back(Transcode(answer, from, to, refused));
    const std::string message = Transcode(q.Message(), from, to, refused);
    // The views are made only after answers is filled, so no growth of the vector moves a string
    // under them.
    const std::vector<std::string_view> answerViews(answers.begin(), answers.end());
    q.Assign(TqmQuestionParts{category, question, answerViews, message});
}
