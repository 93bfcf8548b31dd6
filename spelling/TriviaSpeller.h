// Spell checking through Enchant, so that any dictionary the desktop has
// serves (Hunspell, Nuspell, Aspell). Words go in and out as UTF-8.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TriviaSpelling.h"

class TqmDictionary;

// Words a speller ignores, as UTF-8.
using TqmWordSet = std::set<std::string, std::less<>>;

// A speller for one language: its dictionary, shared by every speller of the
// language in the program, and the words ignored by this speller alone (a
// set's "Ignore in this set"). Copies are cheap and each keeps its own
// ignored words; they may be used from several threads at once.
class TqmSpeller {
public:
    // The languages of the dictionaries installed ("en_US", "de_DE"), sorted.
    static std::vector<std::string> Languages();
    // A speller for language, or nothing when no dictionary for it is installed.
    static std::optional<TqmSpeller> Open(const std::string& language);

    const std::string& Language() const;

    // Whether the dictionary, the user's personal word list or the ignored
    // words hold word.
    bool Check(std::string_view word) const;
    // The dictionary's best suggestions, at most most of them.
    std::vector<std::string> Suggest(std::string_view word, std::size_t most = 5) const;
    // Adds word to the user's personal word list, which Enchant keeps for
    // every program and every later run.
    void AddToPersonal(std::string_view word);
    void Ignore(std::string_view word);
    void SetIgnored(TqmWordSet words) { ignored_ = std::move(words); }
    const TqmWordSet& Ignored() const { return ignored_; }

    // The words of text (bytes in encoding) this speller does not know, each
    // once, in the order they first come.
    std::vector<TqmSpellWord> Misspelled(std::string_view text, TTextEncoding encoding) const;
    // The same over the texts a question has checked, as the words' bytes.
    std::vector<std::string> MisspelledIn(const TqmTriviaQuestion& question, TTextEncoding encoding,
                                          bool otherAnswers) const;

private:
    explicit TqmSpeller(std::shared_ptr<TqmDictionary> dictionary) : dictionary_(std::move(dictionary)) {}

    std::shared_ptr<TqmDictionary> dictionary_;
    TqmWordSet ignored_;
};
