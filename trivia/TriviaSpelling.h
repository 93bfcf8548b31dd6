// Which words of a text the spell checker looks at. Texts are the bytes of a
// set in the window's encoding; a word is given as its place in those bytes,
// so that a replacement changes that word and nothing around it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TriviaEncoding.h"
#include "TriviaQuestion.h"

// A word as bytes [at, at + length) of its text.
struct TqmSpellWord {
    std::size_t at = 0;
    std::size_t length = 0;

    std::string_view Of(std::string_view text) const { return text.substr(at, length); }
    bool operator==(const TqmSpellWord&) const = default;
};

// The words of text worth a dictionary look-up, in order. A word is a run of
// letters, with an apostrophe (' or U+2019) between two letters kept inside
// it ("don't", "O'Brien"); anything else separates words, a hyphen too. Left
// out: runs holding a digit ("3rd", "B52"), abbreviations in capitals
// ("NASA", "UK") and words of one letter. A byte that is not valid UTF-8 in
// a UTF-8 text separates words.
std::vector<TqmSpellWord> SpellWords(std::string_view text, TTextEncoding encoding);

// A word's bytes as UTF-8, which the dictionaries take.
std::string SpellWordUtf8(std::string_view word, TTextEncoding encoding);
// A UTF-8 word (a suggestion) in the set's encoding; characters the encoding
// has no byte for are left out.
std::string SpellWordBytes(std::string_view utf8, TTextEncoding encoding);

// The texts of a question a spell check reads: the category, the question,
// the full answer and the message, and the other answers only when asked
// (they are often deliberate variants: "colour", "color").
std::vector<std::string_view> SpelledTexts(const TqmTriviaQuestion& question, bool otherAnswers);
