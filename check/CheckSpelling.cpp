/*
 * Finds the misspelled words in each question of a checked file and formats them for the text and
 * JSON reports. FindMisspellings asks the speller for the misspelled byte strings and converts
 * each to UTF-8. It looks up one suggestion per distinct word, caching it for the call, and
 * appends a finding with the question's file line. MisspellingText and MisspellingsJson then
 * render the collected findings.
 */
#include "CheckSpelling.h"

#include <unordered_map>

#include <QJsonObject>

#include "TriviaCheck.h"
#include "TriviaSpeller.h"

void FindMisspellings(TqmFileCheck& check, const TqmSpeller& speller)
{
    const TTextEncoding encoding = check.encoding;
    // A suggestion costs the dictionary far more than a look-up: once a word.
    std::unordered_map<std::string, std::string> suggestionOf;
    for (std::size_t i = 0; i < check.questions.size(); ++i) {
        for (const std::string& bytes : speller.MisspelledIn(*check.questions[i], encoding, false)) {
            std::string word = SpellWordUtf8(bytes, encoding);
            // The cache is keyed by the UTF-8 word, so a word repeated across questions is
            // suggested once but reported at each place.
            auto found = suggestionOf.find(word);
            if (found == suggestionOf.end()) {
                const std::vector<std::string> suggestions = speller.Suggest(word, 1);
                // An empty string stands for a word with no suggestion.
                found = suggestionOf.emplace(word, suggestions.empty() ? std::string() : suggestions.front()).first;
            }
            // questionLines must run parallel to questions, since index i picks the file line of
            // question i.
            check.misspellings.push_back({check.questionLines[i], std::move(word), found->second});
        }
    }
}

std::string MisspellingText(const TqmMisspelling& misspelling)
{
    std::string text = "spelling: \"" + misspelling.word + "\"";
    // The word "teh" with suggestion "the" gives: spelling: "teh" (the?).
    if (!misspelling.suggestion.empty())
        text += " (" + misspelling.suggestion + "?)";
    return text;
}

QJsonArray MisspellingsJson(const std::vector<TqmMisspelling>& misspellings)
{
    QJsonArray array;
    for (const TqmMisspelling& misspelling : misspellings) {
        // A missing suggestion becomes JSON null rather than an empty string.
        const QJsonValue suggestion =
            misspelling.suggestion.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(misspelling.suggestion));
        array.append(QJsonObject{{"line", static_cast<qint64>(misspelling.line)},
                                 {"word", QString::fromStdString(misspelling.word)},
                                 {"suggestion", suggestion}});
    }
    return array;
}
