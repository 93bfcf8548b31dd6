// Text garbled by an encoding, found and repaired byte for byte: UTF-8 text
// in a set read as Windows-1252, text encoded twice, and HTML entities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TriviaEncoding.h"
#include "TriviaQuestion.h"

enum class TTextFlaw : std::uint8_t {
    // Valid UTF-8 with a character of several bytes, in a set read as Windows-1252.
    Utf8InWindows1252 = 1,
    // UTF-8 that was read as Windows-1252 and written as UTF-8 again ("CafÃ©").
    DoubleEncoded = 2,
    // "&amp;", "&#039;", "&eacute;" left in the text.
    HtmlEntity = 4,
};

// The flaws of one question, as bits.
class TTextFlaws {
public:
    constexpr TTextFlaws() = default;
    constexpr explicit TTextFlaws(std::uint8_t bits) : bits_(bits) {}
    constexpr bool Has(TTextFlaw flaw) const { return (bits_ & static_cast<std::uint8_t>(flaw)) != 0; }
    constexpr void Add(TTextFlaw flaw) { bits_ |= static_cast<std::uint8_t>(flaw); }
    constexpr bool Any() const { return bits_ != 0; }
    constexpr std::uint8_t Bits() const { return bits_; }
    constexpr bool operator==(const TTextFlaws&) const = default;

private:
    std::uint8_t bits_ = 0;
};

// The flaws of every text of q in a set read in encoding. A question with no
// byte above 127 and no '&' has none, and costs one pass over its bytes.
TTextFlaws FindTextFlaws(const TqmTriviaQuestion& q, TTextEncoding encoding);

// Whether every text of q decodes as UTF-8, re-encodes to Windows-1252
// without loss, and so gives valid UTF-8 with a character of several bytes.
bool IsDoubleEncoded(const TqmTriviaQuestion& q);

// The HTML character reference at text[at]: a named one of the table (those
// of Latin-1, Windows-1252 and common typography, with their semicolon), or
// a decimal or hexadecimal one. Its length, with its character in c; 0 when
// there is none there ("&", "&unknown;", "&#0;"). References to control
// characters count as none: decoded, they would break a line or a field.
std::size_t HtmlEntityAt(std::string_view text, std::size_t at, char32_t& c);

// The first word of q that holds a byte above 127, as its bytes, without
// the punctuation around it: for a double-encoded question the garbled word.
std::string FirstWordAbove127(const TqmTriviaQuestion& q);
// The first HTML entity of q as written, or nothing.
std::string FirstHtmlEntity(const TqmTriviaQuestion& q);

// The repairs. Each changes the texts of q only where it needs the repair,
// and gives back whether it changed them.
enum class TTextRepair {
    // Every text read as UTF-8 and written as Windows-1252. A question with a
    // character Windows-1252 has no byte for stays as it is; the characters
    // are added to refused.
    Utf8ToWindows1252,
    // One round of double encoding undone.
    DoubleEncoding,
    // The entities replaced by their characters in the set's encoding; an
    // entity whose character it has no byte for stays, the character added to refused.
    HtmlEntities,
};
bool RepairQuestion(TqmTriviaQuestion& q, TTextRepair repair, TTextEncoding encoding, std::u32string* refused);
// The flaw a repair mends.
TTextFlaw FlawRepaired(TTextRepair repair);

// text with its HTML entities decoded into encoding, as the repair does it.
std::string DecodeHtmlEntities(std::string_view text, TTextEncoding encoding, std::u32string* refused = nullptr);
