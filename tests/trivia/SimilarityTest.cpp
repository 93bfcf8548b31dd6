/*
 * Tests the question-similarity routines. The pair score counts the words two texts share against
 * the word count of the shorter text. The search gives each question the first earlier question
 * that is similar to it, and takes options for searching in parts, for a threshold and for a
 * progress callback that can stop it. Parameterised suites hold fixed cases, and generated sets of
 * thousands of questions test the search at scale. A plain every-pair search serves as the
 * reference that the indexed search must match on random sets with planted near-copies; it uses
 * the same word splitting, duplicate key and needed-word count.
 */
#include "TriviaSimilar.h"
#include "TriviaAnalysis.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// One pair of texts, with the expected count of shared words, the word count of the shorter text,
// and whether the two pass at the given threshold.
struct PairCase {
    const char* name;
    std::string a;
    std::string b;
    int shared;
    int shorter;
    double threshold;
    bool similar;
};

class SimilarPairs : public testing::TestWithParam<PairCase> {};

// AreSimilar is checked in both argument orders, so the result must not depend on which text comes
// first. For example, "What is the capital of France?" and "Which city is the capital of France"
// share is, the, capital, of and france: 5 of the shorter text's 6 words, or 0.83, which passes
// 0.8. Four of five words sit exactly at 0.8 and pass, while three of four, 0.75, do not. In the
// control-byte case the literal is split after \x7f so that the escape does not swallow the f of
// four.
TEST_P(SimilarPairs, Score)
{
    const PairCase& c = GetParam();
    const TqmSimilarity similarity = CompareQuestionTexts(c.a, c.b);
    EXPECT_EQ(similarity.shared, c.shared);
    EXPECT_EQ(similarity.shorter, c.shorter);
    EXPECT_EQ(AreSimilar(c.a, c.b, c.threshold), c.similar);
    EXPECT_EQ(AreSimilar(c.b, c.a, c.threshold), c.similar);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SimilarPairs,
    testing::Values(
        PairCase{"OtherWords", "What is the capital of France?", "Which city is the capital of France", 5, 6, 0.8, true},
        PairCase{"NotSimilar", "Who painted the Mona Lisa?", "Who wrote the novel Dracula?", 2, 5, 0.8, false},
        PairCase{"AtTheThreshold", "one two three four five", "five four three two six", 4, 5, 0.8, true},
        PairCase{"JustBelow", "one two three four", "one two three six", 3, 4, 0.8, false},
        PairCase{"SevenOfNine", "a1 a2 a3 a4 a5 a6 a7 a8 a9", "a1 a2 a3 a4 a5 a6 a7 b8 b9", 7, 9, 0.8, false},
        PairCase{"SevenOfNineAtALowerThreshold", "a1 a2 a3 a4 a5 a6 a7 a8 a9", "a1 a2 a3 a4 a5 a6 a7 b8 b9", 7, 9, 0.7, true},
        PairCase{"WholeScoreNeeded", "one two three four five", "one two three four six", 4, 5, 1.0, false},
        PairCase{"FewerThanFourWords", "Capital of France?", "capital of FRANCE!", 3, 3, 0.8, false},
        PairCase{"EmptyText", "", "What is the capital of France?", 0, 0, 0.8, false},
        PairCase{"CasePunctuationAndBreaks", "WHAT'S the capital-city,\r\n\n of   FRANCE?", "what s the capital city of france", 7, 7, 0.8, true},
        PairCase{"DigitsAreWordBytes", "In which year did 1789 begin", "in which year did 1790 begin", 5, 6, 0.8, true},
        PairCase{"TabAndControlsSeparate", "one\ttwo\x01three\x7f" "four", "one two three four", 4, 4, 0.8, true},
        // Bytes from 0x80 up are letters, left as they are: no encoding folds them.
        PairCase{"HighBytesAreLetters", "caf\xe9 au lait ist gut", "cafe au lait ist gut", 4, 5, 0.8, true},
        PairCase{"HighBytesNotFolded", "caf\xe9 au lait ist", "CAF\xc9 AU LAIT IST", 3, 4, 0.8, false},
        PairCase{"Utf8InsideAWord", "Wer malte das Bild in M\xc3\xbcnchen", "wer MALTE das bild in m\xc3\xbcnchen", 6, 6, 0.8, true},
        // Repeats count as often as both texts hold them.
        PairCase{"RepeatsCountWithTheirMultiplicity", "the cat the dog the", "the cat the dog runs", 4, 5, 0.8, true},
        PairCase{"RepeatsOnOneSideOnly", "the the the cat dog", "the cat dog runs fast", 3, 5, 0.8, false}),
    CaseName);
// clang-format on

std::vector<std::string_view> Views(const std::vector<std::string>& texts)
{
    // The views point into texts, so the vector passed in must outlive the returned list; each
    // caller keeps it alive for the whole search.
    return {texts.begin(), texts.end()};
}

// Every question gets the same fixed other arguments, so only its text can set it apart from the
// rest.
TqmQuestionList QuestionsOf(const std::vector<std::string>& texts)
{
    TqmQuestionList list;
    for (const std::string& text : texts)
        list.push_back(MakeQuestion("c", text, {"a"}));
    return list;
}

struct SetCase {
    const char* name;
    std::vector<std::string> questions;
    std::vector<int> firstSimilar;
};

class SimilarInASet : public testing::TestWithParam<SetCase> {};

// The question-list search and the plain-text search must give the same indexes, where -1 means
// that no earlier question is similar.
TEST_P(SimilarInASet, FirstEarlierSimilarQuestion)
{
    const SetCase& c = GetParam();
    const TqmSimilarResult result = FindSimilarQuestions(QuestionsOf(c.questions));
    EXPECT_EQ(result.firstSimilar, c.firstSimilar);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(FindSimilarTexts(Views(c.questions)).firstSimilar, c.firstSimilar);
}

const std::string France = "What is the capital of France?";
const std::string FranceAgain = "Which city is the capital of France";

// In TheFirstOfSeveral the last question is similar to both question 1 and question 2, and it gets
// 1. The river cases show that a later question is matched whether it is the longer or the shorter
// text, since the score divides by the words of the shorter one: 5 of 5 there.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimilarInASet,
    testing::Values(
        SetCase{"Empty", {}, {}},
        SetCase{"OtherWords", {France, "Who wrote the play Hamlet?", FranceAgain}, {-1, -1, 0}},
        // The earliest similar question, not the most similar.
        SetCase{"TheFirstOfSeveral",
                {"Who wrote the play Hamlet?", "Name the city that is the capital of France",
                 "What is the capital of France !", France},
                {-1, -1, 1, 1}},
        SetCase{"ALaterShorterQuestion",
                {"Name the river that flows through the capital of France", "river flows through capital France"},
                {-1, 0}},
        SetCase{"ALaterLongerQuestion",
                {"river flows through capital France", "Name the river that flows through the capital of France"},
                {-1, 0}},
        // A repeat by DuplicateKey is a duplicate; the first of its group stands for it.
        SetCase{"DuplicatesAreNotSimilar", {France, "what is the  CAPITAL of France?", FranceAgain}, {-1, -1, 0}},
        SetCase{"RepeatsLeadToTheirGroupsFirst",
                {"Who wrote the play Hamlet?", France, France, FranceAgain},
                {-1, -1, -1, 1}},
        SetCase{"FewerThanFourWords", {"Capital of France?", "capital of FRANCE!"}, {-1, -1}},
        SetCase{"TheSameFourWordsOverAndOver",
                {"red green blue white", "white, blue, green, red", "Red Green Blue White!", "blue red white green"},
                {-1, 0, 0, 0}}),
    CaseName);

// With searchFrom and partnersBefore both set to 2, the expected results show questions 2 to 4
// matched only against questions 0 and 1. Question 2 scores 5 of its 6 words, and question 3
// shares all five words of "Who wrote the play Hamlet".
TEST(SimilarInParts, OnlyTheEarlierPartIsLookedIn)
{
    const std::vector<std::string> texts{"Who wrote the play Hamlet?", France, FranceAgain,
                                         "Who wrote the play Hamlet ?", "Which  city is the capital of France?"};
    TqmSimilarOptions options;
    options.searchFrom = 2;
    options.partnersBefore = 2;
    const TqmSimilarResult result = FindSimilarTexts(Views(texts), options);
    // The last is similar to the one before it too, but that is in its own part.
    EXPECT_EQ(result.firstSimilar, (std::vector<int>{-1, -1, 1, 0, 1}));
    EXPECT_FLOAT_EQ(result.score[2], 5.0f / 6.0f);
    EXPECT_FLOAT_EQ(result.score[3], 1.0f);
}

TEST(SimilarSearch, TheProgressCallbackStopsIt)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i)
        texts.push_back("question number " + std::to_string(i) + " of a long set");
    std::size_t lastDone = 0;
    TqmSimilarOptions options;
    // The callback gets the count done and the total, and the search goes on while it returns
    // true. Here it asks to stop once 2000 are done, so the result is marked incomplete and the
    // last count seen lies between 2000 and the total.
    options.progress = [&lastDone](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 5000u);
        lastDone = done;
        return done < 2000;
    };
    const TqmSimilarResult result = FindSimilarTexts(Views(texts), options);
    EXPECT_FALSE(result.complete);
    EXPECT_GE(lastDone, 2000u);
    EXPECT_LT(lastDone, 5000u);
}

// Thousands of questions of the same four words, apart in order and
// punctuation only: each one's rarest words are in every other, so the
// search goes through the candidates in order and stops at the first.
TEST(SimilarSearch, TheSameFourWordsInThousandsOfQuestions)
{
    const std::vector<std::string> words{"red", "green", "blue", "white"};
    const std::vector<std::string> gaps{" ", ", ", "; ", " - ", ": ", "/"};
    const std::vector<std::string> ends{"", "?", "!", "."};
    std::vector<std::string> texts;
    std::vector<int> order{0, 1, 2, 3};
    do {
        // g runs over all 6^3 = 216 ways to choose the three gaps, and for word w it is read as
        // base-6 digit w-1. So g = 7 puts ", " before the second and third words and " " before
        // the fourth.
        for (std::size_t g = 0; g < gaps.size() * gaps.size() * gaps.size(); ++g)
            for (const std::string& end : ends) {
                std::string text = words[static_cast<std::size_t>(order[0])];
                for (std::size_t w = 1; w < 4; ++w) {
                    std::size_t gap = g;
                    for (std::size_t skip = 1; skip < w; ++skip)
                        gap /= gaps.size();
                    text += gaps[gap % gaps.size()] + words[static_cast<std::size_t>(order[w])];
                }
                texts.push_back(text + end);
            }
    } while (std::next_permutation(order.begin(), order.end()) && texts.size() < 12000);
    const TqmSimilarResult result = FindSimilarTexts(Views(texts));
    ASSERT_EQ(result.firstSimilar.size(), texts.size());
    EXPECT_EQ(result.firstSimilar[0], -1);
    for (std::size_t i = 1; i < texts.size(); ++i)
        ASSERT_EQ(result.firstSimilar[i], 0) << "question " << i << ": " << texts[i];
}

// A set of questions from a vocabulary where some words are common and most
// are rare, as in real sets, with near-copies of earlier questions planted:
// a word dropped, changed or added, the words reordered, the case and
// punctuation changed.
std::vector<std::string> SetWithNearCopies(unsigned seed, int originals, int copies)
{
    // The fixed seed makes each set the same on every run, so the index of a failing question can
    // be reproduced.
    std::mt19937 random(seed);
    // pick(n) returns a uniform value from 0 to n - 1.
    const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const std::vector<std::string> common{"the", "of", "what", "which", "is", "in", "was", "who"};
    const auto word = [&]() -> std::string {
        // One word in three is a common one.
        if (pick(3) == 0)
            return common[static_cast<std::size_t>(pick(static_cast<int>(common.size())))];
        // Skewed: low numbers far more often than high ones.
        const int n = pick(1 + pick(1 + pick(2000)));
        return "w" + std::to_string(n);
    };
    std::vector<std::vector<std::string>> sentences;
    for (int i = 0; i < originals; ++i) {
        std::vector<std::string>& words = sentences.emplace_back();
        // Each original holds 3 to 14 words.
        for (int w = 3 + pick(12); w > 0; --w)
            words.push_back(word());
    }
    for (int i = 0; i < copies; ++i) {
        // The sentence copied may itself be an earlier copy, since copies join the same list.
        std::vector<std::string> words = sentences[static_cast<std::size_t>(pick(static_cast<int>(sentences.size())))];
        switch (pick(4)) {
        case 0:
            // Removing a word can leave a three-word original with only two.
            words.erase(words.begin() + pick(static_cast<int>(words.size())));
            break;
        case 1:
            words[static_cast<std::size_t>(pick(static_cast<int>(words.size())))] = word();
            break;
        case 2:
            // The insert position is before an existing word, so a word is never added at the end.
            words.insert(words.begin() + pick(static_cast<int>(words.size())), word());
            break;
        default:
            std::shuffle(words.begin(), words.end(), random);
        }
        // Placed anywhere after a random point, so copies come before and after their originals.
        sentences.insert(sentences.begin() + pick(static_cast<int>(sentences.size()) + 1), words);
    }
    std::vector<std::string> texts;
    for (const std::vector<std::string>& words : sentences) {
        std::string text;
        for (const std::string& w : words)
            text += (text.empty() ? "" : pick(4) == 0 ? ",  " : " ") + (pick(5) == 0 ? "W" + w.substr(1) : w);
        // Half the texts end in a question mark.
        texts.push_back(text + (pick(2) == 0 ? "?" : ""));
    }
    return texts;
}

// The rule applied to every pair: the first earlier question similar to each.
std::vector<int> EveryPairSearch(const std::vector<std::string>& texts, double threshold)
{
    // Each word as a number, so that comparing every pair stays quick.
    std::map<std::string, int> numbers;
    std::vector<std::vector<int>> words;
    for (const std::string& text : texts) {
        std::vector<int>& numbered = words.emplace_back();
        for (const std::string& word : SimilarityWords(text))
            numbered.push_back(numbers.try_emplace(word, static_cast<int>(numbers.size())).first->second);
        // Sorting lets the shared count below walk both lists once.
        std::sort(numbered.begin(), numbered.end());
    }
    std::map<std::string, std::size_t> firstOfKey;
    std::vector<bool> first(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        first[i] = firstOfKey.try_emplace(DuplicateKey(texts[i]), i).first->second == i;
    // Counts matches as in a merge, so a repeated word counts as often as both lists hold it:
    // {the, the, cat} and {the, cat, dog} share 2.
    const auto shared = [](const std::vector<int>& a, const std::vector<int>& b) {
        int count = 0;
        for (auto x = a.begin(), y = b.begin(); x != a.end() && y != b.end();) {
            if (*x < *y) {
                ++x;
            } else if (*y < *x) {
                ++y;
            } else {
                ++count;
                ++x;
                ++y;
            }
        }
        return count;
    };
    std::vector<int> firstSimilar(texts.size(), -1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // j runs upward and the loop stops at the first match, so the earliest similar question
        // wins, not the most similar.
        for (std::size_t j = 0; j < i && first[i] && firstSimilar[i] < 0; ++j) {
            const auto shorter = static_cast<int>(std::min(words[i].size(), words[j].size()));
            // A pair never matches when the shorter text has fewer than MinSimilarWords words.
            if (first[j] && shorter >= MinSimilarWords &&
                shared(words[i], words[j]) >= SharedWordsNeeded(shorter, threshold))
                firstSimilar[i] = static_cast<int>(j);
        }
    }
    return firstSimilar;
}

struct RecallCase {
    const char* name;
    unsigned seed;
    double threshold;
};

class SimilarRecall : public testing::TestWithParam<RecallCase> {};

TEST_P(SimilarRecall, TheIndexFindsWhatComparingEveryPairFinds)
{
    // 2000 originals and 600 near-copies make 2600 questions.
    const std::vector<std::string> texts = SetWithNearCopies(GetParam().seed, 2000, 600);
    TqmSimilarOptions options;
    options.threshold = GetParam().threshold;
    const std::vector<int> found = FindSimilarQuestions(QuestionsOf(texts), options).firstSimilar;
    // The reference compares every pair, so it is slow but holds the rule in its plainest form.
    const std::vector<int> expected = EveryPairSearch(texts, GetParam().threshold);
    ASSERT_EQ(found.size(), expected.size());
    std::size_t similar = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i], expected[i]) << "question " << i << ": " << texts[i];
        // Counts the questions for which the reference finds a match.
        similar += expected[i] >= 0 ? 1 : 0;
    }
    // Most near-copies are found, so the comparison is not of two empty results.
    EXPECT_GT(similar, 200u);
}

// Each case has its own seed, so every threshold runs on a different set.
INSTANTIATE_TEST_SUITE_P(Cases, SimilarRecall,
                         testing::Values(RecallCase{"Default", 1, DefaultSimilarScore}, RecallCase{"Loose", 2, 0.5},
                                         RecallCase{"Strict", 3, 0.95}, RecallCase{"Whole", 4, 1.0},
                                         // One shared word is enough for four words, not for five.
                                         RecallCase{"OneWordForTheShortest", 5, 0.25},
                                         RecallCase{"OneWordForUpToFive", 6, 0.2}),
                         CaseName);

// Lengths and places beyond what a 16-bit count holds: a question of 70,000
// words, a near-copy of it and short questions made of its words.
TEST(SimilarSearch, QuestionsOfTensOfThousandsOfWords)
{
    std::string huge;
    // Each word is followed by a space, so the text ends in one.
    for (int w = 0; w < 70000; ++w)
        huge += "w" + std::to_string(w) + " ";
    std::string copy = huge;
    // The copy differs from the original only in its first word, x0 for w0, and so shares 69,999
    // of its 70,000 words.
    copy.replace(0, 3, "x0 ");
    // The four-word tail and the words w0 to w4 are wholly found in the first question, and "w1 w2
    // w3 w4 y5" shares 4 of its 5 words with it. Some of these also match later questions, but the
    // first question is the earliest.
    const std::vector<std::string> texts{huge, "w69996 w69997 w69998 w69999", copy, "w0 w1 w2 w3 w4", "w1 w2 w3 w4 y5"};
    const TqmSimilarResult result = FindSimilarTexts(Views(texts));
    EXPECT_EQ(result.firstSimilar, (std::vector<int>{-1, 0, 0, 0, 0}));
    // The indexed search must agree with the every-pair reference even at these lengths.
    EXPECT_EQ(result.firstSimilar, EveryPairSearch(texts, DefaultSimilarScore));
}

}  // namespace
