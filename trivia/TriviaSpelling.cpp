#include "TriviaSpelling.h"

namespace {

// The letter and case tests below are written out because the layers below
// the windows have no Unicode tables: they cover Latin, Greek and Cyrillic
// case exactly and take any other character from U+00C0 on that is no
// punctuation or symbol as a caseless letter, which is what a word needs.
bool IsAsciiLetter(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsLetter(char32_t c)
{
    if (c < 0x80)
        return IsAsciiLetter(c);
    if (c < 0xC0)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c == 0xD7 || c == 0xF7)
        return false;
    // General punctuation, symbols, arrows, shapes; CJK punctuation; the
    // private use area; variation selectors and half-width punctuation;
    // emoji and pictographs.
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xE000 && c <= 0xF8FF) ||
        (c >= 0xFE00 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF20) || (c >= 0xFFF0 && c <= 0xFFFF) ||
        (c >= 0x1F000 && c <= 0x1FAFF))
        return false;
    return true;
}

bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

bool IsApostrophe(char32_t c)
{
    return c == '\'' || c == 0x2019;
}

// Latin Extended-A pairs each capital with the small letter after it, the
// pairs starting on an even code point except between U+0139 and U+0148 and
// from U+0179 on, where they start on an odd one.
bool IsLatinExtendedUpper(char32_t c)
{
    if (c == 0x138 || c == 0x149 || c == 0x17F)
        return false;
    if (c == 0x178)
        return true;
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return (c % 2 == 1) == oddPairs;
}

bool IsUpper(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z';
    if (c >= 0xC0 && c <= 0xDE)
        return c != 0xD7;
    if (c >= 0x100 && c <= 0x17F)
        return IsLatinExtendedUpper(c);
    return (c >= 0x386 && c <= 0x3AB && c != 0x387) || (c >= 0x400 && c <= 0x42F);
}

// The character at text[at] and its length in bytes; a byte that is no
// UTF-8 character comes back as U+FFFD of length 1.
std::size_t CharAt(std::string_view text, std::size_t at, TTextEncoding encoding, char32_t& c)
{
    if (encoding == TTextEncoding::Windows1252) {
        c = Windows1252ToChar(static_cast<unsigned char>(text[at]));
        return 1;
    }
    const std::size_t length = DecodeUtf8(text, at, c);
    if (length > 0)
        return length;
    c = 0xFFFD;
    return 1;
}

// What a run of word characters held, for the rules that leave words out.
struct TqmRun {
    std::size_t at = 0;
    std::size_t end = 0;
    int characters = 0;
    bool digit = false;
    bool lower = false;  // a letter that is not a capital
};

bool Checked(const TqmRun& run)
{
    return run.characters > 1 && !run.digit && run.lower;
}

}  // namespace

std::vector<TqmSpellWord> SpellWords(std::string_view text, TTextEncoding encoding)
{
    std::vector<TqmSpellWord> words;
    TqmRun run;
    bool inRun = false;
    const auto close = [&] {
        if (inRun && Checked(run))
            words.push_back({run.at, run.end - run.at});
        inRun = false;
    };
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = CharAt(text, at, encoding, c);
        if (IsLetter(c) || IsDigit(c)) {
            if (!inRun)
                run = {at, at, 0, false, false};
            inRun = true;
            run.end = at + length;
            ++run.characters;
            run.digit = run.digit || IsDigit(c);
            run.lower = run.lower || (IsLetter(c) && !IsUpper(c));
        } else if (IsApostrophe(c) && inRun && at + length < text.size()) {
            // Inside a word only when a letter follows.
            char32_t next = 0;
            CharAt(text, at + length, encoding, next);
            if (!IsLetter(next))
                close();
        } else {
            close();
        }
        at += length;
    }
    close();
    return words;
}

std::string SpellWordUtf8(std::string_view word, TTextEncoding encoding)
{
    return Transcode(word, encoding, TTextEncoding::Utf8);
}

std::string SpellWordBytes(std::string_view utf8, TTextEncoding encoding)
{
    return Transcode(utf8, TTextEncoding::Utf8, encoding);
}

std::vector<std::string_view> SpelledTexts(const TqmTriviaQuestion& question, bool otherAnswers)
{
    std::vector<std::string_view> texts{question.Category(), question.Question(), question.Answer(0),
                                        question.Message()};
    for (int i = 1; otherAnswers && i < question.AnswerCount(); ++i)
        texts.push_back(question.Answer(i));
    return texts;
}
