// The checker's spelling findings: words the dictionary does not know, with
// its first suggestion.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QJsonArray>

class TqmSpeller;
struct TqmFileCheck;

struct TqmMisspelling {
    std::size_t line = 0;
    std::string word;        // UTF-8
    std::string suggestion;  // UTF-8; empty when the dictionary has none
};

// The words of each question the editor checks (category, question, full
// answer, message; the other answers are often variants on purpose), read
// in the encoding the editor would open the set in; each word once a question.
void FindMisspellings(TqmFileCheck& check, const TqmSpeller& speller);

// "spelling: \"captial\" (capital?)", or without the parentheses when the
// dictionary suggests nothing.
std::string MisspellingText(const TqmMisspelling& misspelling);
QJsonArray MisspellingsJson(const std::vector<TqmMisspelling>& misspellings);
