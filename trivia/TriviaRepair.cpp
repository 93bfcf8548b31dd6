/*
 * Finds and repairs three text flaws in a question's texts: HTML character references, UTF-8 bytes
 * in a Windows-1252 set, and UTF-8 that was encoded twice. FindTextFlaws first runs a cheap
 * word-at-a-time scan for high bytes and '&' over the question's bytes, and only then runs the
 * per-text checks that HasHtmlEntity, IsValidUtf8 and IsDoubleEncoded make. RepairQuestion asks
 * FindTextFlaws whether the chosen flaw is present and builds the repaired texts through Remade
 * into a separate question. Only when something changed, and nothing would be lost, does it swap
 * them into the caller's question.
 */
#include "TriviaRepair.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The question with each text replaced by make(text).
template <typename Make>
TqmTriviaQuestion Remade(const TqmTriviaQuestion& q, Make&& make)
{
    // Each text goes through make once, in the order category, question, answers, message, so a
    // make with side effects (such as collecting refused characters) sees them in that order.
    const std::string category = make(q.Category());
    const std::string question = make(q.Question());
    std::vector<std::string> answers;
    answers.reserve(static_cast<std::size_t>(q.AnswerCount()));
    for (const std::string_view answer : q.Answers())
        answers.push_back(make(answer));
    const std::string message = make(q.Message());
    // The views point into the strings of answers, which live until Remade returns, so they stay
    // valid through Assign.
    const std::vector<std::string_view> answerViews(answers.begin(), answers.end());
    TqmTriviaQuestion remade;
    remade.Assign(TqmQuestionParts{category, question, answerViews, message});
    return remade;
}

struct TNamedEntity {
    std::string_view name;
    char32_t c;
};

// The named references that stand for characters of Latin-1 and
// Windows-1252, and the common typographic ones. HTML knows two thousand;
// these are the ones that turn up in question sets.
// clang-format off
constexpr TNamedEntity NamedEntities[] = {
    {"quot", 0x22}, {"amp", 0x26}, {"apos", 0x27}, {"lt", 0x3C}, {"gt", 0x3E},
    {"nbsp", 0xA0}, {"iexcl", 0xA1}, {"cent", 0xA2}, {"pound", 0xA3}, {"curren", 0xA4}, {"yen", 0xA5},
    {"brvbar", 0xA6}, {"sect", 0xA7}, {"uml", 0xA8}, {"copy", 0xA9}, {"ordf", 0xAA}, {"laquo", 0xAB},
    {"not", 0xAC}, {"shy", 0xAD}, {"reg", 0xAE}, {"macr", 0xAF}, {"deg", 0xB0}, {"plusmn", 0xB1},
    {"sup2", 0xB2}, {"sup3", 0xB3}, {"acute", 0xB4}, {"micro", 0xB5}, {"para", 0xB6}, {"middot", 0xB7},
    {"cedil", 0xB8}, {"sup1", 0xB9}, {"ordm", 0xBA}, {"raquo", 0xBB}, {"frac14", 0xBC}, {"frac12", 0xBD},
    {"frac34", 0xBE}, {"iquest", 0xBF}, {"Agrave", 0xC0}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Atilde", 0xC3},
    {"Auml", 0xC4}, {"Aring", 0xC5}, {"AElig", 0xC6}, {"Ccedil", 0xC7}, {"Egrave", 0xC8}, {"Eacute", 0xC9},
    {"Ecirc", 0xCA}, {"Euml", 0xCB}, {"Igrave", 0xCC}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Iuml", 0xCF},
    {"ETH", 0xD0}, {"Ntilde", 0xD1}, {"Ograve", 0xD2}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Otilde", 0xD5},
    {"Ouml", 0xD6}, {"times", 0xD7}, {"Oslash", 0xD8}, {"Ugrave", 0xD9}, {"Uacute", 0xDA}, {"Ucirc", 0xDB},
    {"Uuml", 0xDC}, {"Yacute", 0xDD}, {"THORN", 0xDE}, {"szlig", 0xDF}, {"agrave", 0xE0}, {"aacute", 0xE1},
    {"acirc", 0xE2}, {"atilde", 0xE3}, {"auml", 0xE4}, {"aring", 0xE5}, {"aelig", 0xE6}, {"ccedil", 0xE7},
    {"egrave", 0xE8}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"euml", 0xEB}, {"igrave", 0xEC}, {"iacute", 0xED},
    {"icirc", 0xEE}, {"iuml", 0xEF}, {"eth", 0xF0}, {"ntilde", 0xF1}, {"ograve", 0xF2}, {"oacute", 0xF3},
    {"ocirc", 0xF4}, {"otilde", 0xF5}, {"ouml", 0xF6}, {"divide", 0xF7}, {"oslash", 0xF8}, {"ugrave", 0xF9},
    {"uacute", 0xFA}, {"ucirc", 0xFB}, {"uuml", 0xFC}, {"yacute", 0xFD}, {"thorn", 0xFE}, {"yuml", 0xFF},
    {"OElig", 0x152}, {"oelig", 0x153}, {"Scaron", 0x160}, {"scaron", 0x161}, {"Yuml", 0x178}, {"Zcaron", 0x17D},
    {"zcaron", 0x17E}, {"fnof", 0x192}, {"circ", 0x2C6}, {"tilde", 0x2DC},
    {"ensp", 0x2002}, {"emsp", 0x2003}, {"thinsp", 0x2009}, {"zwnj", 0x200C}, {"zwj", 0x200D}, {"lrm", 0x200E},
    {"rlm", 0x200F}, {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A},
    {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"dagger", 0x2020}, {"Dagger", 0x2021},
    {"bull", 0x2022}, {"hellip", 0x2026}, {"permil", 0x2030}, {"prime", 0x2032}, {"Prime", 0x2033},
    {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"oline", 0x203E}, {"frasl", 0x2044}, {"euro", 0x20AC},
    {"trade", 0x2122}, {"larr", 0x2190}, {"rarr", 0x2192}, {"minus", 0x2212}, {"pi", 0x3C0},
};
// clang-format on

constexpr std::size_t LongestEntityName = 6;

// The table sorted by name, made once.
const std::vector<TNamedEntity>& SortedEntities()
{
    // The table is written in code-point order, not name order; lower_bound in NamedEntityAt needs
    // it sorted by name, and the static local sorts it on first use only.
    static const std::vector<TNamedEntity> sorted = [] {
        std::vector<TNamedEntity> entities(std::begin(NamedEntities), std::end(NamedEntities));
        std::sort(entities.begin(), entities.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return entities;
    }();
    return sorted;
}

bool IsAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int DigitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "&#233;" or "&#xE9;" from text[at] on; 0 when there is none.
std::size_t NumericEntityAt(std::string_view text, std::size_t at, char32_t& c)
{
    // Called with text[at] as '&' and text[at + 1] as '#', so the digits or an 'x' start at at +
    // 2.
    std::size_t end = at + 2;
    int base = 10;
    if (end < text.size() && (text[end] == 'x' || text[end] == 'X')) {
        base = 16;
        ++end;
    }
    const std::size_t first = end;
    // Seven decimal or six hex digits hold the largest code point and still fit char32_t. A longer
    // run leaves a digit where the ';' must be, so the reference is refused.
    const std::size_t maxDigits = base == 16 ? 6 : 7;
    char32_t value = 0;
    while (end < text.size() && end - first < maxDigits) {
        const int digit = DigitValue(text[end], base);
        if (digit < 0)
            break;
        value = value * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
        ++end;
    }
    // A reference needs at least one digit and a ';' right after them. For "&#233;" with at = 0,
    // the digits run from 2 to 5, text[5] is ';', value is 233, and 6 bytes are taken.
    if (end == first || end >= text.size() || text[end] != ';')
        return 0;
    // As browsers read them, 128 to 159 are the Windows-1252 characters of those bytes.
    if (value >= 0x80 && value <= 0x9F)
        value = Windows1252ToChar(static_cast<unsigned char>(value));
    // This runs after the remapping, so a value from 128 to 159 that is still in that range is
    // refused here, together with the C0 controls and DEL.
    const bool control = value < 0x20 || (value >= 0x7F && value <= 0x9F);
    if (control || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    c = value;
    return end + 1 - at;
}

std::size_t NamedEntityAt(std::string_view text, std::size_t at, char32_t& c)
{
    // The loop stops with end at most at + 7, so a name is at most LongestEntityName bytes. A
    // longer name leaves a letter or digit where the ';' must be, and the reference is refused.
    std::size_t end = at + 1;
    while (end < text.size() && end - at <= LongestEntityName && IsAsciiLetterOrDigit(text[end]))
        ++end;
    // An empty name, as in "&;", or a name with no ';' after it is no reference; for "&amp;" the
    // name is "amp" and 5 bytes are taken.
    if (end == at + 1 || end >= text.size() || text[end] != ';')
        return 0;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    const std::vector<TNamedEntity>& entities = SortedEntities();
    const auto found = std::lower_bound(entities.begin(), entities.end(), name,
                                        [](const TNamedEntity& e, std::string_view n) { return e.name < n; });
    if (found == entities.end() || found->name != name)
        return 0;
    c = found->c;
    return end + 1 - at;
}

bool HasHtmlEntity(std::string_view text)
{
    char32_t c = 0;
    // Every '&' is tried, since an '&' that starts no reference can come before one that does.
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1))
        if (HtmlEntityAt(text, at, c) > 0)
            return true;
    return false;
}

// Whether text, read as UTF-8 and written as Windows-1252, loses nothing and
// gives valid UTF-8; multiByte is set once that gives a byte above 127. The
// bytes are checked as they come, one UTF-8 sequence at a time, so that
// finding the flaw allocates nothing.
bool ReencodesToUtf8(std::string_view text, bool& multiByte)
{
    std::array<char, 4> pending{};
    std::size_t have = 0;
    std::size_t need = 0;
    for (std::size_t at = 0; at < text.size();) {
        // The ASCII shortcut holds only between sequences; an ASCII character inside a pending
        // sequence goes on and makes that sequence fail to decode.
        if (have == 0 && static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, at, c);
        if (length == 0)
            return false;
        at += length;
        const int byte = CharToWindows1252(c);
        if (byte < 0)
            return false;
        if (have == 0) {
            if (byte < 0x80)
                continue;
            // Only a valid UTF-8 lead byte may start a sequence; a continuation byte, C0, C1 or F5
            // and above ends the check. For "Ã©", the bytes are C3 and A9: C3 needs 2, and C3 A9
            // decodes whole.
            need = byte >= 0xC2 && byte <= 0xDF   ? 2
                   : byte >= 0xE0 && byte <= 0xEF ? 3
                   : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                  : 0;
            if (need == 0)
                return false;
            multiByte = true;
        }
        pending[have++] = static_cast<char>(byte);
        if (have < need)
            continue;
        char32_t decoded = 0;
        if (DecodeUtf8(std::string_view(pending.data(), have), 0, decoded) != have)
            return false;
        have = 0;
    }
    // A sequence still pending at the end of the text is incomplete, so the text does not
    // re-encode.
    return have == 0;
}

// Whether text holds a byte above 127 (high) or an '&' (amp): most texts
// hold neither. Eight bytes at a time, as GCC leaves a loop over the bytes
// unvectorised; a word has an '&' where its bytes xor '&' have a zero.
void QuickScan(std::string_view text, bool& high, bool& amp)
{
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Highs = 0x8080808080808080u;
    constexpr std::uint64_t Ampersands = Ones * '&';
    std::uint64_t bytes = 0;
    std::uint64_t zeros = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        bytes |= word;
        const std::uint64_t x = word ^ Ampersands;
        // This gives a high bit in a byte that is zero, that is, where the byte was '&'. A borrow
        // can set the bit in a byte above a true zero as well, but only when a true zero exists,
        // so the any-test below is exact.
        zeros |= (x - Ones) & ~x;
    }
    for (; at < text.size(); ++at) {
        bytes |= static_cast<unsigned char>(text[at]);
        zeros |= text[at] == '&' ? Highs : 0;
    }
    // Both flags are only ever set, never cleared, so several scans add up into one answer.
    high = high || (bytes & Highs) != 0;
    amp = amp || (zeros & Highs) != 0;
}

bool IsWordEdge(char c)
{
    // A space or a control byte; UTF-8 bytes above 127 count as part of a word.
    return static_cast<unsigned char>(c) <= 32;
}

bool IsAsciiPunctuation(char c)
{
    return c > 32 && c < 127 && !IsAsciiLetterOrDigit(c);
}

// With Windows-1252 the caller must know the character has a byte there; DecodeHtmlEntities checks
// this before calling.
void AppendEncoded(std::string& out, char32_t c, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Utf8)
        AppendUtf8(out, c);
    else
        out += static_cast<char>(CharToWindows1252(c));
}

}  // namespace

std::size_t HtmlEntityAt(std::string_view text, std::size_t at, char32_t& c)
{
    // A reference needs at least three bytes from at on, as in "&#5;"; shorter tails return 0
    // without a look.
    if (at + 2 >= text.size() || text[at] != '&')
        return 0;
    return text[at + 1] == '#' ? NumericEntityAt(text, at, c) : NamedEntityAt(text, at, c);
}

bool IsDoubleEncoded(const TqmTriviaQuestion& q)
{
    // multiByte is shared across the texts, so one text with a high byte is enough. A question in
    // plain ASCII re-encodes trivially, yet it is not called double encoded.
    bool whole = true;
    bool multiByte = false;
    ForEachText(q, [&](std::string_view text) { whole = whole && ReencodesToUtf8(text, multiByte); });
    return whole && multiByte;
}

TTextFlaws FindTextFlaws(const TqmTriviaQuestion& q, TTextEncoding encoding)
{
    bool high = false;
    bool amp = false;
    // The category, question and answers are scanned as one run of delimited bytes, then the
    // message, so most questions are ruled out in two passes.
    QuickScan(q.DelimitedBytes(), high, amp);
    QuickScan(q.Message(), high, amp);
    TTextFlaws flaws;
    if (amp) {
        bool entity = false;
        ForEachText(q, [&](std::string_view text) { entity = entity || HasHtmlEntity(text); });
        if (entity)
            flaws.Add(TTextFlaw::HtmlEntity);
    }
    // UTF-8 counts only when some byte is above 127 and every text is valid UTF-8; double encoding
    // is looked for only then.
    bool utf8 = high;
    if (high)
        ForEachText(q, [&](std::string_view text) { utf8 = utf8 && IsValidUtf8(text); });
    if (utf8) {
        if (encoding == TTextEncoding::Windows1252)
            flaws.Add(TTextFlaw::Utf8InWindows1252);
        if (IsDoubleEncoded(q))
            flaws.Add(TTextFlaw::DoubleEncoded);
    }
    return flaws;
}

std::string FirstWordAbove127(const TqmTriviaQuestion& q)
{
    std::string word;
    ForEachText(q, [&](std::string_view text) {
        if (!word.empty())
            return;
        const auto high =
            std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
        if (high == text.end())
            return;
        // The word is grown out to bytes no greater than 32 on both sides, then ASCII punctuation
        // is stripped from each end. Neither strip can pass the high byte, since that byte is no
        // ASCII punctuation.
        std::size_t first = static_cast<std::size_t>(high - text.begin());
        std::size_t last = first;
        while (first > 0 && !IsWordEdge(text[first - 1]))
            --first;
        while (last < text.size() && !IsWordEdge(text[last]))
            ++last;
        while (IsAsciiPunctuation(text[first]))
            ++first;
        while (IsAsciiPunctuation(text[last - 1]))
            --last;
        word = text.substr(first, last - first);
    });
    return word;
}

std::string FirstHtmlEntity(const TqmTriviaQuestion& q)
{
    std::string entity;
    ForEachText(q, [&](std::string_view text) {
        char32_t c = 0;
        // entity.empty() in the condition ends the search at the first reference, and keeps later
        // texts from searching at all.
        for (std::size_t at = text.find('&'); entity.empty() && at != std::string_view::npos;
             at = text.find('&', at + 1))
            if (const std::size_t length = HtmlEntityAt(text, at, c))
                entity = text.substr(at, length);
    });
    return entity;
}

std::string DecodeHtmlEntities(std::string_view text, TTextEncoding encoding, std::u32string* refused)
{
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        char32_t c = 0;
        const std::size_t length = HtmlEntityAt(text, at, c);
        // An '&' that starts no reference stays as it is, copied along with the text around it.
        if (length == 0)
            continue;
        // A character with no Windows-1252 byte leaves its reference in the text undecoded, and is
        // reported through refused when that is given.
        if (encoding == TTextEncoding::Windows1252 && CharToWindows1252(c) < 0) {
            if (refused)
                *refused += c;
            continue;
        }
        out.append(text.substr(from, at - from));
        AppendEncoded(out, c, encoding);
        from = at + length;
        // The next search starts right after the reference, so decoding takes a single pass.
        // "&amp;lt;" gives "&lt;", not "<".
        at = from - 1;
    }
    out.append(text.substr(from));
    return out;
}

TTextFlaw FlawRepaired(TTextRepair repair)
{
    switch (repair) {
    case TTextRepair::Utf8ToWindows1252:
        return TTextFlaw::Utf8InWindows1252;
    case TTextRepair::DoubleEncoding:
        return TTextFlaw::DoubleEncoded;
    case TTextRepair::HtmlEntities:
        return TTextFlaw::HtmlEntity;
    }
    // Reached only for a value outside the enumerators.
    return TTextFlaw::HtmlEntity;
}

bool RepairQuestion(TqmTriviaQuestion& q, TTextRepair repair, TTextEncoding encoding, std::u32string* refused)
{
    // Nothing is remade unless the flaw this repair undoes is found under the given encoding.
    if (!FindTextFlaws(q, encoding).Has(FlawRepaired(repair)))
        return false;
    std::u32string left;
    bool changed = false;
    TqmTriviaQuestion repaired = Remade(q, [&](std::string_view text) {
        // Undoing a round of double encoding is the same transcoding; the
        // flaw found says that it loses nothing.
        std::string made = repair == TTextRepair::HtmlEntities
                               ? DecodeHtmlEntities(text, encoding, &left)
                               : Transcode(text, TTextEncoding::Utf8, TTextEncoding::Windows1252, &left);
        // changed is true once any text differs; a repair that changes nothing leaves q untouched
        // and returns false.
        changed = changed || made != text;
        return made;
    });
    // Refused characters are reported even when the repair is not made, so the caller learns what
    // stopped a transcoding.
    if (refused)
        *refused += left;
    // A transcoding that would lose a character is not made at all.
    if (!changed || (repair != TTextRepair::HtmlEntities && !left.empty()))
        return false;
    // The texts are swapped into q only after every text has been made, so a refused repair leaves
    // q as it was.
    q.SwapTexts(repaired);
    return true;
}
