// The character encodings a set's bytes are shown in. The bytes themselves
// never change: an encoding only says which characters they stand for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "TriviaQuestion.h"

enum class TTextEncoding { Windows1252, Utf8 };

// The character a Windows-1252 byte stands for. The five bytes the table
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters of the same number, so every byte has exactly one character.
char32_t Windows1252ToChar(unsigned char byte);
// The byte of a character in Windows-1252, or -1 when it has none.
int CharToWindows1252(char32_t c);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
// The length of the ASCII run text starts with, looked at eight bytes at a
// time: the texts of a set are mostly ASCII.
std::size_t AsciiRun(std::string_view text);
// Decodes the character at bytes[at] into c; its length in bytes, or 0 when
// the bytes from at on are no strict UTF-8 character.
std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, char32_t& c);
// The length of the strict UTF-8 character at bytes[at], or 0 when there
// is none; the two bytes of most accented letters are taken directly.
inline std::size_t Utf8Length(std::string_view bytes, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead >= 0xC2 && lead <= 0xDF && at + 1 < bytes.size() &&
        (static_cast<unsigned char>(bytes[at + 1]) & 0xC0) == 0x80)
        return 2;
    char32_t c = 0;
    return DecodeUtf8(bytes, at, c);
}
// Appends one UTF-8 character; the caller makes sure c is a valid code point.
void AppendUtf8(std::string& out, char32_t c);
bool IsValidUtf8(const TqmTriviaQuestion& q);

// Visits each text of a question: category, question, answers, message.
template <typename Visit>
void ForEachText(const TqmTriviaQuestion& q, Visit&& visit)
{
    visit(q.Category());
    visit(q.Question());
    for (const std::string_view answer : q.Answers())
        visit(answer);
    visit(q.Message());
}

// The index of the first question that is not valid UTF-8, or -1.
int FirstNonUtf8Question(const TqmQuestionList& questions);

// UTF-8 when every question is valid UTF-8 and at least one byte is above
// 127 (pure ASCII reads the same either way); Windows-1252 otherwise.
TTextEncoding DetectEncoding(const TqmQuestionList& questions);

// The same characters in another encoding. Characters the target has no byte
// for are left out and appended to refused; bytes that are not valid in the
// source (only possible for UTF-8) are kept as they are.
std::string Transcode(std::string_view bytes, TTextEncoding from, TTextEncoding to, std::u32string* refused = nullptr);
// Transcodes every text of q in place.
void TranscodeQuestion(TqmTriviaQuestion& q, TTextEncoding from, TTextEncoding to, std::u32string* refused = nullptr);
