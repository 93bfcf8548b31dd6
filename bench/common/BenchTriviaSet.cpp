/*
 * Builds repeatable question sets from a fixed word list and category list, with a Mersenne
 * Twister seeded by the caller. Every choice goes through Pick, so the same seed, count and
 * variant make the same sequence of draws and thus the same questions. MakeBenchQuestions calls
 * Make count times in order, and WriteBenchSet saves the result with SaveTrivia. The variant
 * decides which extra draws happen: second question lines and messages outside Plain, and appended
 * delimiter candidates for Crowded.
 */
#include "BenchTriviaSet.h"

#include <array>
#include <random>
#include <string_view>

namespace {

// Words of a quiz, a few with Latin-1 letters and slashes as real sets have.
constexpr std::array<std::string_view, 64> Words = {
    "which",    "city",     "river",      "capital",   "famous",   "painter",  "year",    "first",
    "world",    "war",      "king",       "queen",     "element",  "planet",   "largest", "smallest",
    "ocean",    "mountain", "composer",   "symphony",  "novel",    "author",   "wrote",   "discovered",
    "invented", "country",  "border",     "language",  "spoken",   "island",   "desert",  "animal",
    "species",  "bird",     "flower",     "team",      "won",      "cup",      "olympic", "record",
    "film",     "directed", "actor",      "played",    "song",     "album",    "band",    "AC/DC",
    "km/h",     "caf\xe9",  "M\xfcnchen", "Z\xfcrich", "se\xf1or", "na\xefve", "the",     "of",
    "in",       "what",     "who",        "was",       "is",       "and",      "named",   "called"};

// One category is drawn per question.
constexpr std::array<std::string_view, 12> Categories = {"Geography", "History",  "Science",      "Music",
                                                         "Film",      "Sport",    "Literature",   "Art",
                                                         "Nature",    "Language", "Food & Drink", "Mixed Bag"};

class TqmSetMaker {
public:
    TqmSetMaker(TqmBenchVariant variant, unsigned seed) : variant_(variant), random_(seed) {}

    TqmQuestionPtr Make()
    {
        auto q = std::make_unique<TqmTriviaQuestion>();
        q->SetCategory(std::string(Categories[Pick(Categories.size())]));
        // 10 + Pick(12) gives a question of 10 to 21 words.
        std::string question = Sentence(10 + Pick(12));
        // The Pick is drawn only outside Plain, so a Plain set uses fewer draws and its later
        // questions differ from an Extended set with the same seed.
        if (variant_ != TqmBenchVariant::Plain && Pick(5) == 0) {
            question += '\n';
            question += Sentence(4 + Pick(6));
        }
        q->SetQuestion(question);
        // One to four answers, each of one to three words.
        const int answers = 1 + static_cast<int>(Pick(4));
        for (int i = 0; i < answers; ++i)
            q->AddAnswer(Sentence(1 + Pick(3)));
        // About one question in three, outside Plain, gets a message of four to nine words.
        if (variant_ != TqmBenchVariant::Plain && Pick(3) == 0)
            q->SetMessage(Sentence(4 + Pick(6)));
        if (variant_ == TqmBenchVariant::Crowded)
            q->SetQuestion(std::string(q->Question()) + ' ' + CrowdedText());
        return q;
    }

private:
    // Gives 0 to n - 1 with equal chance; n must be positive.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    std::string Sentence(std::size_t words)
    {
        std::string text;
        for (std::size_t i = 0; i < words; ++i) {
            if (i > 0)
                text += ' ';
            text += Words[Pick(Words.size())];
        }
        return text;
    }

    // Most candidates, leaving a few free near the end of the list so the
    // choice has to look far.
    std::string CrowdedText()
    {
        std::string text;
        const auto& candidates = DelimiterCandidates();
        // Pick(4) leaves the last one to four candidates unused: with 40 candidates, 36 to 39 are
        // written.
        const std::size_t used = candidates.size() - 1 - Pick(4);
        for (std::size_t i = 0; i < used; ++i)
            text += static_cast<char>(candidates[i]);
        return text;
    }

    TqmBenchVariant variant_;
    std::mt19937 random_;
};

}  // namespace

TqmQuestionList MakeBenchQuestions(int count, TqmBenchVariant variant, unsigned seed)
{
    TqmSetMaker maker(variant, seed);
    TqmQuestionList questions;
    questions.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        questions.push_back(maker.Make());
    return questions;
}

void WriteBenchSet(const std::string& fileName, int count, TqmBenchVariant variant, unsigned seed)
{
    // The set exists only until it is saved; what SaveTrivia throws reaches the caller.
    SaveTrivia(MakeBenchQuestions(count, variant, seed), TFileName(fileName));
}
