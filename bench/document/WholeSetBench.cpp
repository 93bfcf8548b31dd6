// Looking at the whole set at once, against the find command's miss over the
// same set in the same run: the similar questions, the set's figures and
// the text an encoding garbled.
//
// The set is the generated one with its question texts written afresh from
// a vocabulary as real questions have: a few function words that nearly
// every question holds and thousands of others, drawn by Zipf's law. The generated
// texts use 64 words, so that any two of their questions share most of their
// rarest words, which real sets never do. One question in fifty is then made
// a near-copy of an earlier one.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BenchTriviaSet.h"
#include "BenchView.h"
#include "TriviaDocument.h"
#include "TriviaListFacts.h"
#include "TriviaSimilar.h"
#include "TriviaSpeller.h"
#include "TriviaStatistics.h"

namespace {

// Texts of the same length as the generated ones, their words drawn by
// Zipf's law over a vocabulary whose most frequent words are the function
// words of English, as in any large body of text.
class TqmWideVocabulary {
public:
    explicit TqmWideVocabulary(unsigned seed) : random_(seed)
    {
        constexpr int Words = 30000;
        static constexpr const char* Common[] = {"the", "of", "what", "which", "is", "in", "was", "who", "a", "and"};
        static constexpr const char* Syllables[] = {"ka",  "lo",  "mi",  "ne",  "su", "ta", "ri", "vo",
                                                    "den", "bar", "ish", "tor", "an", "el", "qu", "zy"};
        std::vector<double> weights;
        for (int rank = 1; rank <= Words; ++rank) {
            std::string word;
            for (int n = rank; n > 0; n /= 16)
                word += Syllables[n % 16];
            words_.push_back(rank <= 10 ? Common[rank - 1] : word);
            weights.push_back(1.0 / rank);
        }
        zipf_ = std::discrete_distribution<int>(weights.begin(), weights.end());
    }

    std::string Rewrite(std::string_view text)
    {
        std::string result;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            if (c == ' ' || c == '\n' || at == 0) {
                if (at > 0)
                    result += c;
                result += words_[static_cast<std::size_t>(zipf_(random_))];
            }
        }
        return result;
    }

private:
    std::mt19937 random_;
    std::vector<std::string> words_;
    std::discrete_distribution<int> zipf_;
};

// One question in fifty becomes a near-copy of an earlier one: a word
// dropped or two words swapped, and the first letter in capitals.
void PlantNearCopies(TqmQuestionList& questions)
{
    std::mt19937 random(7);
    for (std::size_t i = 50; i < questions.size(); i += 50) {
        const std::size_t from = std::uniform_int_distribution<std::size_t>(0, i - 1)(random);
        std::vector<std::string> words;
        std::string text(questions[from]->Question());
        for (std::size_t at = 0, end = 0; at < text.size(); at = end + 1) {
            end = std::min(text.find_first_of(" \n", at), text.size());
            words.push_back(text.substr(at, end - at));
        }
        if (words.size() < 2)
            continue;
        const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, words.size() - 2)(random);
        if (random() % 2 == 0)
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(pick));
        else
            std::swap(words[pick], words[pick + 1]);
        std::string copy;
        for (const std::string& word : words)
            copy += (copy.empty() ? "" : " ") + word;
        copy[0] = LowerAsciiChar(copy[0]) == copy[0] && copy[0] >= 'a' && copy[0] <= 'z'
                      ? static_cast<char>(copy[0] - 32)
                      : copy[0];
        questions[i]->SetQuestion(copy + "?");
    }
}

// The generated set with its question words rewritten and near-copies
// planted, loaded from its file as a user's set would be.
struct TBenchSet {
    TBenchSet() : document(view, clip)
    {
        TqmQuestionList questions = MakeBenchQuestions();
        TqmWideVocabulary vocabulary(3);
        for (const auto& q : questions)
            q->SetQuestion(vocabulary.Rewrite(q->Question()));
        PlantNearCopies(questions);
        const std::string path = folder.filePath(QStringLiteral("whole.trivia")).toStdString();
        SaveTrivia(questions, TFileName(path));
        document.LoadFile(TFileName(path));
        document.ShowQuestion(0);
    }
    QTemporaryDir folder;
    TBenchView view;
    TCopyBuffer clip;
    TTriviaDocument document;
};

TBenchSet& Set()
{
    static TBenchSet set;
    return set;
}

void BM_SearchMiss(benchmark::State& state)
{
    RunSearchMisses(state, Set().document);
}
BENCHMARK(BM_SearchMiss)->Unit(benchmark::kMillisecond);

void BM_SimilarQuestions(benchmark::State& state)
{
    std::size_t similar = 0;
    for (auto _ : state) {
        const TqmSimilarResult result = FindSimilarQuestions(Set().document.Questions());
        similar = result.Count();
        benchmark::DoNotOptimize(result.firstSimilar.data());
    }
    state.counters["similar"] = static_cast<double>(similar);
}
BENCHMARK(BM_SimilarQuestions)->Unit(benchmark::kMillisecond);

// Sets that would make a search without its cap quadratic: the same four
// words in every question, in another order or with other punctuation; and
// one word in every question beside words of its own.
std::vector<std::string> PathologicalTexts(bool sameWords)
{
    std::vector<std::string> texts;
    const char* const gaps[] = {" ", ", ", "; ", " - ", ": ", "/", " & ", " + "};
    for (int i = 0; i < DefaultBenchQuestions; ++i) {
        if (sameWords) {
            texts.push_back(std::string("red") + gaps[i % 8] + "green" + gaps[i / 8 % 8] + "blue" + gaps[i / 64 % 8] +
                            "white" + gaps[i / 512 % 8] + std::string(static_cast<std::size_t>(i / 4096), '?'));
        } else {
            const std::string n = std::to_string(i);
            texts.push_back("the a" + n + " b" + n + " c" + n + " d" + n);
        }
    }
    return texts;
}

void BM_SimilarPathological(benchmark::State& state)
{
    const std::vector<std::string> texts = PathologicalTexts(state.range(0) != 0);
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(FindSimilarTexts(views).firstSimilar.data());
}
BENCHMARK(BM_SimilarPathological)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Statistics(benchmark::State& state)
{
    for (auto _ : state) {
        const TqmSetStatistics stats = ComputeStatistics(Set().document.Questions());
        benchmark::DoNotOptimize(stats.categories.data());
    }
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);

// The set with garbled text planted as a set gathered from the web holds
// it: one question in a hundred with UTF-8 text, one with text encoded
// twice, one with an HTML entity; the rest, clean, keep their Windows-1252
// words and their lone "&" of "Food & Drink".
TqmQuestionList GarbledCopy(const TqmQuestionList& questions)
{
    static const char* const Planted[] = {" \xc5\xa0koda", " Caf\xc3\x83\xc2\xa9", " Tom &amp; Jerry"};
    TqmQuestionList copy;
    copy.reserve(questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
        copy.push_back(std::make_unique<TqmTriviaQuestion>(*questions[i]));
        if (i % 100 < 3) {
            TqmTriviaQuestion& q = *copy.back();
            // UTF-8 and double encoding count only where every text is UTF-8.
            const std::vector<std::string_view> answers{"yes"};
            const std::string question = std::string(q.Question()) + Planted[i % 100];
            q.Assign(TqmQuestionParts{"Garbled", question, answers, ""});
        }
    }
    return copy;
}

void BM_TextFlaws(benchmark::State& state)
{
    static const TqmQuestionList garbled = GarbledCopy(Set().document.Questions());
    TTriviaProblems problems;
    problems.Recompute(garbled);
    for (auto _ : state)
        problems.RecomputeTextFlaws(garbled, TTextEncoding::Windows1252);
    int flawed = 0;
    for (int i = 0; i < problems.Count(); ++i)
        flawed += problems.TextFlaws(i).Any() ? 1 : 0;
    state.counters["flawed"] = flawed;
}
BENCHMARK(BM_TextFlaws)->Unit(benchmark::kMillisecond);
// Spell checking the question and the full answer of every question with
// the installed English dictionary, as the question list does after each
// change of the set: the dictionary keeps each word's answer, so this is the
// check with every word of the set looked up before.
constexpr const char* SpellLanguage = "en_US";

std::size_t SpellCheckSet(const TqmSpeller& speller, const TTriviaDocument& document)
{
    std::size_t wrong = 0;
    for (const auto& q : document.Questions())
        for (const std::string_view text : {q->Question(), q->Answer(0)})
            wrong += speller.Misspelled(text, document.Encoding()).size();
    return wrong;
}

void BM_SpellCheck(benchmark::State& state)
{
    const std::optional<TqmSpeller> speller = TqmSpeller::Open(SpellLanguage);
    if (!speller) {
        state.SkipWithError("no en_US dictionary is installed");
        return;
    }
    std::size_t wrong = SpellCheckSet(*speller, Set().document);
    for (auto _ : state)
        benchmark::DoNotOptimize(wrong = SpellCheckSet(*speller, Set().document));
    state.counters["misspelled"] = static_cast<double>(wrong);
}
BENCHMARK(BM_SpellCheck)->Unit(benchmark::kMillisecond);

// The same on a dictionary just opened, which looks every distinct word up once.
void BM_SpellCheckFresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<TqmSpeller> speller = TqmSpeller::Open(SpellLanguage);
        state.ResumeTiming();
        if (!speller) {
            state.SkipWithError("no en_US dictionary is installed");
            return;
        }
        benchmark::DoNotOptimize(SpellCheckSet(*speller, Set().document));
        state.PauseTiming();
        speller.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpellCheckFresh)->Unit(benchmark::kMillisecond);

// The words alone, split and made UTF-8, without a look-up.
void BM_SpellWords(benchmark::State& state)
{
    const TTriviaDocument& document = Set().document;
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& q : document.Questions())
            for (const std::string_view text : {q->Question(), q->Answer(0)})
                for (const TqmSpellWord& word : SpellWords(text, document.Encoding()))
                    bytes += SpellWordUtf8(word.Of(text), document.Encoding()).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SpellWords)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // CPU time: others share the machine.
    TqmRatioReporter reporter(TqmBenchClock::Cpu, 48);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (same run, %d questions):\n", DefaultBenchQuestions);
    reporter.PrintLabelledRatio("similar questions over the whole set / one search miss", "BM_SimilarQuestions",
                                "BM_SearchMiss", 20.0);
    reporter.PrintLabelledRatio("statistics of the whole set / one search miss", "BM_Statistics", "BM_SearchMiss", 2.0);
    reporter.PrintLabelledRatio("the three encoding problems over the set / one search miss", "BM_TextFlaws",
                                "BM_SearchMiss", 2.0);
    // The goal holds for a dictionary just opened, which looks every distinct word up.
    reporter.PrintLabelledRatio("spell checking every question and full answer / one search miss", "BM_SpellCheckFresh",
                                "BM_SearchMiss", 40.0);
    reporter.PrintLabelledRatio("the same again, each word's answer remembered / one search miss", "BM_SpellCheck",
                                "BM_SearchMiss", 0);
    reporter.PrintLabelledRatio("of it, splitting the words / one search miss", "BM_SpellWords", "BM_SearchMiss", 0);
    benchmark::Shutdown();
    return 0;
}
