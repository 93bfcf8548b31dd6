/*
 * Tests the spell-checking layer in two halves: how text is cut into the words to check, and how a
 * speller opened on a small test dictionary judges the fields of a question. SpellWords gives each
 * word as an offset and a length into the text, and WordTexts turns those back into bytes so that
 * the cases compare plain strings. The speller tests go through the SpellerTest fixture, whose
 * dictionary member is set up before Open runs. Ignored words stay with one speller object, while
 * a personal word outlives the speller that added it.
 */
#include "TriviaSpeller.h"
#include "TriviaSpelling.h"
#include "SpellingTestSupport.h"
#include "TriviaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr TTextEncoding W1252 = TTextEncoding::Windows1252;
constexpr TTextEncoding Utf8 = TTextEncoding::Utf8;

// Keeps every word SpellWords finds, in the order found, so a case fails on a missing, extra or
// reordered word.
std::vector<std::string> WordTexts(std::string_view text, TTextEncoding encoding)
{
    std::vector<std::string> words;
    for (const TqmSpellWord& word : SpellWords(text, encoding))
        words.emplace_back(word.Of(text));
    return words;
}

// The name labels the instantiated test; words is the full expected list, in order.
struct WordsCase {
    const char* name;
    std::string text;
    TTextEncoding encoding;
    std::vector<std::string> words;
};

class SpellWordRules : public testing::TestWithParam<WordsCase> {};

TEST_P(SpellWordRules, WordsChecked)
{
    EXPECT_EQ(WordTexts(GetParam().text, GetParam().encoding), GetParam().words);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SpellWordRules,
    testing::Values(
        WordsCase{"PunctuationSeparates", "What is the capital-city?", W1252, {"What", "is", "the", "capital", "city"}},
        WordsCase{"ApostropheInside", "don't ask O'Brien", W1252, {"don't", "ask", "O'Brien"}},
        WordsCase{"ApostropheAtTheEdges", "'quoted' students' books'", W1252, {"quoted", "students", "books"}},
        WordsCase{"CurlyApostropheUtf8", "don\xe2\x80\x99t", Utf8, {"don\xe2\x80\x99t"}},
        WordsCase{"CurlyApostropheWindows1252", "don\x92t", W1252, {"don\x92t"}},
        WordsCase{"DigitsSkipWholeRun", "In 1789 the 3rd B52 won", W1252, {"In", "the", "won"}},
        WordsCase{"AbbreviationsSkipped", "NASA and the UK, not Nasa", W1252, {"and", "the", "not", "Nasa"}},
        WordsCase{"AccentedCapitalsAreAbbreviations", "\xc9" "COLE \xc9" "cole", W1252, {"\xc9" "cole"}},
        WordsCase{"OneLetterSkipped", "a b I of", W1252, {"of"}},
        WordsCase{"Windows1252Letters", "caf\xe9 \x8akoda \x80uro", W1252, {"caf\xe9", "\x8akoda", "uro"}},
        WordsCase{"Utf8Letters", "caf\xc3\xa9 \xc5\xa0koda", Utf8, {"caf\xc3\xa9", "\xc5\xa0koda"}},
        WordsCase{"InvalidUtf8Separates", "ab\xff" "cd", Utf8, {"ab", "cd"}},
        WordsCase{"LinesSeparate", "first\nsecond", W1252, {"first", "second"}},
        WordsCase{"Empty", "", W1252, {}}),
    CaseName);
// clang-format on

TEST(SpellWordRules, OffsetsPointIntoTheText)
{
    // Tracing the text: two spaces put the first word at offset 2 with length 4; the comma and a
    // space are skipped, so the second word starts at 8 with length 2. Spelling plays no part
    // here, only the cut.
    const std::string text = "  Whta, is";
    const std::vector<TqmSpellWord> words = SpellWords(text, W1252);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], (TqmSpellWord{2, 4}));
    EXPECT_EQ(words[1], (TqmSpellWord{8, 2}));
}

// Every test has the small dictionary and a personal word list of its own.
class SpellerTest : public testing::Test {
protected:
    // Throws rather than returning an empty value, so a test dictionary that fails to open stops
    // the test with an error instead of checking against nothing.
    TqmSpeller Open()
    {
        std::optional<TqmSpeller> speller = TqmSpeller::Open(TqmTestDictionary::Language);
        if (!speller)
            throw std::runtime_error("the test dictionary did not open");
        return *speller;
    }

    // A member, so it exists before any test body calls Open and is torn down only after the
    // test's own spellers.
    TqmTestDictionary dictionary_;
};

// otherAnswers asks for the answers after the first to be checked too; ignored goes to SetIgnored
// before checking; misspelled lists each wrong word once, in the order category, question,
// answers, message. As EachWordOnce shows, words that differ only in case count as different
// words.
struct QuestionCase {
    const char* name;
    std::string category;
    std::string question;
    std::vector<std::string> answers;
    std::string message;
    TTextEncoding encoding;
    bool otherAnswers;
    TqmWordSet ignored;
    std::vector<std::string> misspelled;
};

class SpellQuestions : public SpellerTest, public testing::WithParamInterface<QuestionCase> {};

TEST_P(SpellQuestions, Misspelled)
{
    const QuestionCase& c = GetParam();
    TqmSpeller speller = Open();
    speller.SetIgnored(c.ignored);
    const TqmQuestionPtr q = MakeQuestion(c.category, c.question, c.answers, c.message);
    EXPECT_EQ(speller.MisspelledIn(*q, c.encoding, c.otherAnswers), c.misspelled);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SpellQuestions,
    testing::Values(
        QuestionCase{"Correct", "Geography", "What is the capital of France?", {"Paris"}, "", W1252, false, {}, {}},
        QuestionCase{"MisspelledInOrder", "Geography", "Whta is the captial of France?", {"Paris"}, "", W1252, false, {}, {"Whta", "captial"}},
        QuestionCase{"EachWordOnce", "", "captial captial, Captial", {"Paris"}, "", W1252, false, {}, {"captial", "Captial"}},
        QuestionCase{"VariantsInOtherAnswersNotChecked", "", "which colour", {"colour", "color", "colr"}, "", W1252, false, {}, {}},
        QuestionCase{"OtherAnswersCheckedWhenAsked", "", "which colour", {"colour", "color", "colr"}, "", W1252, true, {}, {"color", "colr"}},
        QuestionCase{"FullAnswerChecked", "", "which city", {"Pariss", "Paris"}, "", W1252, false, {}, {"Pariss"}},
        QuestionCase{"CategoryAndMessageChecked", "Geografy", "which city", {"Paris"}, "remembr this", W1252, false, {}, {"Geografy", "remembr"}},
        QuestionCase{"DigitsSkipped", "", "In 1789 the 3rd B52", {"Paris"}, "", W1252, false, {}, {}},
        QuestionCase{"AbbreviationsSkipped", "", "the UK and NASA", {"USA"}, "", W1252, false, {}, {}},
        QuestionCase{"OneLetterSkipped", "", "x of y", {"z"}, "", W1252, false, {}, {}},
        QuestionCase{"IgnoredWords", "", "Whta is the captial", {"Paris"}, "", W1252, false, {"Whta"}, {"captial"}},
        QuestionCase{"Windows1252Accent", "", "caf\xe9 or caf\xe8", {"Paris"}, "", W1252, false, {}, {"caf\xe8"}},
        QuestionCase{"Utf8Accent", "", "caf\xc3\xa9 or caf\xc3\xa8", {"Paris"}, "", Utf8, false, {}, {"caf\xc3\xa8"}}),
    CaseName);
// clang-format on

TEST_F(SpellerTest, SuggestsUpToFiveBestFirst)
{
    // Asks for suggestions with the default limit and then with explicit limits of 5 and 1; each
    // limit caps the list and never pads it.
    const TqmSpeller speller = Open();
    const std::vector<std::string> suggestions = speller.Suggest("captial");
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front(), "capital");
    EXPECT_LE(speller.Suggest("ca", 5).size(), 5u);
    EXPECT_LE(speller.Suggest("thecapital", 1).size(), 1u);
}

TEST_F(SpellerTest, PersonalWordsLastBeyondTheSpeller)
{
    {
        // The braces end this speller before the second Open, so the word must come back from the
        // personal list and not from this object.
        TqmSpeller speller = Open();
        EXPECT_FALSE(speller.Check("Whta"));
        speller.AddToPersonal("Whta");
        EXPECT_TRUE(speller.Check("Whta"));
    }
    // The dictionary is gone with its last speller: a new one reads the list again.
    EXPECT_TRUE(Open().Check("Whta"));
}

TEST_F(SpellerTest, IgnoredWordsBelongToOneSpeller)
{
    // Both spellers are open on the same language at once, so only per-speller state can tell them
    // apart.
    TqmSpeller one = Open();
    const TqmSpeller other = Open();
    one.Ignore("Whta");
    EXPECT_TRUE(one.Check("Whta"));
    EXPECT_FALSE(other.Check("Whta"));
}

TEST_F(SpellerTest, LanguagesAndMissingDictionary)
{
    // The list must be sorted and must include the test dictionary; a name with no dictionary,
    // including the empty name, gives an empty optional and no exception.
    const std::vector<std::string> languages = TqmSpeller::Languages();
    EXPECT_NE(std::find(languages.begin(), languages.end(), TqmTestDictionary::Language), languages.end());
    EXPECT_TRUE(std::is_sorted(languages.begin(), languages.end()));
    EXPECT_FALSE(TqmSpeller::Open("zz_NONE").has_value());
    EXPECT_FALSE(TqmSpeller::Open("").has_value());
}

}  // namespace
